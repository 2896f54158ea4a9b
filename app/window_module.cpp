// The entry of turretgrid_window.so: the only symbol the executable looks up in it. Everything else the
// module calls (the engine, the game, the collectors) is the executable's own code, exported to it.
#include "window_module.h"

namespace {

const frontend::WindowEntryPoints kEntryPoints{&frontend::RunWindowed, &frontend::WriteScreenshot};

}  // namespace

extern "C" __attribute__((visibility("default"))) const frontend::WindowEntryPoints*
TG_WINDOW_ENTRY_POINTS() {
    return &kEntryPoints;
}
