// Runs the real turretgrid executable from a test: a scratch folder per test (its save in save/, its
// output in out.txt) and readers for what the run left there.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class ExecutableFixture : public ::testing::Test {
protected:
    explicit ExecutableFixture(const char* folderPrefix) : prefix(folderPrefix) {}

    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Read(const std::filesystem::path& file) const {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> Lines(const std::filesystem::path& file) const {
        std::vector<std::string> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Runs `binary` with `env` in front and the save in this test's folder; returns its exit code (-1 when
    // it did not exit on its own).
    int Run(const std::string& env, const std::string& args, const std::string& binary = TG_APP_BINARY) {
        const std::string cmd = env + " '" + binary + "' --save-dir '" + (dir / "save").string() + "' " +
                                args + " > '" + (dir / "out.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path dir;

private:
    std::string prefix;
};
