// The store's disk writes on a thread of their own, so no frame waits for the disk. Snapshots handed over
// while one is being written replace each other: only the newest is written next. Each write is durable the
// same way as ever (temporary file, fsync, rename, directory fsync); results are collected by the main
// thread, which alone logs. A build without threads (the browser's) writes at once instead.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class StoreWriter {
public:
    // `room`: what both of its buffers get from the start, so the snapshots swapped in and out are not
    // grown in the frame that hands them over.
    explicit StoreWriter(std::string path, size_t room = 0);
    // Waits for the last snapshot to be written.
    ~StoreWriter();
    StoreWriter(const StoreWriter&) = delete;
    StoreWriter& operator=(const StoreWriter&) = delete;

    // Takes the text (swapping buffers with `text`, so a steady stream of snapshots allocates nothing).
    void Submit(std::string& text);
    // Blocks until every snapshot handed over so far is on disk (or failed).
    void WaitIdle();

    struct Results {
        int written = 0;  // writes that succeeded since the last collection
        int failed = 0;   // writes that failed since the last collection
        bool lastOk = true;
        std::string lastError;
    };
    // True when writes finished since the last call; `out` then tells how they went. Cheap when none did.
    bool Collect(Results& out);

private:
    void Run();
    // Takes `pending`, writes it without the lock, records the result; called and returns with the lock held.
    void Write(std::unique_lock<std::mutex>& lock);

    const std::string path;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::string pending;  // newest snapshot not yet taken by the thread
    std::string writing;  // the one on its way to disk (the thread's own)
    bool hasPending = false;
    bool busy = false;
    bool stop = false;
    Results results;
    bool hasResults = false;
    std::thread thread;
};

// Writes `text` to `path` through a temporary file, fsynced and renamed over it, then fsyncs the directory.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

}  // namespace engine
