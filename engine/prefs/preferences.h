#pragma once
// Preferences: the persistent key-value store of integers, reals and strings that holds all of
// the player's progress. Reads come from memory; writes are visible at once and reach the
// backend, in one atomic commit, at Save. While a PrefsTransaction (prefs_transaction.h) is open,
// Save only marks the changes and the outermost scope's end commits them at once.
//
// A key holds one type at a time: setting it under another type replaces it, and reading it
// under another type returns the caller's default.
//
// At start-up the game chooses the backend: UseFile(path) (the game's --prefs option), UseMemory() (tests),
// or nothing, in which case the first use opens the file at DefaultPath(). Tests must call
// UseMemory() in their SetUp so they never touch the player's real store.
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_backend.h"

namespace engine {

class Preferences {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Commits every change since the last successful Save. Returns false (with a logged error,
  // keeping the changes pending for the next Save) when the store could not be written.
  static bool Save();

  // Switches to the SQLite store at `path` (creating folders as needed). Unsaved changes to the
  // previous backend are dropped with a warning.
  static void UseFile(const std::string& path);
  // Switches to a fresh, empty in-memory store.
  static void UseMemory();
  // Switches to any backend (tests use MemoryPrefsBackend to see what was committed).
  static void UseBackend(std::unique_ptr<PrefsBackend> backend);
  // The active backend (opening the default one if none is chosen yet).
  static PrefsBackend& backend();
  // True when changes wait for Save.
  static bool HasUnsavedChanges();
  // True when the last commit failed (a full disk, a locked or read-only store); the changes
  // wait in memory and the next Save tries again.
  static bool SaveFailing();
  // What the player should be told about the store, in their words ("The disk is full, ...");
  // empty when all is well.
  static std::string Notice();

  // The exit status of a process ended by CRESTRUN_FAULT_KILL_AFTER_COMMIT=N right after its
  // Nth commit (a test switch: it stands for a crash at the worst moment).
  static constexpr int kFaultKillExitStatus = 86;

  // $XDG_DATA_HOME/crestrun/prefs.sqlite3, else ~/.local/share/crestrun/prefs.sqlite3.
  static std::string DefaultPath();
};

}  // namespace engine
