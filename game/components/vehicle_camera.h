#pragma once
// VehicleCamera: on the car; eases a camera rig after it every physics step, keeping the rig's
// start offset, and gives the rig's camera its share of the screen for split-screen play.
#include "engine/core/rect.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class VehicleCamera : public engine::Script {
 public:
  enum class View {
    Full = 0,
    HalfTop = 1,
    HalfBottom = 2,
    HalfLeft = 3,
    HalfRight = 4,
    QuarterTopLeft = 5,
    QuarterTopRight = 6,
    QuarterBottomLeft = 7,
    QuarterBottomRight = 8,
  };

  engine::Ref<engine::Transform> rig;  // a root object, moved by this camera
  View view = View::Full;
  float followSpeed = 16.0f;    // per second
  float rotationSpeed = 12.0f;  // per second
  bool followRotation = true;
  engine::Vector3 cameraPositionOffset;       // the rig's local position at start
  engine::Vector3 cameraRotationOffset;       // the rig's local Euler angles at start, degrees
  engine::Ref<engine::Camera> vehicleCamera;  // on the rig's first child

  // The viewport of a view, as fractions of the screen (x, y, width, height).
  static engine::Rect ViewRect(View view);

  void OnCreate() override;
  void OnPhysicsStep() override;
};
