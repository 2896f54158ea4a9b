// Remembers that every build scene passed the start-up check, for the data and the executable as they were:
// a later start with nothing changed need not build and throw away every level scene again. Any change
// (a file under the assets folder added, removed, resized or touched; another executable) makes a new key.
#pragma once

#include <string>

namespace engine {

class BuildCheckStamp {
public:
    // The key of `assetsDir` and the running executable: the version, then size and modification time of the
    // executable and of every file under the folder, one line each. Empty when any part cannot be read (then
    // the check always runs).
    static std::string KeyOf(const std::string& assetsDir);
    // True when `saveDir` holds the stamp of a passed check with exactly this key.
    static bool Matches(const std::string& saveDir, const std::string& key);
    // Records a passed check. A stamp that cannot be written only costs the next start its check.
    static void Write(const std::string& saveDir, const std::string& key);

    static constexpr const char* kFileName = "build_check.txt";
};

}  // namespace engine
