#include "game/content/arcade/dev_overlay.h"

#include "engine/runtime/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/components/framerate_display.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_panel_templates.h"

namespace content::dev {

engine::GameObject* AddDevOverlay() {
  if (!engine::Object::FindObjectOfType<DataHolder>(true)) {
    engine::ConstructionBatch batch;  // records in place before the holder wakes
    auto* holder = engine::GameObject::Create("Tuning Records")->AddComponent<DataHolder>();
    holder->generalData = DataHolder::LoadGeneralData();
    holder->gameData = DataHolder::LoadGameData();
  }

  engine::GameObject* canvasGo = engine::GameObject::CreateUI("Dev Overlay");
  auto* canvas = canvasGo->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 1000;  // over every game screen

  engine::GameObject* fps = engine::GameObject::CreateUI("Frame Rate", canvasGo->transform());
  engine::RectTransform* rt = fps->rectTransform();
  rt->anchorMin = rt->anchorMax = {1, 0};
  rt->pivot = {1, 0};
  rt->anchoredPosition = {-10, 10};
  rt->sizeDelta = {140, 48};
  auto* label = fps->AddComponent<engine::Text>();
  label->fontSize = 18;
  label->alignment = engine::TextAnchor::LowerRight;
  label->raycastTarget = false;
  fps->AddComponent<FramerateDisplay>();

  BuildDebugPanel(canvasGo->transform());
  return canvasGo;
}

}  // namespace content::dev
