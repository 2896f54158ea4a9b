// What the browser front-end asks of the page itself: the save folder on IndexedDB and the error page.
#include <emscripten.h>

#include "web_app.h"

using SavesReady = void (*)();

// clang-format off
EM_JS(void, tg_mount_save_folder, (const char* path, SavesReady ready), {
    var dir = UTF8ToString(path);
    try { FS.mkdir(dir); } catch (e) {}
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function(err) {
        if (err) console.warn('turretgrid: no saved game could be read from this browser: ' + err);
        // A C function pointer reaches JavaScript as an index into the wasm table, so it is looked
        // up there before the call.
        getWasmTableEntry(ready)();
    });
});

// The state sits on Module so that separate calls share it. Three calls during one copy set
// `again` once and cause one further copy; `done` then rises by one for the whole run, whether or
// not a copy reported an error.
EM_JS(void, tg_sync_save_folder, (), {
    var sync = Module.tgSaveSync || (Module.tgSaveSync = { busy: false, again: false, done: 0 });
    var run = function() {
        sync.busy = true;
        // Cleared before the copy starts, so a request made while it runs is still set when the
        // callback checks.
        sync.again = false;
        FS.syncfs(false, function(err) {
            if (err) console.warn('turretgrid: the game could not be saved in this browser: ' + err);
            sync.busy = false;
            if (sync.again) run();
            else sync.done++;
        });
    };
    if (sync.busy) sync.again = true;
    else run();
});

EM_JS(void, tg_show_error_page, (const char* title, const char* detail), {
    if (Module.showError) Module.showError(UTF8ToString(title), UTF8ToString(detail));
});
// clang-format on

namespace frontend {

void MountSaveFolder(const std::string& dir, void (*ready)()) {
    // The path is turned into a JavaScript string before the asynchronous read begins, so `dir`
    // need not outlive this call.
    tg_mount_save_folder(dir.c_str(), ready);
}

void SyncSaveFolder() {
    tg_sync_save_folder();
}

void ShowErrorPage(const std::string& title, const std::string& detail) {
    tg_show_error_page(title.c_str(), detail.c_str());
}

}  // namespace frontend
