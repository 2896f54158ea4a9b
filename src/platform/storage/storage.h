// The persistent key-value store (ints, floats, strings by key), one JSON file in the save directory.
// Writes replace the file atomically, on a writer thread of their own: changes are handed over at the end of
// the frame they happen in and on SaveNow, and exit waits for the last write. An unreadable file is moved aside, never silently overwritten; a value the store
// cannot read (another JSON kind, a number out of range) is kept as it was and written back unchanged.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class StoreWriter;

class Storage {
public:
    // Empty directory: memory only (tests). Otherwise the directory is created if missing and the file read.
    explicit Storage(std::string directory = "");
    ~Storage();

    // The current engine's store.
    static Storage& Get();

    int GetInt(const std::string& key, int fallback = 0) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    // True when the key holds a string (GetString then returns it).
    bool IsString(const std::string& key) const;
    // The stored value as JSON text, whatever its kind; empty when the key is absent.
    std::string GetAsJson(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Hands a snapshot to the writer thread if anything changed since the last one; never waits for the disk.
    void SaveNow();
    // End-of-frame flush (same as SaveNow; named for the frame loop).
    void Flush() { SaveNow(); }
    bool IsDirty() const { return dirty; }
    // Blocks until every snapshot handed over so far is on disk (or its write failed, which is then logged).
    void WaitForWrites();
    // False after a write failed (read-only directory, full disk): the game goes on in memory. Waits for
    // the writes handed over so far.
    bool LastWriteSucceeded();
    // True when an unreadable file could not be moved aside: nothing is written this session, so the
    // file stays as it was for someone to look at.
    bool InMemoryOnly() const { return memoryOnly; }
    const std::string& FilePath() const { return filePath; }
    // Number of times the file was actually written (waits for the writes handed over so far).
    int WriteCount();

    static constexpr const char* kFileName = "store.json";

    // A stored value of a kind the store does not read, kept as its JSON text.
    struct Kept {
        std::string json;
        bool operator==(const Kept&) const = default;
    };

private:
    using Value = std::variant<int, float, std::string, Kept>;
    void Load();
    void SetFileAside(const std::string& why);
    void Set(const std::string& key, Value v);
    void CollectWrites();
    void MakeSpareEntries();

    using ValueMap = std::map<std::string, Value>;
    using MirrorMap = nlohmann::json::object_t;

    std::string directory;
    std::string filePath;
    ValueMap values;
    // The values as the file will hold them, kept up to date with every change so that a snapshot is only
    // a dump (a changed number allocates nothing).
    nlohmann::json mirror = nlohmann::json::object();
    std::string snapshot;  // buffer handed back and forth with the writer
    // Writes into `snapshot` in place: made once (the serializer builds a 512-character indent on
    // construction), so that a dump reuses the buffer's room and allocates nothing once the buffers have
    // grown to the file's size.
    nlohmann::detail::output_adapter_t<char> snapshotOut;
    std::unique_ptr<nlohmann::detail::serializer<nlohmann::json>> snapshotWriter;
    size_t lastSnapshotSize = 0;
    // A key's first value comes in play (a level's first completion writes its counter): its entries in
    // both maps are taken from these, made with the store, instead of the heap. A few new keys a session
    // is what the game writes; more come from the heap as before.
    static constexpr size_t kSpareEntries = 8;
    static constexpr size_t kSpareKeyRoom = 32;  // characters a spare entry's key holds without growing
    std::vector<ValueMap::node_type> spareValues;
    std::vector<MirrorMap::node_type> spareMirror;
    // Room the buffers handed back and forth with the writer get at least: the game's file is a few
    // hundred characters.
    static constexpr size_t kSnapshotRoom = 4096;
    std::unique_ptr<StoreWriter> writer;
    bool dirty = false;
    bool lastWriteOk = true;
    bool reportedFailure = false;
    bool memoryOnly = false;
    int writes = 0;
};

}  // namespace engine
