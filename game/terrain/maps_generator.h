#pragma once
// MapsGenerator: builds the road mask, road height and node-noise layers from the track's path,
// lowers the painted road heights by the noise layer, and can show one layer on a preview
// surface.
#include <memory>
#include <vector>

#include "engine/core/vector3.h"
#include "engine/reflect/enum_info.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/terrain/float_grid.h"
#include "game/terrain/layer_map_settings.h"

namespace engine {
class Material;
class MeshDrawer;
class PathComponent;
class VertexPath;
}  // namespace engine

class PathNode;

namespace Quorvel::Crestrun {

class RoadLayerMap;
class RoadMaskLayerMap;
class RoadMaskByNodesLayerMap;
class RoadNoiseLayerMap;
class LayerMap;

class MapsGenerator : public engine::Script {
 public:
  enum class DisplayLayerType { None = 0, RoadHeight = 1, RoadMask = 2, NodesNoiseMask = 3, NodesNoise = 4 };
  ENGINE_MEMBER_ENUM_NAMES(DisplayLayerType, "None", "RoadHeight", "RoadMask", "NodesNoiseMask", "NodesNoise");

  MapsGenerator();
  ~MapsGenerator() override;
  bool executeAlways() const override { return true; }

  engine::Ref<engine::PathComponent> pathComponent;
  std::shared_ptr<engine::Material> brushRotationMaterial;  // kept for the authoring tools
  int mapsResolution = 0;                                   // cells per side of every layer
  engine::Vector3 regionSize;                               // world size the maps cover
  float noiseMixStrength = 0.0f;                            // factor of the noise taken off the heights
  std::shared_ptr<const RoadSettings> roadSettings;         // set by the terrain controller
  DisplayLayerType displayLayer = DisplayLayerType::None;   // "Debug"
  int biomIndex = 0;
  int layerIndex = 0;
  engine::Ref<engine::MeshDrawer> testerMeshRenderer;  // preview surface; may be empty

  const std::shared_ptr<RoadLayerMap>& roadHeightMap() const { return m_roadHeightMap; }
  const std::shared_ptr<RoadMaskLayerMap>& roadMaskMap() const { return m_roadMaskMap; }
  const std::shared_ptr<RoadMaskByNodesLayerMap>& nodesNoiseMaskMap() const { return m_nodesNoiseMaskMap; }
  const std::shared_ptr<RoadNoiseLayerMap>& nodesNoiseMap() const { return m_nodesNoiseMap; }

  // Generates from the path component's current vertex path.
  void GenerateMaps(std::shared_ptr<FloatGrid> existingMap, const std::vector<engine::Ref<PathNode>>& nodes);
  // Paints the road into existingMap itself, builds the mask and noise layers and takes the
  // noise off the painted heights.
  void GenerateMaps(std::shared_ptr<const engine::VertexPath> path, std::shared_ptr<FloatGrid> existingMap,
                    const std::vector<engine::Ref<PathNode>>& nodes);
  void DisplayLayer();
  // The layer displayLayer names, or null (None, or a layer never built).
  const LayerMap* SelectedLayer() const;

 private:
  void ApplyNoiseToHeight();

  std::shared_ptr<RoadLayerMap> m_roadHeightMap;
  std::shared_ptr<RoadMaskLayerMap> m_roadMaskMap;
  std::shared_ptr<RoadMaskByNodesLayerMap> m_nodesNoiseMaskMap;
  std::shared_ptr<RoadNoiseLayerMap> m_nodesNoiseMap;
};

}  // namespace Quorvel::Crestrun
