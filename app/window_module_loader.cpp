/*
 * Finds, opens and checks the shared library with the windowed code, then hands out its function
 * table. OpenWindowModule calls Open, which gets the path from WindowModulePath, looks up the one
 * entry function and rejects a table with an empty slot.
 */
#include <dlfcn.h>

#include <filesystem>

#include "window_module.h"

namespace frontend {

namespace {

#define TG_NAME_OF(x) #x
// The extra step expands the macro first; TG_NAME_OF alone would yield "TG_WINDOW_ENTRY_POINTS"
// instead of the versioned function name.
#define TG_STRING_OF(x) TG_NAME_OF(x)

const WindowEntryPoints* Open(std::string& error) {
    const std::string path = WindowModulePath();
    // RTLD_NOW: a module that does not fit this executable fails here, with the missing name, not mid-frame.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        error = "cannot load the window module " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    using Entry = const WindowEntryPoints* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, TG_STRING_OF(TG_WINDOW_ENTRY_POINTS)));
    const WindowEntryPoints* points = entry != nullptr ? entry() : nullptr;
    if (points == nullptr || points->runWindowed == nullptr || points->writeScreenshot == nullptr) {
        error = "the window module " + path + " does not belong to this executable (rebuild both)";
        dlclose(module);
        return nullptr;
    }
    return points;  // kept open for the rest of the run
}

}  // namespace

std::string WindowModulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the current directory stands in for the executable's.
    const std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : self.parent_path();
    return (dir / "turretgrid_window.so").string();
}

const WindowEntryPoints* OpenWindowModule(std::string& error) {
    // Declared before `points`, whose initialiser fills it. A failure is kept too: later calls do
    // not retry and report the same message.
    static std::string openError;
    static const WindowEntryPoints* points = Open(openError);
    if (points == nullptr) error = openError;
    return points;
}

}  // namespace frontend
