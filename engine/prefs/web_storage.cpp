#include "engine/prefs/web_storage.h"

#include <emscripten.h>

#include "engine/core/log.h"

namespace engine {

namespace {

void (*g_ready)() = nullptr;

extern "C" EMSCRIPTEN_KEEPALIVE void crestrun_web_storage_loaded(int ok) {
  if (!ok) Log::Warning("Preferences: the browser's storage could not be read; progress starts afresh");
  if (auto ready = g_ready) {
    // Cleared first, so the callback runs once per mount and may itself mount again.
    g_ready = nullptr;
    ready();
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void crestrun_web_storage_failed() {
  Log::Error("Preferences: the browser's storage could not be written; progress is kept for this visit only");
}

// JavaScript bodies: left as written (the C++ formatter would split its operators).
// clang-format off
EM_JS(void, crestrun_mount_storage, (const char* folder), {
  const path = UTF8ToString(folder);
  Module.crestrunSavesPending = 0;
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    // syncfs is not reached after a throw, so without this report ready would never run.
    Module._crestrun_web_storage_loaded(0);
    return;
  }
  FS.syncfs(true, (err) => Module._crestrun_web_storage_loaded(err ? 0 : 1));
});

EM_JS(void, crestrun_sync_storage, (), {
  // One write at a time; a request during a write asks for one more afterwards.
  const state = Module.crestrunStorage || (Module.crestrunStorage = { running: false, again: false });
  if (state.running) {
    state.again = true;
    return;
  }
  const run = () => {
    state.running = true;
    state.again = false;
    FS.syncfs(false, (err) => {
      state.running = false;
      if (err) Module._crestrun_web_storage_failed();
      if (state.again) {
        run();
      } else {
        Module.crestrunSavesPending = 0;
      }
    });
  };
  Module.crestrunSavesPending = 1;
  run();
});
// clang-format on

}  // namespace

void MountWebStorage(const char* folder, void (*ready)()) {
  g_ready = ready;
  crestrun_mount_storage(folder);
}

void SyncWebStorage() { crestrun_sync_storage(); }

}  // namespace engine
