// Reads the data ahead at start-up: worker threads parse JSON documents, decode PNG pictures and read WAV
// files while the main thread builds scenes, so that the asset database mostly takes finished work. What is
// read is what the scenes about to be built name ("@path" tokens and "prefab" paths), followed from document
// to document. Only successes are kept: a file that fails is read again by whoever asks, which reports it
// exactly as it always did. Each result is handed out once, and only while the file still has the size and
// modification time it had when it was read. Without threads (the browser build) nothing is read ahead.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/render/texture.h"
#include "platform/scene/json_fields.h"

namespace engine {

class AssetPrefetch {
public:
    // Most workers a start uses: a scene's files are small, and more threads would mostly wait for work.
    static constexpr unsigned kMaxWorkers = 3;

    // Starts `workers` threads (0: none, and nothing is read ahead) on files of the folder `rootDir`.
    AssetPrefetch(std::string rootDir, unsigned workers);
    // Drops what is still queued and waits for the files being read.
    ~AssetPrefetch();
    AssetPrefetch(const AssetPrefetch&) = delete;
    AssetPrefetch& operator=(const AssetPrefetch&) = delete;

    // The workers a start should use on this machine.
    static unsigned WorkersForThisMachine();
    // Reads `paths` (under the folder, in normal form) next, in this order, before anything queued so far.
    // `again`: also the ones read or asked for before (a scene loaded a second time).
    void First(const std::vector<std::string>& paths, bool again = false);
    // Queues the files `doc` names, for a document the asker read itself.
    void FollowReferences(const Json& doc);
    // Frees `doc` on a worker, after the reading queued so far; at once without workers.
    void Discard(Json&& doc);
    // Blocks until nothing is queued or being read (tests; nothing else needs it).
    void Finish();

    // The read-ahead result for `path` (as the asset database names it: "prefabs/turret.json"). False when
    // there is none: not read ahead, failed, already handed out or changed since; then read it yourself.
    // A file being read is waited for; a queued one is left to the asker.
    bool TakeJson(const std::string& path, Json& out);
    bool TakePicture(const std::string& path, Texture::Decoded& out);
    bool TakeBytes(const std::string& path, std::vector<uint8_t>& out);

private:
    enum class State { Queued, Reading, Ready, Done };
    struct FileStamp {
        off_t size = -1;
        long long seconds = 0;
        long nanoseconds = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        State state = State::Queued;
        FileStamp stamp;
        Json json;
        Texture::Decoded picture;
        std::vector<uint8_t> bytes;
    };

    void Run();
    void Read(const std::string& path, Entry& into) const;
    // Puts `paths` at the front of the queue in this order, skipping files already seen unless `again` (and
    // always those queued or being read). Holds the lock.
    void QueueFirst(const std::vector<std::string>& paths, bool again);
    static std::vector<std::string> ReferencesIn(const Json& doc);
    static bool StampOf(const std::string& fullPath, FileStamp& out);
    // The entry for `path` once nobody reads it any more, if it holds a result; nullptr otherwise (then
    // nothing will be read ahead for it). The caller holds `lock`.
    Entry* Claim(const std::string& path, std::unique_lock<std::mutex>& lock);
    template <typename T>
    bool Take(const std::string& path, T Entry::*field, T& out);

    const std::string root;
    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<std::string, Entry> entries;  // every file queued, read or asked for
    std::deque<std::string> queue;
    std::vector<Json> discarded;  // freed by a worker when nothing is left to read
    bool stop = false;
    int reading = 0;  // files a worker reads now
};

}  // namespace engine
