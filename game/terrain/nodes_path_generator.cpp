/*
 * Builds a Bézier path with one anchor per child of nodesParent and hands it to the PathComponent.
 * GeneratePath first refreshes the node slots and subscriptions, then reads the anchor positions.
 * After that, node callbacks edit the path the component currently holds, while OnFrame compares
 * the child count with the slot count to decide on a rebuild.
 */
#include "game/terrain/nodes_path_generator.h"

#include <string>

#include "engine/core/log.h"
#include "engine/path/bezier_path.h"
#include "engine/path/path_component.h"
#include "engine/runtime/scene_object.h"

using engine::Log;
using engine::Vector3;

void NodesPathGenerator::Init() {
  _pathComponent = Get<engine::PathComponent>();
  GeneratePath();
}

void NodesPathGenerator::OnFirstFrame() { Init(); }

void NodesPathGenerator::OnFrame() {
  if (!_builtPath) return;
  int children = nodesParent ? nodesParent->childCount() : 0;
  // Empty slots count too, so a child without a PathNode does not cause a rebuild every frame.
  if (children == static_cast<int>(_nodes.size())) return;
  if (debugScript) Log::Info("Re-Generating Path");
  GeneratePath();
}

void NodesPathGenerator::OnDestroyed() { Unsubscribe(); }

void NodesPathGenerator::GeneratePath() {
  if (!nodesParent || nodesParent->childCount() == 0) return;
  SetNodes();
  std::vector<Vector3> anchors;
  anchors.reserve(static_cast<size_t>(nodesParent->childCount()));
  // Positions come from the child transforms, not from _nodes, so a child without a PathNode still
  // gets its anchor and later indices stay aligned.
  for (int i = 0; i < nodesParent->childCount(); ++i) anchors.push_back(nodesParent->GetChild(i)->position());
  _builtPath = std::make_shared<engine::BezierPath>(anchors, false);
  if (!_pathComponent) _pathComponent = Get<engine::PathComponent>();
  if (!_pathComponent) {
    Log::Error("NodesPathGenerator: no PathComponent on '" + sceneObject()->name() + "'");
    return;
  }
  _pathComponent->SetBezierPath(_builtPath);
}

void NodesPathGenerator::SetNodes() {
  // Old subscriptions go first; otherwise a node that stays would call back twice per change.
  Unsubscribe();
  int count = nodesParent ? nodesParent->childCount() : 0;
  _nodes.assign(static_cast<size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    engine::SceneObject* child = nodesParent->GetChild(i)->sceneObject();
    PathNode* node = child->Get<PathNode>();
    if (!node) {
      Log::Error("NodesPathGenerator: child " + std::to_string(i) + " '" + child->name() + "' has no PathNode");
      continue;
    }
    _nodes[static_cast<size_t>(i)] = node;
    _nodeSubscriptions.push_back(node->OnNodeMoved.Add(this, &NodesPathGenerator::UpdatePath));
    _nodeSubscriptions.push_back(node->OnNodePropertiesChanged.Add(this, &NodesPathGenerator::UpdateNodeProperties));
  }
}

// Nodes that outlive this generator must not call back into it.
void NodesPathGenerator::Unsubscribe() { _nodeSubscriptions.clear(); }

void NodesPathGenerator::ReconnectNodes() {
  SetNodes();
  for (size_t i = 0; i < _nodes.size(); ++i) {
    PathNode* node = _nodes[i].get();
    if (!node) continue;
    int index = static_cast<int>(i);
    // UpdatePath takes a point index and UpdateNodeProperties an anchor index: node 2 moves point
    // 6 but sets the angle and scale of anchor 2.
    UpdatePath(3 * index, node->cTransform()->position());
    UpdateNodeProperties(index, node->scale, node->normalAngle);
  }
}

// Asks the component each time instead of using _builtPath, so edits reach whichever path it holds
// now; null when there is no component.
engine::BezierPath* NodesPathGenerator::CurrentPath() {
  if (!_pathComponent) _pathComponent = Get<engine::PathComponent>();
  return _pathComponent ? _pathComponent->bezierPath().get() : nullptr;
}

void NodesPathGenerator::UpdatePath(int index, Vector3 pos) {
  if (debugScript) Log::Info("Update Path");
  if (engine::BezierPath* path = CurrentPath()) path->MovePoint(index, pos);
}

void NodesPathGenerator::UpdateNodeProperties(int index, float scale, float normalAngle) {
  if (debugScript) Log::Info("Update properties");
  if (engine::BezierPath* path = CurrentPath()) {
    path->SetAnchorNormalAngle(index, normalAngle);
    path->SetAnchorScale(index, scale);
  }
}
