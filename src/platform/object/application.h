// Facts about the running application that do not change during a run: its version string, for the
// developer tools' build line and the executable's --version.
#pragma once

#include <string>

namespace engine {

class Application {
public:
    // The project's version, with "+<short commit id>" when built from a git checkout ("0.1.0+1a2b3c4").
    static const std::string& Version();
};

}  // namespace engine
