#pragma once
// References from authored records to other things by name: templates registered with the
// TemplateRegistry, and other asset files (AssetRef in engine/assets/assets.h). A record stores
// only the name; the target is looked up when asked for.
#include <string>

namespace engine {

struct Template;

// Base of every by-name reference; the field table treats any type derived from it as a
// reference and reads and writes its name.
struct NamedReference {
  std::string name;

  bool empty() const { return name.empty(); }
  bool operator==(const NamedReference&) const = default;
};

struct TemplateRef : NamedReference {
  static constexpr const char* kReferenceKind = "Template";

  TemplateRef() = default;
  explicit TemplateRef(std::string n) : NamedReference{std::move(n)} {}
  // The registered template, or nullptr when the name is empty or unknown.
  const Template* get() const;
};

}  // namespace engine
