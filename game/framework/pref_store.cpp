#include "game/framework/pref_store.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/prefs/player_prefs.h"

using engine::PlayerPrefs;

void MGPrefStore::SetInt(std::string_view name, int value) {
  PlayerPrefs::SetInt(name, value);
  PlayerPrefs::Save();
}
void MGPrefStore::SetFloat(std::string_view name, float value) {
  PlayerPrefs::SetFloat(name, value);
  PlayerPrefs::Save();
}
void MGPrefStore::SetBool(std::string_view name, bool value) {
  PlayerPrefs::SetInt(name, value ? 1 : 0);
  PlayerPrefs::Save();
}
void MGPrefStore::SetString(std::string_view name, std::string_view value) {
  PlayerPrefs::SetString(name, value);
  PlayerPrefs::Save();
}
int MGPrefStore::GetInt(std::string_view name, int defaultValue) { return PlayerPrefs::GetInt(name, defaultValue); }
float MGPrefStore::GetFloat(std::string_view name, float defaultValue) {
  return PlayerPrefs::GetFloat(name, defaultValue);
}
bool MGPrefStore::GetBool(std::string_view name, bool defaultValue) {
  return PlayerPrefs::GetInt(name, defaultValue ? 1 : 0) != 0;
}
std::string MGPrefStore::GetString(std::string_view name, std::string_view defaultValue) {
  return PlayerPrefs::GetString(name, defaultValue);
}
void MGPrefStore::DeleteAll() { PlayerPrefs::DeleteAll(); }

namespace Zestkit::Utilities {

namespace {
template <class V, class Set, class Get>
V ReadOrCreate(std::string_view key, const V& defaultValue, Set set, Get get) {
  if (!PlayerPrefs::HasKey(key)) {
    engine::Log::Warning(fmt::format("Missing Key::{}\nDefault::{}", key, defaultValue));
    set(key, defaultValue);
  }
  V value = get(key, defaultValue);
  engine::Log::Info(fmt::format("Getting::{}::{}", key, value));
  return value;
}
}  // namespace

int GetPref::Int(std::string_view key, int default_value) {
  return ReadOrCreate<int>(
      key, default_value, [](std::string_view k, int v) { PlayerPrefs::SetInt(k, v); },
      [](std::string_view k, int d) { return PlayerPrefs::GetInt(k, d); });
}
float GetPref::Float(std::string_view key, float default_value) {
  return ReadOrCreate<float>(
      key, default_value, [](std::string_view k, float v) { PlayerPrefs::SetFloat(k, v); },
      [](std::string_view k, float d) { return PlayerPrefs::GetFloat(k, d); });
}
std::string GetPref::String(std::string_view key, std::string_view default_value) {
  return ReadOrCreate<std::string>(
      key, std::string(default_value), [](std::string_view k, const std::string& v) { PlayerPrefs::SetString(k, v); },
      [](std::string_view k, const std::string& d) { return PlayerPrefs::GetString(k, d); });
}
bool GetPref::Exists(std::string_view key) { return PlayerPrefs::HasKey(key); }

int SetPref::Int(std::string_view key, int value) {
  PlayerPrefs::SetInt(key, value);
  return value;
}
float SetPref::Float(std::string_view key, float value) {
  PlayerPrefs::SetFloat(key, value);
  return value;
}
std::string SetPref::String(std::string_view key, std::string_view value) {
  PlayerPrefs::SetString(key, value);
  return std::string(value);
}

}  // namespace Zestkit::Utilities
