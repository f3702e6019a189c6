#pragma once
// TerrainRenderer: draws a heightmap terrain as chunks coloured by height and slope, with smooth
// normals that show the hills' shape and, when given, a surface painted over it (the road).
// Each chunk is culled against the camera's view on its own and drawn at the coarsest level of
// detail whose error, seen from the camera, stays under `lodPixelError`. Every level keeps the
// chunk's border at full resolution, so neighbours at different levels meet without cracks.
// The heights come from the TerrainData given here or, when none is given, from a Terrain on the
// same object; the chunks rebuild when the data reports a change (only the chunks of the changed
// block, every level of each).
#include <memory>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/runtime/component.h"

namespace engine {

class TerrainRenderer : public Script {
 public:
  TerrainRenderer();
  ~TerrainRenderer() override;
  bool executeAlways() const override { return true; }

  void SetTerrainData(std::shared_ptr<TerrainData> data);
  std::shared_ptr<TerrainData> terrainData() const;

  // Quads per chunk side; a change rebuilds every chunk.
  int chunkQuads() const { return m_chunkQuads; }
  void SetChunkQuads(int quads);

  // Colours by height fraction (low, mid, high) and for steep faces; the ground's material
  // varies them with noise when drawn.
  Color lowColor{0.56f, 0.72f, 0.34f, 1.0f};
  Color midColor{0.40f, 0.66f, 0.30f, 1.0f};
  Color highColor{0.62f, 0.70f, 0.46f, 1.0f};
  Color steepColor{0.55f, 0.50f, 0.44f, 1.0f};

  // Paint over the ground (the road): a texture covering the world square from `origin` (x, z)
  // over `size` metres; see the mesh shader's GroundColour for what its channels mean. nullptr
  // takes it away.
  void SetSurface(std::shared_ptr<TextureBase> field, Vector2 origin, Vector2 size);
  const std::shared_ptr<TextureBase>& surface() const { return m_surface; }
  Vector2 surfaceOrigin() const { return m_surfaceOrigin; }
  Vector2 surfaceSize() const { return m_surfaceSize; }

  // Largest on-screen error, in pixels, that a coarser level of detail may add; 0 draws every
  // chunk at full detail unless a coarser level is exact.
  float lodPixelError = 0.75f;

  struct Level {
    std::shared_ptr<Mesh> mesh;
    int step = 1;     // samples between the vertices inside the chunk
    float error = 0;  // world units: largest height gap to the full surface (colour gaps count too)
  };
  struct Chunk {
    std::vector<Level> levels;  // finest first
    Bounds localBounds;
    int col0 = 0, row0 = 0;  // first sample
    bool dirty = true;
    // The full-detail mesh (the finest level's).
    const std::shared_ptr<Mesh>& mesh() const { return levels.front().mesh; }
  };
  // Brings the chunks up to date with the data (the renderer calls it before drawing).
  const std::vector<Chunk>& UpdatedChunks();

 private:
  void Rebind();
  void BuildChunk(Chunk& c, const TerrainData& data);
  void BuildLevel(Chunk& c, Level& level, const TerrainData& data, int cols, int rows);
  void MarkBlock(int x, int y, int w, int h);

  std::shared_ptr<TerrainData> m_data;
  std::shared_ptr<TextureBase> m_surface;
  Vector2 m_surfaceOrigin, m_surfaceSize;
  std::weak_ptr<TerrainData> m_bound;
  TerrainData::ListenerId m_listener = 0;
  bool m_hasListener = false;
  uint64_t m_builtRevision = ~uint64_t{0};
  int m_builtResolution = 0;
  Vector3 m_builtSize;
  int m_chunkQuads = 32;
  bool m_allDirty = true;
  std::vector<Chunk> m_chunks;
  std::vector<float> m_heights;  // the chunk being built, row by row
  std::vector<Color> m_colors;
  std::vector<Vector3> m_normals;
};

}  // namespace engine
