#pragma once
// Shared set-up of the screens tests: a clean runtime on a 1440 x 2960 screen, an in-memory
// store, a canvas to build layouts under, an upgrades manager (its sounds and analytics recorded,
// not played) over a small table built here, and a recorder for the screens' channels.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "game/progression/car_data.h"
#include "game/progression/progression_keys.h"
#include "game/progression/progression_requests.h"
#include "game/progression/upgrades_manager.h"
#include "tests/game/progression/progression_fixture.h"

namespace screenstest {

constexpr float kDt = 1.0f / 60.0f;  // seconds per test frame

struct CarSpec {
  std::string name;
  int opensOnLevel = 0;
  int min = 0, max = 5;  // tier range of every type
};

// `count` tiers of one type, each costing `cost`, or the costs given tier by tier.
inline nlohmann::json Tiers(int count, int cost, const std::vector<int>& costs = {}) {
  nlohmann::json tiers = nlohmann::json::array();
  for (int i = 0; i < count; ++i)
    tiers.push_back({{"Tier", i}, {"UpgradeCost", i < static_cast<int>(costs.size()) ? costs[i] : cost}});
  return tiers;
}

inline nlohmann::json Tables(const std::vector<CarSpec>& cars, nlohmann::json engine = Tiers(12, 10),
                             nlohmann::json suspension = Tiers(12, 10), nlohmann::json steering = Tiers(12, 10)) {
  nlohmann::json list = nlohmann::json::array();
  for (size_t i = 0; i < cars.size(); ++i) {
    const CarSpec& c = cars[i];
    const std::string id = std::to_string(i);
    list.push_back({{"Name", c.name},
                    {"Tier", i},
                    {"OpensOnLevel", c.opensOnLevel},
                    {"UnlockCost", 100},
                    {"Min_Upgrade_Engine", c.min},
                    {"Min_Upgrade_Suspension", c.min},
                    {"Min_Upgrade_Steering", c.min},
                    {"Max_Upgrade_Engine", c.max},
                    {"Max_Upgrade_Suspension", c.max},
                    {"Max_Upgrade_Steering", c.max},
                    {"Icon_CarShop", "shop" + id},
                    {"Icon_CarShopLocked", "locked" + id},
                    {"Icon_Colored", "colored" + id},
                    {"Icon_Empty_Bar", "empty" + id},
                    {"Icon_Filled_Bar", "filled" + id}});
  }
  return {{"EngineUpgrades", engine},
          {"SuspensionUpgrades", suspension},
          {"SteeringUpgrades", steering},
          {"CarsData", list},
          {"LevelsCashData", nlohmann::json::array({{{"CashOnPickup", 1}, {"CashOnLevelFinish", 50}},
                                                    {{"CashOnPickup", 1}, {"CashOnLevelFinish", 50}},
                                                    {{"CashOnPickup", 1}, {"CashOnLevelFinish", 50}}})}};
}

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    engine::Input::SetBackend(nullptr);
    engine::Random::InitState(2024);
    engine::Screen::SetResolution(1440, 2960);
  }
  void TearDown() override {
    engine::Input::SetBackend(nullptr);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
  }

  engine::Transform* Canvas() {
    if (!m_canvas) {
      engine::SceneObject* go = engine::SceneObject::CreateUI("canvas", nullptr);
      m_canvas = go->Add<engine::Canvas>();
    }
    return m_canvas->sceneObject()->transform();
  }

  UpgradesManager* CreateManager(const nlohmann::json& tables, int wallet = 0) {
    engine::Preferences::SetInt(progression_keys::kCurrency, wallet);
    std::shared_ptr<UpgradeData> data = fixture::Parse(tables);
    engine::ConstructionBatch batch;
    auto* manager = engine::SceneObject::Create("Upgrades")->Add<RecordingManager>();
    manager->m_upgradeData = std::move(data);
    manager->m_baseLevelReward = 100;
    return manager;
  }

  // Store values the manager reloads on the screens' next refresh.
  static void StoreTier(int car, UpgradeType type, int tier) {
    switch (type) {
      case UpgradeType::Engine: engine::Preferences::SetInt(car_keys::UpgradeEngine(car), tier); break;
      case UpgradeType::Suspension: engine::Preferences::SetInt(car_keys::UpgradeSuspension(car), tier); break;
      case UpgradeType::Steering: engine::Preferences::SetInt(car_keys::UpgradeSteering(car), tier); break;
    }
  }
  static void Own(int car) {
    engine::Preferences::SetInt(car_keys::Unlocked(car), 1);
    engine::Preferences::SetInt(car_keys::Purchased(car), 1);
  }

  static void Run(float seconds) { engine::Runtime::RunFor(seconds, kDt); }

 private:
  engine::Ref<engine::Canvas> m_canvas;  // gone after a Reset inside a test
};

// Takes the screens' requests while it lives, writes each down as a line ("purchase 1",
// "reward 1 2 x3") and hands it on to the manager, so a test sees what a screen asked and what
// the manager made of it.
class RequestLog : public ProgressionRequests {
 public:
  RequestLog() { StartReceiving(); }
  ~RequestLog() override { StopReceiving(); }

  std::vector<std::string> lines;

  void Reload() override {
    Note("reload", [](ProgressionRequests& m) { m.Reload(); });
  }
  void AddCoins(int amount) override {
    Note("coins " + std::to_string(amount), [=](ProgressionRequests& m) { m.AddCoins(amount); });
  }
  void AddReward(CashType type, int levelNo, bool tripled) override {
    Note("reward " + std::to_string(static_cast<int>(type)) + " " + std::to_string(levelNo) + (tripled ? " x3" : " x1"),
         [=](ProgressionRequests& m) { m.AddReward(type, levelNo, tripled); });
  }
  void BuyTier(UpgradeType type) override {
    Note("buy " + std::to_string(static_cast<int>(type)), [=](ProgressionRequests& m) { m.BuyTier(type); });
  }
  void LowerTier(UpgradeType type) override {
    Note("lower " + std::to_string(static_cast<int>(type)), [=](ProgressionRequests& m) { m.LowerTier(type); });
  }
  void StepCar(int offset) override {
    Note("step " + std::to_string(offset), [=](ProgressionRequests& m) { m.StepCar(offset); });
  }
  void SelectCar(int car) override {
    Note("swap " + std::to_string(car), [=](ProgressionRequests& m) { m.SelectCar(car); });
  }
  void MarkCarSeen(int car) override {
    Note("check " + std::to_string(car), [=](ProgressionRequests& m) { m.MarkCarSeen(car); });
  }
  void UnlockCar(int car) override {
    Note("unlock " + std::to_string(car), [=](ProgressionRequests& m) { m.UnlockCar(car); });
  }
  void PurchaseCar(int car) override {
    Note("purchase " + std::to_string(car), [=](ProgressionRequests& m) { m.PurchaseCar(car); });
  }
  void AnnounceCurrentTiers() override {
    Note("announce", [](ProgressionRequests& m) { m.AnnounceCurrentTiers(); });
  }

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  template <class Forward>
  void Note(std::string line, Forward forward) {
    lines.push_back(std::move(line));
    // The manager of the test, looked up each time: a test may reset the runtime under the log.
    if (UpgradesManager* manager = UpgradesManager::Instance.get()) forward(*manager);
  }
};

// Counts how often a task's awaiter resumed.
inline engine::Task<> CountCompletion(engine::Task<> task, int& resumed) {
  co_await task;
  ++resumed;
}

}  // namespace screenstest
