/*
 * Draws one shop entry from a car record. SetView hides all state views, shows the one that fits
 * the car, then sets the highlight and marker by comparing ids. It can be called again on the same
 * item, since views and click listener are rebuilt each time.
 */
#include "game/screens/car_shop_item.h"

#include <string>

#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/progression/car_data.h"
#include "game/screens/screen_sprites.h"
#include "game/screens/view_helpers.h"

using namespace view_helpers;

void CarShopItem::SetView(const CarData& car, int currentId, int currentCarChoose) {
  if (engine::Image* back = _back.get()) back->sceneObject()->SetShown(false);
  Show(_unlockedView, false);
  Show(_purchaseView, false);
  Show(_lockedView, false);
  Show(_currentCarIcon, false);

  if (car.Unlocked() && car.Purchased()) {
    Show(_unlockedView, true);
    if (engine::Image* icon = _unlockedIcon.get()) icon->sprite = ScreenSprites::Get(car.Icon_CarShop());
  } else if (car.Unlocked()) {
    Show(_checkedPoint, !car.Checked());
    Show(_purchaseView, true);
    if (engine::Image* icon = _purchaseIcon.get()) icon->sprite = ScreenSprites::Get(car.Icon_CarShopLocked());
  } else {
    Show(_lockedView, true);
    if (engine::Text* label = _lockedLevel.get()) label->SetText("LVL " + std::to_string(car.OpensOnLevel()));
    if (engine::Image* icon = _lockedIcon.get()) icon->sprite = ScreenSprites::Get(car.Icon_CarShopLocked());
  }

  // The id is the car's tier, so both ids passed in must be tiers too.
  _id = car.Tier();
  if (engine::Image* back = _back.get()) back->sceneObject()->SetShown(_id == currentId);
  Show(_currentCarIcon, _id == currentCarChoose);

  if (engine::Button* button = _clickBut.get()) {
    // Without this, a second SetView would make one tap report twice.
    button->onClick.RemoveAllListeners();
    engine::Ref<CarShopItem> self = this;
    button->onClick.AddListener([self] {
      // The id is read at the tap, and calling an empty std::function would throw.
      if (CarShopItem* item = self.get())
        if (item->OnClickButton) item->OnClickButton(item->_id);
    });
  }
}
