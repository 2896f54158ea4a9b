// Shared pieces of the fuzz targets: a scratch folder on a RAM disk when there is one (the store fsyncs every
// write), whole-file reads and writes, and the one way a target reports a broken promise.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz {

namespace fs = std::filesystem;

// A fresh folder of this process's own, removed at exit.
inline fs::path ScratchDir(const std::string& name) {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    static std::vector<fs::path> made;
    if (made.empty())
        std::atexit([] {
            std::error_code ec;
            for (const fs::path& d : made)
                fs::remove_all(d, ec);
        });
    made.push_back(dir);
    return dir;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A finding: what promise broke, then abort so libFuzzer keeps the input.
[[noreturn]] inline void Fail(const std::string& what) {
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
    std::abort();
}

}  // namespace fuzz
