/*
 * Maps layer names to indices and bit masks through one static table of 32 names, where an empty
 * string means unnamed.
 */
#include "engine/runtime/layer_set.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    return n;
  }();
  return names;
}
}  // namespace

int LayerSet::NameToLayer(const std::string& name) {
  // An empty name never matches, and a duplicate name yields its lowest index.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && Names()[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerSet::LayerToName(int layer) {
  return layer >= 0 && layer < 32 ? Names()[static_cast<size_t>(layer)] : std::string();
}

int32_t LayerSet::GetMask(std::initializer_list<const char*> names) {
  uint32_t mask = 0;
  for (const char* n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. Layers 0 and 8 together give 1 + 256 = 257.
    if (l >= 0) mask |= 1u << l;
  }
  return static_cast<int32_t>(mask);
}

void LayerSet::SetLayerName(int layer, const std::string& name) {
  // Layers 0 to 7 cannot be renamed, and ResetNames leaves them alone too.
  if (layer >= 8 && layer < 32) Names()[static_cast<size_t>(layer)] = name;
}

void LayerSet::ResetNames() {
  for (int i = 8; i < 32; ++i) Names()[static_cast<size_t>(i)].clear();
}

}  // namespace engine
