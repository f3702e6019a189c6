#pragma once
// TerrainShape: a static heightfield built from a TerrainData, its origin corner at the
// object's position (the object's rotation and scale are ignored, as for terrains). Writes to the
// data's heights, resolution or size rebuild the collider before the next physics query.
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/terrain_data.h"

namespace engine {

class TerrainShape : public Collider {
 public:
  ~TerrainShape() override;
  const std::shared_ptr<TerrainData>& terrainData() const { return m_data; }
  void SetTerrainData(std::shared_ptr<TerrainData> data);
  ShapeDesc Describe() const override;

  // Rebuilds now if the data changed since the last build (the physics step and every query do
  // this themselves).
  void SyncWithData();

 private:
  std::shared_ptr<TerrainData> m_data;
  TerrainData::ListenerId m_listener = 0;
  bool m_dirty = false;
};

}  // namespace engine
