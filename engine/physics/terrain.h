#pragma once
// Terrain: a heightmap terrain whose origin corner sits at its object's position. It holds the
// TerrainData shared with its TerrainShape and the renderer.
#include <memory>

#include "engine/core/vector3.h"
#include "engine/physics/terrain_data.h"
#include "engine/runtime/component.h"

namespace engine {

class Terrain : public Script {
 public:
  bool executeAlways() const override { return true; }

  const std::shared_ptr<TerrainData>& terrainData() const { return m_data; }
  void SetTerrainData(std::shared_ptr<TerrainData> data) { m_data = std::move(data); }

  // Height in metres of the terrain surface under worldPosition, relative to the terrain's
  // own height (its object's y); 0 without data.
  float SampleHeight(const Vector3& worldPosition) const;
  Vector3 GetPosition() const;

  // First terrain in scene order, or null.
  static Terrain* activeTerrain();

 private:
  std::shared_ptr<TerrainData> m_data;
};

}  // namespace engine
