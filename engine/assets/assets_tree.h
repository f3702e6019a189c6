#pragma once
// Records read from a JSON tree the caller has already parsed, for code that needs the tree for
// its own checks as well and should not parse the text twice. The tree is what
// nlohmann::ordered_json::parse makes of the text; the record and every error are what
// Assets::FromJson gives for that text (a text that does not parse never makes a tree, so its
// syntax errors stay with the caller).
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"
#include "engine/reflect/record.h"

namespace engine {

void FromJsonTreeInto(const RecordType& type, void* record, const nlohmann::ordered_json& tree,
                      std::string_view source);

template <Reflectable T>
T FromJsonTree(const nlohmann::ordered_json& tree, std::string_view source = "<json>") {
  T record{};
  FromJsonTreeInto(RecordType::Of<T>(), &record, tree, source);
  return record;
}

}  // namespace engine
