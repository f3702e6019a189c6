#pragma once
// CamFixer: points the scene's three virtual cameras (start, follow, zoomed follow) at the shown
// car, holds the start camera while the upgrade menu is open, and toggles between the follow and
// the zoomed camera at each zoom trigger the car passes (PlayerControls::ZoomPassed). A toggle
// asked for before the menu closed is applied on the first frame after it did.
#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class SceneObject;
class VirtualCamera;
}  // namespace engine

class CamFixer : public engine::Script {
 public:
  engine::Ref<engine::VirtualCamera> m_startCam;
  engine::Ref<engine::VirtualCamera> m_followCam;
  engine::Ref<engine::VirtualCamera> m_followZoomCam;
  // The upgrade menu's object, set by the scene recipe: the start camera holds while it is shown.
  engine::Ref<engine::SceneObject> m_holdWhileShown;
  bool m_levelStarted = false;
  bool m_zoomCamQueued = false;

  void SetZoomCamera();
  void OnCarSelect();

  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  engine::Subscription m_carSelected;
  engine::Subscription m_zoomPassed;
};
