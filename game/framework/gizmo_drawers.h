#pragma once
// Authoring drawers: outline the 3D and 2D colliders and orthographic camera views of an object tree,
// or mark its child positions, as one-frame debug lines. They act only when the authoring view
// draws gizmos (OnDrawGizmos); nothing shows in the running game. Searches cover the object and
// all its descendants, inactive ones included.
#include "engine/core/color.h"
#include "engine/runtime/component.h"

namespace Zestkit::Editing::Components {

class DrawBoxColliders : public engine::Script {
 public:
  engine::Color Color = engine::Color::green();
  bool executeAlways() const override { return true; }
  void OnDrawGizmos();
};

// 2D box colliders as one rectangle each, in the plane the 2D physics lives in (x-y).
class DrawBoxColliders2D : public engine::Script {
 public:
  engine::Color Color = engine::Color::green();
  bool executeAlways() const override { return true; }
  void OnDrawGizmos();
};

// 2D circle colliders as a 32-sided circle about their centre.
class DrawCircleColliders : public engine::Script {
 public:
  engine::Color Color = engine::Color::green();
  bool executeAlways() const override { return true; }
  void OnDrawGizmos();
};

class DrawOrthographicCameras : public engine::Script {
 public:
  engine::Color Color = engine::Color::white();
  bool executeAlways() const override { return true; }
  void OnDrawGizmos();
};

class DrawTransforms : public engine::Script {
 public:
  engine::Color Color = engine::Color::white();
  float Radius = 0.1f;  // metres

  DrawTransforms* SetColor(const engine::Color& value) {
    Color = value;
    return this;
  }
  DrawTransforms* SetRadius(float value) {
    Radius = value;
    return this;
  }
  bool executeAlways() const override { return true; }
  // A sphere at every descendant, greyed for inactive ones.
  void OnDrawGizmos();
};

}  // namespace Zestkit::Editing::Components
