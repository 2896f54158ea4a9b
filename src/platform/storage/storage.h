// The persistent key-value store (ints, floats, strings by key), one JSON file in the save directory.
// Writes replace the file atomically; changes are flushed at the end of the frame they happen in, on
// SaveNow and at exit. An unreadable file is moved aside, never silently overwritten.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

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
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes now if anything changed since the last write.
    void SaveNow();
    // End-of-frame flush (same as SaveNow; named for the frame loop).
    void Flush() { SaveNow(); }
    bool IsDirty() const { return dirty; }
    // False after a write failed (read-only directory, full disk): the game goes on in memory.
    bool LastWriteSucceeded() const { return lastWriteOk; }
    const std::string& FilePath() const { return filePath; }
    // Number of times the file was actually written.
    int WriteCount() const { return writes; }

    static constexpr const char* kFileName = "store.json";

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    void Set(const std::string& key, Value v);

    std::string directory;
    std::string filePath;
    std::map<std::string, Value> values;
    bool dirty = false;
    bool lastWriteOk = true;
    bool reportedFailure = false;
    int writes = 0;
};

}  // namespace engine
