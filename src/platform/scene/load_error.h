// What went wrong while reading a data file: the file, the object path inside it, the field and why.
// Loading stops at the first error; the one message names all three.
#pragma once

#include <string>

namespace engine {

struct LoadError {
    std::string file;        // path under the assets folder
    std::string objectPath;  // "Level/Grid/Cell", empty when the error is about the file itself
    std::string field;       // "Gun._pools[2].prefab", empty when not about a field
    std::string message;

    bool Empty() const { return message.empty(); }
    // "scenes/level_1.json: object 'Level/Grid', field 'Gun._speed': expected a number"
    std::string ToString() const;
};

}  // namespace engine
