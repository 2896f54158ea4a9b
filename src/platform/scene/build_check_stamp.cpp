#include "platform/scene/build_check_stamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "platform/object/application.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Size and modification time (to the nanosecond where the file system keeps it) of one file: one stat call,
// as this runs over every file of the data at each start.
bool Describe(const fs::path& file, std::string& out) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    out += fmt::format("{} {}.{:09}\n", static_cast<long long>(st.st_size),
                       static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec));
    return true;
}

}  // namespace

std::string BuildCheckStamp::KeyOf(const std::string& assetsDir) {
    std::error_code ec;
    std::string text =
        "turretgrid " + Application::Version() + "\n" + fs::absolute(assetsDir, ec).string() + "\n";
    // The executable decides which component types and fields exist: a rebuild must check again.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !Describe(self, text)) return "";
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end; it.increment(ec)) {
        // The entry's type comes with the directory listing: no extra call per file.
        if (!it->is_directory(ec)) files.push_back(it->path().lexically_relative(assetsDir).generic_string());
    }
    if (ec) return "";
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) {
        text += f + " ";
        if (!Describe(fs::path(assetsDir) / f, text)) return "";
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
