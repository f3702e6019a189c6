#pragma once
// LayerSet: 32 named layers. Only 0 "Default" is named by the engine; the game names the layers
// it uses (the ground, "PerformanceTuning") with SetLayerName.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {

struct LayerSet {
  int32_t value = -1;  // all layers

  static constexpr int32_t Everything = -1;
  static int NameToLayer(const std::string& name);  // -1 when unnamed
  static std::string LayerToName(int layer);
  static int32_t GetMask(std::initializer_list<const char*> names);
  static void SetLayerName(int layer, const std::string& name);
  static void ResetNames();
  static bool Contains(int32_t mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }
};

}  // namespace engine
