#pragma once
// Enum helpers over the engine's enum names (engine/reflect/enum_info.h): validation, the list of
// values and their names joined for display. An enum gets its names once, where it is declared,
// with ENGINE_ENUM or ENGINE_ENUM_NAMES.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/reflect/enum_info.h"
#include "game/framework/type_name.h"

namespace Zestkit::Extensions {

struct ValidateEnum {
  // Throws std::invalid_argument("input <T> is not an enum!") for any other type, so generic
  // callers that pass a type through fail loudly rather than produce an empty list.
  template <class T>
  static void Perform() {
    if constexpr (!std::is_enum_v<T>) throw std::invalid_argument("input " + TypeName<T>() + " is not an enum!");
  }
};

}  // namespace Zestkit::Extensions

namespace Zestkit::Utilities {

struct GenerateEnumList {
  // Every named value in ascending order.
  template <engine::NamedEnum T>
  static std::vector<T> Perform() {
    Extensions::ValidateEnum::Perform<T>();
    std::vector<T> values;
    for (const auto& entry : engine::EnumInfoOf<T>().entries()) values.push_back(static_cast<T>(entry.value));
    std::sort(values.begin(), values.end());
    return values;
  }
};

struct GenerateEnumString {
  template <engine::NamedEnum T>
  static std::string CommaSeperated() {
    return Join<T>(", ");
  }
  template <engine::NamedEnum T>
  static std::string NewLineSeparated() {
    return Join<T>("\n");
  }

 private:
  template <engine::NamedEnum T>
  static std::string Join(const char* separator) {
    std::string out;
    bool first = true;
    for (T value : GenerateEnumList::Perform<T>()) {
      if (!first) out += separator;
      out += engine::EnumToString(value);
      first = false;
    }
    return out;
  }
};

}  // namespace Zestkit::Utilities
