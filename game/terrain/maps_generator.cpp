/*
 * Turns a track path into three layers (road mask, road heights, node noise), then subtracts the
 * scaled noise from the heights in place. GenerateMaps drives everything: it replaces the layer
 * objects, calls ApplyNoiseToHeight once both grids exist, and ends with DisplayLayer, which puts
 * the selected layer's texture on the preview surface. The layers stay in shared members between
 * calls, so DisplayLayer can also run alone after displayLayer changes.
 */
#include "game/terrain/maps_generator.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/path/path_component.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/texture.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "game/terrain/node_noise_segment.h"
#include "game/terrain/path_node.h"
#include "game/terrain/road_layer_map.h"
#include "game/terrain/road_mask_by_nodes_layer_map.h"
#include "game/terrain/road_mask_layer_map.h"
#include "game/terrain/road_noise_layer_map.h"

using engine::Log;

namespace Quorvel::Crestrun {

MapsGenerator::MapsGenerator() = default;
MapsGenerator::~MapsGenerator() = default;

void MapsGenerator::GenerateMaps(std::shared_ptr<FloatGrid> existingMap,
                                 const std::vector<engine::Ref<PathNode>>& nodes) {
  // Returning here leaves the layers of an earlier run in place.
  if (!pathComponent) {
    Log::Error("MapsGenerator: no path component; no maps generated");
    return;
  }
  GenerateMaps(pathComponent->sharedPath(), std::move(existingMap), nodes);
}

void MapsGenerator::GenerateMaps(std::shared_ptr<const engine::VertexPath> path, std::shared_ptr<FloatGrid> existingMap,
                                 const std::vector<engine::Ref<PathNode>>& nodes) {
  m_roadMaskMap = std::make_shared<RoadMaskLayerMap>(regionSize, mapsResolution, roadSettings, path);
  m_roadMaskMap->GenerateMap();
  m_roadHeightMap = std::make_shared<RoadLayerMap>(regionSize, mapsResolution, roadSettings, path, existingMap);
  m_roadHeightMap->GenerateMap();

  // segments and indices run in parallel: entry k of both comes from the same node. Null nodes and
  // nodes without a noise segment add to neither, so these lists can be shorter than nodes.
  std::vector<engine::Ref<NodeNoiseSegment>> segments;
  std::vector<int> indices;
  for (const engine::Ref<PathNode>& ref : nodes) {
    PathNode* node = ref.get();
    if (!node) continue;
    if (NodeNoiseSegment* segment = node->Get<NodeNoiseSegment>()) {
      segments.emplace_back(segment);
      indices.push_back(node->transform()->GetSiblingIndex());
    }
  }
  m_nodesNoiseMap = std::make_shared<RoadNoiseLayerMap>(regionSize, mapsResolution, roadSettings, path);
  m_nodesNoiseMap->GenerateMap(indices, nodes, segments);

  ApplyNoiseToHeight();
  DisplayLayer();
}

// Changes the height grid itself, so a second call on the same grid would take the noise off
// twice. With noiseMixStrength 0.5, a height of 3.0 and noise of 0.2 give 2.9; negative noise
// raises the height.
void MapsGenerator::ApplyNoiseToHeight() {
  if (!m_roadHeightMap || !m_nodesNoiseMap) return;
  const std::shared_ptr<FloatGrid>& heights = m_roadHeightMap->map();
  const std::shared_ptr<FloatGrid>& noise = m_nodesNoiseMap->map();
  if (!heights || !noise) return;
  // Only the overlap of both grids is touched, capped at mapsResolution. Each row pointer uses its
  // own grid's column count, since the widths may differ.
  const int rows = std::min({mapsResolution, heights->rows(), noise->rows()});
  const int cols = std::min({mapsResolution, heights->cols(), noise->cols()});
  for (int i = 0; i < rows; ++i) {
    float* h = heights->data() + static_cast<size_t>(i) * static_cast<size_t>(heights->cols());
    const float* n = noise->data() + static_cast<size_t>(i) * static_cast<size_t>(noise->cols());
    for (int j = 0; j < cols; ++j) h[j] -= n[j] * noiseMixStrength;
  }
}

const LayerMap* MapsGenerator::SelectedLayer() const {
  const LayerMap* layer = nullptr;
  switch (displayLayer) {
    case DisplayLayerType::RoadHeight: layer = m_roadHeightMap.get(); break;
    case DisplayLayerType::RoadMask: layer = m_roadMaskMap.get(); break;
    case DisplayLayerType::NodesNoiseMask: layer = m_nodesNoiseMaskMap.get(); break;
    case DisplayLayerType::NodesNoise: layer = m_nodesNoiseMap.get(); break;
    case DisplayLayerType::None: break;
  }
  // A layer object without a grid counts as not built.
  return layer && layer->map() ? layer : nullptr;
}

void MapsGenerator::DisplayLayer() {
  engine::MeshDrawer* surface = testerMeshRenderer.get();
  if (!surface) return;
  const LayerMap* layer = SelectedLayer();
  if (!layer) return;
  // A material is created only when the surface has none; otherwise the existing shared one gets
  // the new texture, which shows wherever that material is used.
  if (!surface->sharedMaterial()) surface->SetSharedMaterial(engine::Material::Create(engine::ShaderKind::Unlit));
  surface->sharedMaterial()->mainTexture = layer->texture();
}

}  // namespace Quorvel::Crestrun
