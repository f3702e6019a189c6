#pragma once
// EnumInfo: the names of an enum's values, so authored data and panels can spell enums by name.
//
// Declare an enum with its names in one go, at namespace scope:
//   ENGINE_ENUM(AudioType, FinishLine, CrowdStart, CrowdLoop = 5);
// or give names to an enum declared elsewhere (values 0, 1, 2, ... in order):
//   ENGINE_ENUM_NAMES(PlayerResult, "Finish", "Crash", "OffTrack");
// For an enum nested in a class, put ENGINE_MEMBER_ENUM_NAMES(...) inside that class.
// The names are found by argument-dependent lookup, so the macro must sit in the enum's own
// namespace (or class).
#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class EnumInfo {
 public:
  struct Entry {
    std::string name;
    long long value = 0;
  };

  EnumInfo(std::string typeName, std::vector<Entry> entries);
  // Reads an enumerator list as written in source, e.g. "A, B = 4, C" (C is 5). Values must be
  // integer literals.
  static EnumInfo Parse(std::string typeName, std::string_view enumerators);
  // Names for the values 0, 1, 2, ...
  static EnumInfo FromNames(std::string typeName, std::initializer_list<const char*> names);

  const std::string& typeName() const { return m_typeName; }
  const std::vector<Entry>& entries() const { return m_entries; }
  // nullptr when no name has that value.
  const std::string* NameOf(long long value) const;
  std::optional<long long> ValueOf(std::string_view name) const;
  bool Contains(long long value) const { return NameOf(value) != nullptr; }

 private:
  std::string m_typeName;
  std::vector<Entry> m_entries;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { ReflectEnum(static_cast<E*>(nullptr)) } -> std::same_as<const EnumInfo&>;
};

template <NamedEnum E>
const EnumInfo& EnumInfoOf() {
  return ReflectEnum(static_cast<E*>(nullptr));
}

// The value's name, or its number when it has none.
template <NamedEnum E>
std::string EnumToString(E value) {
  const auto v = static_cast<long long>(value);
  if (const std::string* name = EnumInfoOf<E>().NameOf(v)) return *name;
  return std::to_string(v);
}

template <NamedEnum E>
std::optional<E> EnumFromString(std::string_view name) {
  if (auto v = EnumInfoOf<E>().ValueOf(name)) return static_cast<E>(*v);
  return std::nullopt;
}

}  // namespace engine

#define ENGINE_ENUM(Name, ...)                                                             \
  enum class Name { __VA_ARGS__ };                                                         \
  inline const ::engine::EnumInfo& ReflectEnum(Name*) {                                    \
    static const ::engine::EnumInfo info = ::engine::EnumInfo::Parse(#Name, #__VA_ARGS__); \
    return info;                                                                           \
  }

#define ENGINE_ENUM_NAMES(Name, ...)                                                            \
  inline const ::engine::EnumInfo& ReflectEnum(Name*) {                                         \
    static const ::engine::EnumInfo info = ::engine::EnumInfo::FromNames(#Name, {__VA_ARGS__}); \
    return info;                                                                                \
  }

#define ENGINE_MEMBER_ENUM_NAMES(Name, ...)                                                     \
  friend const ::engine::EnumInfo& ReflectEnum(Name*) {                                         \
    static const ::engine::EnumInfo info = ::engine::EnumInfo::FromNames(#Name, {__VA_ARGS__}); \
    return info;                                                                                \
  }
