/*
 * Serves typed preferences from a memory cache, filled from a backend on first use, and writes
 * changes back only on Save. Setters and deletions alter the cache and mark keys dirty; Save turns
 * those marks into one commit. While a PrefsTransaction is open, Save is merely noted: closing the
 * outermost scope carries it out and then runs the follow-ups, or restores the opening snapshot if
 * an exception is unwinding it. All of this shares one State without a lock, so calls belong on
 * one thread.
 */
#include "engine/prefs/preferences.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/prefs/prefs_transaction.h"
#ifdef __EMSCRIPTEN__
#include "engine/prefs/web_storage.h"
#endif

namespace engine {

namespace {

// Together with std::equal_to<> this lets the maps be searched by string_view without building a
// string; the standard guarantees equal hashes for a string and a view of the same text.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
  std::unique_ptr<PrefsBackend> backend;
  std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values;
  // Keys changed since the last successful Save; a key absent from `values` was deleted.
  std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> dirty;
  bool cleared = false;      // DeleteAll since the last successful Save
  bool saveFailing = false;  // the last commit failed; said once until one works again

  // The open PrefsTransaction scopes: saves wait for the outermost one to end.
  int batchDepth = 0;
  bool batchWantsSave = false;
  std::vector<std::function<void()>> afterCommit;
  // What the cache was when the outermost scope opened, restored if it is abandoned.
  struct Snapshot {
    std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values;
    std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> dirty;
    bool cleared = false;
  } before;

  int commits = 0;  // commits that reached the store, for the fault switch
};

// CRESTRUN_FAULT_KILL_AFTER_COMMIT=N: the process ends right after its Nth commit, as a crash at
// the worst moment would. Off (0) unless set.
int KillAfterCommit() {
  // Read once per process, so later changes to the variable go unseen; text that is not a number
  // counts as 0.
  static const int n = [] {
    const char* v = std::getenv("CRESTRUN_FAULT_KILL_AFTER_COMMIT");
    return v && *v ? std::atoi(v) : 0;
  }();
  return n;
}

State& S() {
  static State state;
  return state;
}

void Attach(std::unique_ptr<PrefsBackend> backend) {
  State& s = S();
  if (s.backend && (!s.dirty.empty() || s.cleared))
    Log::Warning("Preferences: unsaved changes dropped when switching to " + backend->Describe());
  s.values.clear();
  s.dirty.clear();
  s.cleared = false;
  s.saveFailing = false;
  // Loaded values are not marked dirty, so a Save straight after attaching writes nothing.
  for (auto& [k, v] : backend->LoadAll()) s.values.emplace(k, std::move(v));
  s.backend = std::move(backend);
}

State& Active() {
  State& s = S();
  // The default store is opened only if no backend was chosen before the first access.
  if (!s.backend) Attach(OpenSqlitePrefs(Preferences::DefaultPath()));
  return s;
}

// Returns null both for a missing key and for one stored as another type, so an int read through
// GetFloat yields the caller's default. The pointer refers into the cache and must not be kept
// across a deletion or a change of backend.
template <class T>
const T* Find(std::string_view key) {
  State& s = Active();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

void Put(std::string_view key, PrefValue value) {
  State& s = Active();
  auto it = s.values.find(key);
  if (it == s.values.end()) {
    // The placeholder skips the equality test, so a new key is marked dirty even when its value
    // equals PrefValue{}.
    it = s.values.emplace(std::string(key), PrefValue{}).first;
  } else if (it->second == value) {
    return;  // nothing to commit
  }
  it->second = std::move(value);
  s.dirty[std::string(key)] = true;
}

}  // namespace

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
void Preferences::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

int Preferences::GetInt(std::string_view key, int defaultValue) {
  const int* v = Find<int>(key);
  return v ? *v : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
  const float* v = Find<float>(key);
  return v ? *v : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
  const std::string* v = Find<std::string>(key);
  return v ? *v : std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) {
  State& s = Active();
  return s.values.find(key) != s.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
  State& s = Active();
  auto it = s.values.find(key);
  if (it == s.values.end()) return;
  s.values.erase(it);
  // The mark outlives the erased value, and that is how Save learns of the deletion.
  s.dirty[std::string(key)] = true;
}

void Preferences::DeleteAll() {
  State& s = Active();
  s.values.clear();
  // The pending clear covers the earlier changes; keys set afterwards become dirty again and are
  // applied after the clear.
  s.dirty.clear();
  s.cleared = true;
}

bool Preferences::Save() {
  State& s = Active();
  if (s.batchDepth > 0) {
    s.batchWantsSave = true;
    // True here means only that the save was noted; the real result comes when the outermost scope
    // closes.
    return true;
  }
  if (s.dirty.empty() && !s.cleared) return true;
  std::vector<PrefChange> changes;
  changes.reserve(s.dirty.size());
  for (const auto& [key, unused] : s.dirty) {
    auto it = s.values.find(key);
    // Setting a to 1 and deleting b sends {a, 1} and {b, nullopt}; a backend erases the key with
    // no value.
    changes.push_back({key, it == s.values.end() ? std::nullopt : std::optional<PrefValue>(it->second)});
  }
  if (!s.backend->Commit(s.cleared, changes)) {
    if (!s.saveFailing)
      Log::Error("Preferences: could not save to " + s.backend->Describe() + "; changes kept for the next save");
    s.saveFailing = true;
    // The dirty marks and the cleared flag stay as they are, so the next Save retries the whole
    // set.
    return false;
  }
  s.saveFailing = false;
  s.dirty.clear();
  s.cleared = false;
  // With N = 2 the first commit counts to 1 and the second ends the process. _exit skips
  // destructors and exit handlers, so nothing gets tidied up.
  if (KillAfterCommit() > 0 && ++s.commits == KillAfterCommit()) _exit(kFaultKillExitStatus);
#ifdef __EMSCRIPTEN__
  SyncWebStorage();  // the committed file reaches the browser's storage only when written back
#endif
  return true;
}

bool Preferences::SaveFailing() { return Active().saveFailing; }

std::string Preferences::Notice() { return Active().backend->Notice(); }

// The count of exceptions in flight is kept so that the destructor can tell one thrown inside the
// scope from one already unwinding when it opened.
PrefsTransaction::PrefsTransaction() : m_exceptions(std::uncaught_exceptions()) {
  State& s = Active();
  // Inner scopes take no snapshot of their own: if an inner one throws and the outer scope catches
  // it, the inner changes stay.
  if (s.batchDepth++ > 0) return;
  s.batchWantsSave = false;
  s.before = {s.values, s.dirty, s.cleared};
}

PrefsTransaction::~PrefsTransaction() {
  State& s = S();
  if (--s.batchDepth > 0) return;
  // Moved out before running, so a follow-up that opens its own transaction can register more
  // without disturbing the loop.
  std::vector<std::function<void()>> followUps = std::move(s.afterCommit);
  s.afterCommit.clear();
  // On this path the follow-ups are dropped along with the changes.
  if (std::uncaught_exceptions() > m_exceptions) {
    // Half an action must not reach the store with the next save.
    s.values = std::move(s.before.values);
    s.dirty = std::move(s.before.dirty);
    s.cleared = s.before.cleared;
    Log::Warning("Preferences: an action was abandoned half way; none of its changes are kept");
    return;
  }
  s.before = {};
  // The depth is already 0, so this Save commits instead of being deferred again.
  if (s.batchWantsSave) Preferences::Save();
  for (auto& f : followUps) {
    // One failing follow-up must not stop the others, and an exception leaving a destructor would
    // end the process.
    try {
      f();
    } catch (...) {
      Log::Error("Preferences: a follow-up of a save failed: " + Log::Describe(std::current_exception()));
    }
  }
}

bool PrefsTransaction::Open() { return S().batchDepth > 0; }

void PrefsTransaction::AfterCommit(std::function<void()> followUp) {
  State& s = S();
  // Outside a scope there is nothing to wait for, so the follow-up runs at once and its exceptions
  // reach the caller.
  if (s.batchDepth > 0)
    s.afterCommit.push_back(std::move(followUp));
  else
    followUp();
}

void Preferences::UseFile(const std::string& path) { Attach(OpenSqlitePrefs(path)); }

void Preferences::UseMemory() { Attach(std::make_unique<MemoryPrefsBackend>()); }

void Preferences::UseBackend(std::unique_ptr<PrefsBackend> backend) { Attach(std::move(backend)); }

// The reference is valid only until another backend is attached.
PrefsBackend& Preferences::backend() { return *Active().backend; }

bool Preferences::HasUnsavedChanges() {
  const State& s = Active();
  return !s.dirty.empty() || s.cleared;
}

std::string Preferences::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset; with neither set, the path is relative to the working
  // directory.
  if (xdg && *xdg) return std::string(xdg) + "/crestrun/prefs.sqlite3";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/crestrun/prefs.sqlite3";
}

}  // namespace engine
