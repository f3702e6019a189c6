#pragma once
// NodesPathGenerator: turns the chain of PathNodes under `nodesParent` into the Bézier path of
// the PathComponent on its own object, and keeps the two in step. Moves and property edits arrive
// through the nodes' callbacks; only a change in the number of nodes rebuilds the path.
#include <memory>
#include <vector>

#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/terrain/path_node.h"

namespace engine {
class BezierPath;
class PathComponent;
class Transform;
}  // namespace engine

class NodesPathGenerator : public engine::Script {
 public:
  bool executeAlways() const override { return true; }

  engine::Ref<engine::Transform> nodesParent;  // parent whose direct children are the nodes
  bool debugScript = false;                    // logs every update

  // Takes the path component of this object and builds the path from the nodes.
  void Init();
  // Pushes every node's position, angle and scale into the current path without rebuilding it.
  void ReconnectNodes();
  // The nodes, index = child index. A child without a PathNode leaves its slot empty.
  const std::vector<engine::Ref<PathNode>>& GetNodes() const { return _nodes; }

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void GeneratePath();
  void SetNodes();
  void Unsubscribe();
  void UpdatePath(int index, engine::Vector3 pos);
  void UpdateNodeProperties(int index, float scale, float normalAngle);
  engine::BezierPath* CurrentPath();

  std::vector<engine::Ref<PathNode>> _nodes;
  std::vector<engine::Subscription> _nodeSubscriptions;  // to every node's two channels
  engine::Ref<engine::PathComponent> _pathComponent;
  std::shared_ptr<engine::BezierPath> _builtPath;
};
