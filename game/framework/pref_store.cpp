/*
 * Two families of static wrappers share one preference store and its keys, and differ in when they
 * commit. MGPrefStore's setters write and then save, while values written by SetPref, and defaults
 * stored by GetPref, stay uncommitted until a later Save, which may be one made by an MGPrefStore
 * setter. GetPref's typed readers pass their store calls as lambdas to one shared template, so the
 * missing-key handling and the logging are the same for each type.
 */
#include "game/framework/pref_store.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"

using engine::Preferences;

void MGPrefStore::SetInt(std::string_view name, int value) {
  Preferences::SetInt(name, value);
  Preferences::Save();
}
void MGPrefStore::SetFloat(std::string_view name, float value) {
  Preferences::SetFloat(name, value);
  Preferences::Save();
}
void MGPrefStore::SetBool(std::string_view name, bool value) {
  Preferences::SetInt(name, value ? 1 : 0);
  Preferences::Save();
}
void MGPrefStore::SetString(std::string_view name, std::string_view value) {
  Preferences::SetString(name, value);
  Preferences::Save();
}
int MGPrefStore::GetInt(std::string_view name, int defaultValue) { return Preferences::GetInt(name, defaultValue); }
float MGPrefStore::GetFloat(std::string_view name, float defaultValue) {
  return Preferences::GetFloat(name, defaultValue);
}
bool MGPrefStore::GetBool(std::string_view name, bool defaultValue) {
  // The default takes the same 1 or 0 form as a stored value, so an absent key with a default of
  // true reads 1 and gives true.
  return Preferences::GetInt(name, defaultValue ? 1 : 0) != 0;
}
std::string MGPrefStore::GetString(std::string_view name, std::string_view defaultValue) {
  return Preferences::GetString(name, defaultValue);
}
void MGPrefStore::DeleteAll() { Preferences::DeleteAll(); }

namespace Zestkit::Utilities {

namespace {
template <class V, class Set, class Get>
V ReadOrCreate(std::string_view key, const V& defaultValue, Set set, Get get) {
  // Reading has a lasting effect: after Int("x", 5) on an absent key, Exists("x") is true and a
  // later Int("x", 7) still returns 5.
  if (!Preferences::HasKey(key)) {
    engine::Log::Warning(fmt::format("Missing Key::{}\nDefault::{}", key, defaultValue));
    set(key, defaultValue);
  }
  // Read back even when the default was just stored, so the value logged and returned is what the
  // store gives on both paths.
  V value = get(key, defaultValue);
  engine::Log::Info(fmt::format("Getting::{}::{}", key, value));
  return value;
}
}  // namespace

int GetPref::Int(std::string_view key, int default_value) {
  return ReadOrCreate<int>(
      key, default_value, [](std::string_view k, int v) { Preferences::SetInt(k, v); },
      [](std::string_view k, int d) { return Preferences::GetInt(k, d); });
}
float GetPref::Float(std::string_view key, float default_value) {
  return ReadOrCreate<float>(
      key, default_value, [](std::string_view k, float v) { Preferences::SetFloat(k, v); },
      [](std::string_view k, float d) { return Preferences::GetFloat(k, d); });
}
std::string GetPref::String(std::string_view key, std::string_view default_value) {
  // The default becomes a std::string because the template uses one type V for the default and the
  // result.
  return ReadOrCreate<std::string>(
      key, std::string(default_value), [](std::string_view k, const std::string& v) { Preferences::SetString(k, v); },
      [](std::string_view k, const std::string& d) { return Preferences::GetString(k, d); });
}
bool GetPref::Exists(std::string_view key) { return Preferences::HasKey(key); }

int SetPref::Int(std::string_view key, int value) {
  Preferences::SetInt(key, value);
  return value;
}
float SetPref::Float(std::string_view key, float value) {
  Preferences::SetFloat(key, value);
  return value;
}
std::string SetPref::String(std::string_view key, std::string_view value) {
  Preferences::SetString(key, value);
  return std::string(value);
}

}  // namespace Zestkit::Utilities
