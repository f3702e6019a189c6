#pragma once
// PathNode: one authored node of a track's centre line. Its sibling index under the nodes parent
// is its anchor index, so anchor k is point 3·k of the Bézier path. It tells the path generator
// when it moved and when its angle or scale were edited.
#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"

namespace engine {
class Transform;
}

class PathNode : public engine::Script {
 public:
  bool executeAlways() const override { return true; }

  float normalAngle = 0.0f;  // degrees, 0 … 360: turn of the path normal about the tangent here
  float scale = 1.0f;        // anchor scale; road brushes multiply their radius by it

  // (point index, world position)
  engine::Channel<int, engine::Vector3> OnNodeMoved;
  // (anchor index, scale, normal angle)
  engine::Channel<int, float, float> OnNodePropertiesChanged;

  engine::Transform* cTransform();

  void OnCreate() override;
  void OnFrame() override;
  void OnEdited() override;

 private:
  engine::Vector3 _pos;
  engine::Transform* _transform = nullptr;  // own transform: lives exactly as long as this node
};
