#pragma once
// CarShopItem: one car of the shop's carousel: its picture in the state of the car (bought,
// for sale, locked with its opening level), a highlight for the browsed car and a marker for the
// car in use. A tap reports the car's index through OnClickButton.
#include <functional>

#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

class CarData;
namespace engine {
class Button;
class SceneObject;
class Image;
class Text;
}  // namespace engine

class CarShopItem : public engine::Script {
 public:
  // --- authored ---
  engine::Ref<engine::Image> _back;
  engine::Ref<engine::Button> _clickBut;
  engine::Ref<engine::SceneObject> _unlockedView;
  engine::Ref<engine::Image> _unlockedIcon;
  engine::Ref<engine::SceneObject> _currentCarIcon;
  engine::Ref<engine::SceneObject> _purchaseView;
  engine::Ref<engine::SceneObject> _checkedPoint;  // an unlocked car not seen yet
  engine::Ref<engine::Image> _purchaseIcon;
  engine::Ref<engine::SceneObject> _lockedView;
  engine::Ref<engine::Image> _lockedIcon;
  engine::Ref<engine::Text> _lockedLevel;

  std::function<void(int)> OnClickButton;

  void SetView(const CarData& car, int currentId, int currentCarChoose);
  int id() const { return _id; }

 private:
  int _id = 0;
};
