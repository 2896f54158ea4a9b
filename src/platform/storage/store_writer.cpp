/*
 * Passes snapshots from the caller to a writer thread through two buffers guarded by one mutex.
 * Submit fills `pending` and wakes Run, whose Write swaps it into `writing` and does the disk work
 * unlocked. Results wait under the same mutex until Collect takes them.
 */
#include "platform/storage/store_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kOwnThread = false;
#else
constexpr bool kOwnThread = true;
#endif

StoreWriter::StoreWriter(std::string p, size_t room) : path(std::move(p)) {
    pending.reserve(room);
    writing.reserve(room);
    if (kOwnThread) thread = std::thread([this] { Run(); });
}

StoreWriter::~StoreWriter() {
    if (!kOwnThread) return;
    {
        std::unique_lock lock(mutex);
        // Both flags are needed: `hasPending` drops as soon as the thread takes the text, and
        // `busy` covers the time until it is on disk.
        idle.wait(lock, [this] { return !hasPending && !busy; });
        stop = true;
    }
    wake.notify_one();
    thread.join();
}

void StoreWriter::Submit(std::string& text) {
    {
        std::unique_lock lock(mutex);
        // The caller gets the previous buffer back, old characters included; a snapshot not yet
        // taken is dropped this way.
        pending.swap(text);
        hasPending = true;
        if (!kOwnThread) {
            Write(lock);
            return;
        }
    }
    wake.notify_one();
}

void StoreWriter::WaitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return !hasPending && !busy; });
}

bool StoreWriter::Collect(Results& out) {
    std::lock_guard lock(mutex);
    if (!hasResults) return false;
    out = results;
    results.written = results.failed = 0;
    hasResults = false;
    return true;
}

void StoreWriter::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return hasPending || stop; });
        // Pending text is checked before `stop`, so a stop request never discards a snapshot.
        if (!hasPending) return;  // stopping, and everything is written
        Write(lock);
        // Submit may have added a snapshot while Write had the lock released; waiters then sleep
        // on until that one is done too.
        if (!hasPending) idle.notify_all();
    }
}

void StoreWriter::Write(std::unique_lock<std::mutex>& lock) {
    writing.swap(pending);
    hasPending = false;
    busy = true;
    // From here `writing` is used without the lock, which works because only Write touches it once
    // the thread runs.
    lock.unlock();
    std::string error;
    const bool ok = WriteFileAtomically(path, writing, error);
    lock.lock();
    ++(ok ? results.written : results.failed);
    results.lastOk = ok;
    results.lastError = std::move(error);
    hasResults = true;
    busy = false;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file sits beside the target, since a rename replaces a file atomically only
    // within one filesystem.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
        done += static_cast<size_t>(n);
    }
    // Closed whatever the sync said, so a failing disk does not leak a descriptor per try.
    const bool synced = ::fsync(fd) == 0;
    // Saved at once because close may overwrite errno before the sync error is reported.
    const int syncErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        error = std::strerror(synced ? errno : syncErrno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
