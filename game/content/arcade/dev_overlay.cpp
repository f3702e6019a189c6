/*
 * Secures the tuning records first, then hangs the frame-rate label and the debug panel under one
 * new canvas, whose object goes back to the caller.
 */
#include "game/content/arcade/dev_overlay.h"

#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/components/framerate_display.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_panel.h"

namespace content::dev {

engine::SceneObject* AddDevOverlay() {
  // A holder already in the scene keeps its records; loading happens only when the search finds
  // none.
  if (!engine::Object::FindFirst<DataHolder>(true)) {
    engine::ConstructionBatch batch;  // records in place before the holder wakes
    auto* holder = engine::SceneObject::Create("Tuning Records")->Add<DataHolder>();
    holder->generalData = DataHolder::LoadGeneralData();
    holder->gameData = DataHolder::LoadGameData();
  }

  engine::SceneObject* canvasGo = engine::SceneObject::CreateUI("Dev Overlay");
  auto* canvas = canvasGo->Add<engine::Canvas>();
  canvas->sortingOrder = 1000;  // over every game screen

  engine::SceneObject* fps = engine::SceneObject::CreateUI("Frame Rate", canvasGo->transform());
  engine::RectTransform* rt = fps->rectTransform();
  // Anchor and pivot share the lower right corner, so the 140 by 48 label spans 10 to 150 units
  // from the right edge and 10 to 58 from the bottom.
  rt->anchorMin = rt->anchorMax = {1, 0};
  rt->pivot = {1, 0};
  rt->anchoredPosition = {-10, 10};
  rt->sizeDelta = {140, 48};
  auto* label = fps->Add<engine::Text>();
  label->fontSize = 18;
  label->alignment = engine::TextAnchor::LowerRight;
  label->raycastTarget = false;
  fps->Add<FramerateDisplay>();

  BuildDebugPanel(canvasGo->transform());
  return canvasGo;
}

}  // namespace content::dev
