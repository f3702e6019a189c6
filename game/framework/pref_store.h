#pragma once
// Helpers over the engine's preference store (engine::Preferences).
//
// MGPrefStore: every write is committed at once, so progress survives a crash right after it;
// booleans are stored as the integers 1 and 0 (any non-zero integer reads as true).
// GetPref / SetPref: the framework's helpers; reading an absent key stores the default (without
// committing) and warns, and every read is logged.
#include <string>
#include <string_view>

class MGPrefStore {
 public:
  static void SetInt(std::string_view name, int value);
  static void SetFloat(std::string_view name, float value);
  static void SetBool(std::string_view name, bool value);
  static void SetString(std::string_view name, std::string_view value);
  // The stored value, or `defaultValue` when the key is absent (nothing is stored then).
  static int GetInt(std::string_view name, int defaultValue = 0);
  static float GetFloat(std::string_view name, float defaultValue = 0.0f);
  static bool GetBool(std::string_view name, bool defaultValue = false);
  static std::string GetString(std::string_view name, std::string_view defaultValue = "");
  // Removes every key; the removal is committed by the next write or Save.
  static void DeleteAll();
};

namespace Zestkit::Utilities {

struct GetPref {
  static int Int(std::string_view key, int default_value);
  static float Float(std::string_view key, float default_value);
  static std::string String(std::string_view key, std::string_view default_value);
  static bool Exists(std::string_view key);
};

// Stores without committing; returns the value.
struct SetPref {
  static int Int(std::string_view key, int value);
  static float Float(std::string_view key, float value);
  static std::string String(std::string_view key, std::string_view value);
};

}  // namespace Zestkit::Utilities
