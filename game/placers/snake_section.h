#pragma once
// SnakeSection: one section of a snake chain. It follows prevNode on a leash: once farther than
// maxDist it is pulled back to exactly maxDist; within reach the joint does the work.
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class RigidBody;
}

class SnakeSection : public engine::Script {
 public:
  engine::Ref<engine::RigidBody> prevNode;
  float margin = 0.5f;   // metres of slack over the spacing
  float maxDist = 1.2f;  // metres, the leash length

  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  engine::Ref<engine::RigidBody> rb;
};
