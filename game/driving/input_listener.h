#pragma once
// InputListener: turns the first touch into three game-wide events and shared positions. One
// listener sits in each level scene; everything it publishes is static, so every reader sees the
// values of the one active listener. Events are raised only while exactly one finger is down, and
// before mouseDown changes, so a touch-begin receiver still reads mouseDown false.
#include "engine/core/channel.h"
#include "engine/core/vector3.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Camera;
}

class InputListener : public engine::Behaviour {
 public:
  // Depth of every converted point, world units in front of the camera.
  static constexpr float kTouchDepth = 10.0f;

  // Each passes the touch's screen position (pixels, z = 10).
  static inline engine::Channel<engine::Vector3> TouchScreen;
  static inline engine::Channel<engine::Vector3> ReleaseScreen;
  static inline engine::Channel<engine::Vector3> HoldScreen;

  static inline bool mouseDown = false;
  static inline engine::Vector3 TouchPosition;
  static inline engine::Vector3 InputWorldPosition;
  static inline engine::Vector3 InputViewportPosition;
  static inline engine::Vector3 InputWorldPositionStart;
  static inline engine::Vector3 InputViewportPositionStart;
  static inline engine::Vector3 InputWorldPositionChange;
  static inline engine::Vector3 InputViewportPositionChange;
  // The shared camera: the main camera, or the first camera found when there is none.
  static inline engine::Ref<engine::Camera> cam;

  // The camera every conversion of this listener uses: the first of the scene at creation.
  engine::Ref<engine::Camera> camera;

  void Awake() override;
  void Update() override;
  // Clears mouseDown, for a touch that was cancelled or ended under a second finger.
  void Reset() override;

  // Puts every shared value back to its start (the module's reset hook does this).
  static void ClearShared();
};
