/*
 * Places terrain data in the world for height queries and feeds it to the physics as a
 * heightfield. A listener on the shared data marks the collider stale, and SyncWithData has the
 * World catch up.
 */
#include "engine/physics/terrain.h"

#include "engine/physics/bullet_world.inc"
#include "engine/physics/terrain_shape.h"
#include "engine/runtime/scene_object.h"

namespace engine {

float Terrain::SampleHeight(const Vector3& worldPosition) const {
  if (!m_data) return 0.0f;
  Vector3 origin = transform()->position();
  // Only the position is subtracted: with the object at x = 10, world x = 35 reads local x = 25.
  return m_data->SampleHeightLocal(worldPosition.x - origin.x, worldPosition.z - origin.z);
}

Vector3 Terrain::GetPosition() const { return transform()->position(); }

Terrain* Terrain::activeTerrain() { return Object::FindFirst<Terrain>(); }

TerrainShape::~TerrainShape() {
  if (m_data && m_listener) m_data->RemoveChangeListener(m_listener);
}

void TerrainShape::SetTerrainData(std::shared_ptr<TerrainData> data) {
  // The listener captures this, so it must leave the old data before the pointer is replaced.
  if (m_data && m_listener) m_data->RemoveChangeListener(m_listener);
  m_listener = 0;
  m_data = std::move(data);
  if (m_data)
    m_listener = m_data->AddChangeListener([this](int, int, int, int) {
      m_dirty = true;
      World::Get().MarkTerrainDirty(state());
    });
  RebuildShape();
}

void TerrainShape::SyncWithData() {
  if (!m_dirty) return;
  m_dirty = false;
  World::Get().Prepare();
}

ShapeDesc TerrainShape::Describe() const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Heightfield;
  d.terrain = m_data;
  return d;
}

}  // namespace engine
