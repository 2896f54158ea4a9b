#include "platform/storage/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine::store_file {

namespace fs = std::filesystem;

namespace {

const std::string kTooLarge = "larger than " + std::to_string(kMaxBytes / (1024 * 1024)) + " MB";

// Reads at most kMaxBytes + 1 bytes, so a file that grows while it is read is still caught by the cap.
ReadResult ReadOpen(int fd, std::string& text, std::string& why) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return ReadResult::Unreadable;
    }
    text.clear();
    char buffer[64 * 1024];
    while (text.size() <= kMaxBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return ReadResult::Read;
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return ReadResult::Unreadable;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    why = kTooLarge;
    return ReadResult::Unreadable;
}

}  // namespace

ReadResult Read(const std::string& path, std::string& text, std::string& why) {
    // Look before opening: opening a FIFO waits for a writer, opening a device may have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // No file, or no directory for one (the save directory could not be made): nothing to keep.
        if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return ReadResult::Unreadable;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) {
        why = kTooLarge;
        return ReadResult::Unreadable;
    }
    // Non-blocking, in case the path was swapped for a FIFO since it was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    const ReadResult result = ReadOpen(fd, text, why);
    ::close(fd);
    return result;
}

namespace {

// Numbers of the copies "<name>.unreadable.<n>" in `dir`, ascending.
std::vector<unsigned long> AsideNumbers(const fs::path& dir, const std::string& prefix) {
    std::vector<unsigned long> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.rfind(prefix, 0) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        numbers.push_back(std::stoul(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
    const fs::path file(path);
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + ".unreadable.";
    std::vector<unsigned long> numbers = AsideNumbers(dir, prefix);
    const unsigned long next = numbers.empty() ? 1 : numbers.back() + 1;
    aside = (dir / (prefix + std::to_string(next))).string();
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    // Trim only after the move worked, so a failed move costs no earlier copy. A copy that is a
    // directory (a store.json that was one) is left alone rather than emptied.
    numbers.push_back(next);
    for (std::size_t i = 0; i + kMaxAsideCopies < numbers.size(); ++i) {
        std::error_code ec;
        fs::remove(dir / (prefix + std::to_string(numbers[i])), ec);
    }
    return true;
}

}  // namespace engine::store_file
