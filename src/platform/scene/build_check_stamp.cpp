#include "platform/scene/build_check_stamp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/object/application.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void Append(const struct stat& st, std::string& out) {
    fmt::format_to(std::back_inserter(out), "{} {}.{:09}\n", static_cast<long long>(st.st_size),
                   static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec));
}

struct FileState {
    std::string path;  // below the assets folder, '/' between parts
    struct stat st;
};

// Every file below `root`, with its size and modification time (to the nanosecond where the file system keeps
// it): one stat per entry, relative to its open folder, as this runs at each start. Folders reached through a
// link are not entered; anything that cannot be read makes the walk fail.
bool Walk(const std::string& root, std::vector<FileState>& files) {
    std::vector<std::string> folders{""};
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        DIR* dir = ::opendir((folder.empty() ? root : root + "/" + folder).c_str());
        if (dir == nullptr) return false;
        bool ok = true;
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) {
                ok = false;
                break;
            }
            std::string path = folder.empty() ? std::string(name) : folder + "/" + e->d_name;
            if (!S_ISDIR(st.st_mode)) {
                files.push_back({std::move(path), st});
                continue;
            }
            struct stat link {};
            if (::fstatat(::dirfd(dir), e->d_name, &link, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISLNK(link.st_mode))
                folders.push_back(std::move(path));
        }
        ::closedir(dir);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string BuildCheckStamp::KeyOf(const std::string& assetsDir) {
    std::error_code ec;
    std::string text =
        "turretgrid " + Application::Version() + "\n" + fs::absolute(assetsDir, ec).string() + "\n";
    // The executable decides which component types and fields exist: a rebuild must check again.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    struct stat st {};
    if (ec || ::stat(self.c_str(), &st) != 0) return "";
    Append(st, text);
    std::vector<FileState> files;
    if (!Walk(assetsDir, files)) return "";
    std::sort(files.begin(), files.end(),
              [](const FileState& a, const FileState& b) { return a.path < b.path; });
    for (const FileState& f : files) {
        text += f.path;
        text += ' ';
        Append(f.st, text);
    }
    return text;
}

bool BuildCheckStamp::Matches(const std::string& saveDir, const std::string& key) {
    if (saveDir.empty() || key.empty()) return false;
    std::ifstream in(fs::path(saveDir) / kFileName, std::ios::binary);
    std::stringstream stored;
    stored << in.rdbuf();
    return in && stored.str() == key;
}

void BuildCheckStamp::Write(const std::string& saveDir, const std::string& key) {
    if (saveDir.empty() || key.empty()) return;
    std::error_code ec;
    fs::create_directories(saveDir, ec);
    // Written in place, with no rename or sync on the frame thread: a run killed half-way leaves a stamp
    // that is only a prefix of its key, which never matches, so the next start simply checks again.
    std::ofstream out(fs::path(saveDir) / kFileName, std::ios::binary | std::ios::trunc);
    out << key;
}

}  // namespace engine
