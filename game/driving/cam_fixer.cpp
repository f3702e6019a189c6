/*
 * Retargets the cameras when a car is shown and switches views by enabling and disabling them.
 * OnFrame holds everything until the menu is hidden, then sets m_levelStarted and turns the start
 * camera off. Zoom requests before that only set m_zoomCamQueued, which the following frame
 * replays.
 */
#include "game/driving/cam_fixer.h"

#include <array>

#include "engine/camera/virtual_camera.h"
#include "engine/runtime/scene_object.h"
#include "game/driving/cam_col.h"
#include "game/driving/car_selector.h"
#include "game/driving/player_controls.h"

void CamFixer::OnCreate() {
  // Until a car is selected, the start camera borrows the follow camera's targets.
  if (m_startCam && m_followCam) {
    m_startCam->SetFollow(m_followCam->follow.get());
    m_startCam->SetLookAt(m_followCam->lookAt.get());
  }
  if (m_followZoomCam) m_followZoomCam->SetEnabled(false);
}

void CamFixer::OnEnabled() {
  m_carSelected = CarSelector::CarSelected.Add(this, &CamFixer::OnCarSelect);
  m_zoomPassed = PlayerControls::ZoomPassed.Add(this, &CamFixer::SetZoomCamera);
}

void CamFixer::OnDisabled() {
  m_carSelected.End();
  m_zoomPassed.End();
}

void CamFixer::OnCarSelect() {
  CamCol* target = nullptr;
  for (CamCol* c : FindAll<CamCol>())
    if (c->enabled()) {
      target = c;
      break;
    }
  if (!target) return;
  for (engine::VirtualCamera* cam : std::array{m_startCam.get(), m_followCam.get(), m_followZoomCam.get()}) {
    if (!cam) continue;
    cam->SetFollow(target->transform());
    cam->SetLookAt(target->transform());
  }
}

void CamFixer::OnFrame() {
  if (!m_levelStarted) {
    if (engine::SceneObject* menu = m_holdWhileShown.get(); menu && menu->shownInTree()) return;
    m_levelStarted = true;
    if (m_startCam) m_startCam->SetEnabled(false);
    return;
  }
  // The queue is a flag, not a count: three early requests give one toggle.
  if (m_zoomCamQueued) {
    m_zoomCamQueued = false;
    SetZoomCamera();
  }
}

void CamFixer::SetZoomCamera() {
  if (!m_levelStarted) {
    m_zoomCamQueued = true;
    return;
  }
  // Each camera flips its own state, so they alternate only if they start opposite; OnCreate turns
  // the zoomed one off.
  if (m_followCam) m_followCam->SetEnabled(!m_followCam->enabled());
  if (m_followZoomCam) m_followZoomCam->SetEnabled(!m_followZoomCam->enabled());
}
