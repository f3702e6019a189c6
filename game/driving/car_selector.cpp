/*
 * Keeps one slot per roster car and fills it on first selection. A scene load empties the slots,
 * finds and hides the placeholder, then activates the current car; a later selection runs only
 * that last step. Activation hides the spawned cars, spawns the chosen one if its slot is empty,
 * shows it and raises CarSelected last, so watchers such as CamFixer run with the new car in
 * place.
 */
#include "game/driving/car_selector.h"

#include <string>

#include "engine/core/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "game/driving/player_controls.h"
#include "game/progression/progression_state.h"
#include "game/progression/upgrades_manager.h"

using engine::Log;

void CarSelector::OnEnabled() {
  m_sceneLoaded = engine::Scenes::sceneLoaded().Add(this, &CarSelector::OnSceneLoaded);
  m_carSelected = UpgradesManager::CarSelected.Add(this, &CarSelector::ActivateSelectedCar);
}

void CarSelector::OnDisabled() {
  m_sceneLoaded.End();
  m_carSelected.End();
}

void CarSelector::OnSceneLoaded(engine::Scene&) {
  // Clearing first matters: resize alone would keep entries from the previous scene.
  m_spawnedCars.clear();
  if (ProgressionState* manager = ProgressionState::Current()) m_spawnedCars.resize(manager->GetAllCarsInfo().size());
  // Searched before anything is spawned here, because spawned cars carry PlayerControls too and
  // could be found instead.
  m_placeholderCar = FindFirst<PlayerControls>();
  if (PlayerControls* placeholder = m_placeholderCar.get()) {
    placeholder->sceneObject()->SetShown(false);
    ActivateSelectedCar();
  }
}

void CarSelector::ActivateSelectedCar() {
  ProgressionState* manager = ProgressionState::Current();
  PlayerControls* placeholder = m_placeholderCar.get();
  if (!manager || !placeholder) return;
  const int i = manager->CurrentCar();
  // The slots were sized at scene load, so a roster of 3 accepts 0 to 2.
  if (i < 0 || i >= static_cast<int>(m_spawnedCars.size())) {
    Log::Error("CarSelector: no car " + std::to_string(i) + " in the roster");
    return;
  }
  for (const auto& car : m_spawnedCars)
    if (car) car->sceneObject()->SetShown(false);

  auto idx = static_cast<size_t>(i);
  if (!m_spawnedCars[idx]) {
    CarData* info = manager->GetCarInfo(i);
    const engine::Template* t = info ? info->CarTemplate() : nullptr;
    // The placeholder, even hidden, supplies the spawn position and rotation.
    engine::SceneObject* go =
        t && t->valid() ? engine::Spawn(*t, placeholder->transform()->position(), placeholder->transform()->rotation())
                        : nullptr;
    PlayerControls* car = go ? go->Get<PlayerControls>() : nullptr;
    // The slot stays empty on failure, so selecting this car again retries the spawn.
    if (!car) {
      // A roster entry without a drivable template: keep the placeholder on the road.
      Log::Error("CarSelector: car " + std::to_string(i) + " has no drivable template");
      if (go) Destroy(go);
      placeholder->sceneObject()->SetShown(true);
      m_activeCar = placeholder;
      CarSelected.Raise();
      return;
    }
    placeholder->sceneObject()->SetShown(false);
    m_spawnedCars[idx] = car;
  }
  m_activeCar = m_spawnedCars[idx];
  m_activeCar->sceneObject()->SetShown(true);
  CarSelected.Raise();
}
