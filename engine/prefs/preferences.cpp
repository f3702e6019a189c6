#include "engine/prefs/preferences.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/core/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/prefs/web_storage.h"
#endif

namespace engine {

namespace {

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
  std::unique_ptr<PrefsBackend> backend;
  std::unordered_map<std::string, PrefValue, KeyHash, std::equal_to<>> values;
  // Keys changed since the last successful Save; a key absent from `values` was deleted.
  std::unordered_map<std::string, bool, KeyHash, std::equal_to<>> dirty;
  bool cleared = false;  // DeleteAll since the last successful Save
};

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
  for (auto& [k, v] : backend->LoadAll()) s.values.emplace(k, std::move(v));
  s.backend = std::move(backend);
}

State& Active() {
  State& s = S();
  if (!s.backend) Attach(OpenSqlitePrefs(Preferences::DefaultPath()));
  return s;
}

template <class T>
const T* Find(std::string_view key) {
  State& s = Active();
  auto it = s.values.find(key);
  return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

void Put(std::string_view key, PrefValue value) {
  State& s = Active();
  auto it = s.values.find(key);
  if (it == s.values.end()) it = s.values.emplace(std::string(key), PrefValue{}).first;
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
  s.dirty[std::string(key)] = true;
}

void Preferences::DeleteAll() {
  State& s = Active();
  s.values.clear();
  s.dirty.clear();
  s.cleared = true;
}

bool Preferences::Save() {
  State& s = Active();
  if (s.dirty.empty() && !s.cleared) return true;
  std::vector<PrefChange> changes;
  changes.reserve(s.dirty.size());
  for (const auto& [key, unused] : s.dirty) {
    auto it = s.values.find(key);
    changes.push_back({key, it == s.values.end() ? std::nullopt : std::optional<PrefValue>(it->second)});
  }
  if (!s.backend->Commit(s.cleared, changes)) {
    Log::Error("Preferences: could not save to " + s.backend->Describe() + "; changes kept for the next save");
    return false;
  }
  s.dirty.clear();
  s.cleared = false;
#ifdef __EMSCRIPTEN__
  SyncWebStorage();  // the committed file reaches the browser's storage only when written back
#endif
  return true;
}

void Preferences::UseFile(const std::string& path) { Attach(OpenSqlitePrefs(path)); }

void Preferences::UseMemory() { Attach(std::make_unique<MemoryPrefsBackend>()); }

void Preferences::UseBackend(std::unique_ptr<PrefsBackend> backend) { Attach(std::move(backend)); }

PrefsBackend& Preferences::backend() { return *Active().backend; }

bool Preferences::HasUnsavedChanges() {
  const State& s = Active();
  return !s.dirty.empty() || s.cleared;
}

std::string Preferences::DefaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/crestrun/prefs.sqlite3";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/crestrun/prefs.sqlite3";
}

}  // namespace engine
