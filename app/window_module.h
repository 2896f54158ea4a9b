// The window and the offscreen screenshot live in a module of their own (turretgrid_window.so beside the
// executable) that is opened only when one of them is asked for: headless runs, the bot and --help then map
// none of the SDL, GL, X11/Wayland and sound-output libraries, which cost more start-up than the game itself.
#pragma once

#include <string>

#include "desktop_app.h"

namespace frontend {

// What the module hands out. The name of the function that returns it carries the layout's version, so an
// executable never calls into a module built from other sources.
struct WindowEntryPoints {
    int (*runWindowed)(engine::Engine& game, const DesktopOptions& options, const FrameCollector& collect,
                       const InputForwarder& forward);
    int (*writeScreenshot)(engine::Engine& game, const std::string& path, int width, int height,
                           const FrameCollector& collect);
};

#define TG_WINDOW_ENTRY_POINTS turretgrid_window_entry_points_v1

// The module's file beside the running executable.
std::string WindowModulePath();
// Opens the module (once per run) and returns its entry points; nullptr with `error` naming the file and why
// it could not be used.
const WindowEntryPoints* OpenWindowModule(std::string& error);

}  // namespace frontend
