#pragma once
// The browser's persistent storage (IndexedDB) under a folder of the in-memory file system, so
// that the SQLite preference store outlives the page. Mount it, wait for `ready`, then open the
// store inside; after each commit SyncWebStorage writes the folder back. Only the web build
// has it.
namespace engine {

// Mounts the storage at `folder` and loads what an earlier visit left; `ready` runs once that
// is done (also when the storage could not be read: the store then starts empty).
void MountWebStorage(const char* folder, void (*ready)());

// Starts writing the folder's changes to the browser's storage. Calls made while a write runs
// are folded into one more write after it, so the last commit always lands.
void SyncWebStorage();

}  // namespace engine
