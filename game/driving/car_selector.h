#pragma once
// CarSelector: replaces the scene's placeholder car with the selected car, whenever a scene loads
// and whenever the player selects another car. Each car is built from its template once per
// scene and kept: selecting it again only shows it again, where it was left.
#include <vector>

#include "engine/core/channel.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"

namespace engine {
class Scene;
}

class PlayerControls;

class CarSelector : public engine::Script {
 public:
  // Raised after a car has been shown.
  static inline engine::Channel<> CarSelected;

  engine::Ref<PlayerControls> m_placeholderCar;
  engine::Ref<PlayerControls> m_activeCar;
  std::vector<engine::Ref<PlayerControls>> m_spawnedCars;  // by car index

  void ActivateSelectedCar();
  void OnSceneLoaded(engine::Scene& scene);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Subscription m_sceneLoaded;
  engine::Subscription m_carSelected;
};
