/*
 * Gives each progression test a clean runtime, an in-memory preference store and a seeded random
 * generator, then builds a manager from a small table that the test can alter first. The builders
 * return JSON, Parse turns it into UpgradeData, and CreateManager hands that data to a manager
 * whose outgoing calls land in vectors. Announcements and car selections arrive through static
 * events of UpgradesManager, which the fixture subscribes to in SetUp and leaves in TearDown.
 * Preferences that should count at creation have to be stored before CreateManager; later writes
 * need a reload.
 */
#pragma once
// Shared set-up of the progression tests: a small authored table built as JSON, an in-memory
// store, and an upgrades manager whose sounds, analytics and announcements are recorded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "game/framework/pref_store.h"
#include "game/progression/upgrades_manager.h"

// Manager whose effects outside progression are recorded instead of played.
class RecordingManager : public UpgradesManager {
 public:
  std::vector<AudioType> sounds;
  std::vector<std::pair<UpgradeType, int>> upgradeReports;
  std::vector<int> carReports;
  std::function<void()> onReport;  // called with each upgrade report

 protected:
  void PlayAudioOnce(AudioType type) override { sounds.push_back(type); }
  void ReportUpgrade(UpgradeType type, int level) override {
    upgradeReports.emplace_back(type, level);
    // The report is already in the vector when the callback runs, so a test can look at it there.
    // The check matters because calling an empty std::function throws.
    if (onReport) onReport();
  }
  void ReportCarSelected(int carNumber) override { carReports.push_back(carNumber); }
};

// What one announcement carried.
struct Announced {
  // Addresses of the announced records, kept so a test can tell a table's own record from an
  // area's copy by comparing pointers.
  const EngineUpgrade* engine;
  const SuspensionUpgrade* suspension;
  const SteeringUpgrade* steering;
  // Copied while the announcement runs, so they still show what was sent if the record behind the
  // pointer changes later.
  float torque, torqueAtRpm, speed, forwardStiffness, sidewaysStiffness;
};

// Builders of the authored table; tests change fields of the JSON before parsing.
namespace fixture {

// The number of costs sets the number of tiers, so torques and speeds must be at least as long.
// One torque fills both torque fields.
inline nlohmann::json EngineTiers(const std::vector<int>& costs, const std::vector<float>& torques,
                                  const std::vector<float>& speeds) {
  nlohmann::json tiers = nlohmann::json::array();
  for (size_t i = 0; i < costs.size(); ++i)
    tiers.push_back({{"Tier", i},
                     {"UpgradeCost", costs[i]},
                     {"MaxEngineTorque", torques[i]},
                     {"MaxEngineTorqueAtRPM", torques[i]},
                     {"MaxSpeed", speeds[i]}});
  return tiers;
}

// Costs and values grow linearly from the first step: a count of 6 with steps 10 and 10 gives
// costs 10 to 60 and values 10 to 60. Without a key the tiers carry no value field.
inline nlohmann::json SimpleTiers(int count, int costStep, const char* valueKey = nullptr, float valueStep = 0.0f) {
  nlohmann::json tiers = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    nlohmann::json t = {{"Tier", i}, {"UpgradeCost", costStep * (i + 1)}};
    if (valueKey) t[valueKey] = valueStep * static_cast<float>(i + 1);
    tiers.push_back(t);
  }
  return tiers;
}

// One minimum and one maximum serve engine, suspension and steering alike, and the authored
// current tiers start at the minimum.
inline nlohmann::json Car(const std::string& name, int opensOnLevel, int unlockCost, int min, int max) {
  return {{"Name", name},
          {"Tier", 0},  // StandardTables numbers the cars by position, as authored assets must
          {"OpensOnLevel", opensOnLevel},
          {"UnlockCost", unlockCost},
          {"Min_Upgrade_Engine", min},
          {"Min_Upgrade_Suspension", min},
          {"Min_Upgrade_Steering", min},
          {"Max_Upgrade_Engine", max},
          {"Max_Upgrade_Suspension", max},
          {"Max_Upgrade_Steering", max},
          {"Current_Upgrade_Engine", min},
          {"Current_Upgrade_Suspension", min},
          {"Current_Upgrade_Steering", min}};
}

// Six tiers of each type; engine costs 60, 70, ..; torque 100, 200, ..; top speed 30, 35, ..;
// five cars opening on levels 0, 5, 10, 15, 20; three cash-table rows.
inline nlohmann::json StandardTables() {
  nlohmann::json cars =
      nlohmann::json::array({Car("Rookie", 0, 0, 0, 5), Car("Scout", 5, 300, 1, 5), Car("Ranger", 10, 600, 2, 5),
                             Car("Raptor", 15, 1000, 2, 5), Car("Summit", 20, 1500, 3, 5)});
  for (size_t i = 0; i < cars.size(); ++i) cars[i]["Tier"] = i;
  nlohmann::json suspension = nlohmann::json::array();
  // Sideways stiffness is twice the forward one, so a test can see which of the two a result came
  // from: tier 1 has 0.2 forward and 0.4 sideways.
  for (int i = 0; i < 6; ++i)
    suspension.push_back({{"Tier", i},
                          {"UpgradeCost", 10 * (i + 1)},
                          {"FrontSuspensionSpring", 1000.0f * static_cast<float>(i + 1)},
                          {"ForwardStiffness", 0.1f * static_cast<float>(i + 1)},
                          {"SidewaysStiffness", 0.2f * static_cast<float>(i + 1)}});
  return {{"EngineUpgrades",
           EngineTiers({60, 70, 80, 90, 100, 110}, {100, 200, 300, 400, 500, 600}, {30, 35, 40, 45, 50, 55})},
          {"SuspensionUpgrades", suspension},
          {"SteeringUpgrades", SimpleTiers(6, 10, "MaxAngle", 10.0f)},
          {"CarsData", cars},
          {"LevelsCashData",
           nlohmann::json::array(
               {{{"CashOnPickup", 0}, {"CashOnLevelFinish", 0}},
                {{"CashOnPickup", 5}, {"MinRangePickup", 1}, {"MaxRangePickup", 4}, {"CashOnLevelFinish", 50}},
                {{"CashOnPickup", 6}, {"CashOnLevelFinish", 60}}})}};
}

// A parse failure marks the test as failed but does not stop it; the caller then gets empty tables
// instead of a null pointer.
inline std::shared_ptr<UpgradeData> Parse(const nlohmann::json& doc) {
  std::string error;
  auto data = UpgradeData::Parse(doc.dump(), "test tables", error);
  EXPECT_TRUE(data) << error;
  return std::make_shared<UpgradeData>(data ? std::move(*data) : UpgradeData{});
}

}  // namespace fixture

class ProgressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    // A fixed seed makes random draws repeat from one run to the next.
    engine::Random::InitState(1234);
    engine::LayerSet::SetLayerName(8, "PerformanceTuning");
    // The event is static and outlives any one manager, so the handler can be added before a
    // manager exists and also hears those created later in the same test.
    m_announceId = UpgradesManager::AnnounceCurrentUpgradeState.Add(
        [this](const EngineUpgrade& e, const SuspensionUpgrade& s, const SteeringUpgrade& t) {
          announced.push_back({&e, &s, &t, e.MaxEngineTorque(), e.MaxEngineTorqueAtRPM(), e.MaxSpeed(),
                               s.ForwardStiffness(), s.SidewaysStiffness()});
        });
    m_carSelectedId = UpgradesManager::CarSelected.Add([this] { ++carSelectedCount; });
  }
  void TearDown() override {
    // Both handlers capture this fixture object, which is destroyed after the test; left in the
    // static events, they would be called on a dead object by the next test.
    UpgradesManager::AnnounceCurrentUpgradeState.Remove(m_announceId);
    UpgradesManager::CarSelected.Remove(m_carSelectedId);
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
  }

  // Creates the manager the way a scene recipe does: authored values first, then OnCreate.
  RecordingManager* CreateManager(std::shared_ptr<UpgradeData> data = nullptr,
                                  const std::function<void(RecordingManager&)>& author = {}) {
    RecordingManager* manager = nullptr;
    {
      // The batch holds back OnCreate until the closing brace. Fields set after that point would
      // come too late for whatever OnCreate reads from them.
      engine::ConstructionBatch batch;
      auto* go = engine::SceneObject::Create("Upgrades");
      manager = go->Add<RecordingManager>();
      manager->m_upgradeData = data ? data : fixture::Parse(fixture::StandardTables());
      manager->m_baseLevelReward = 100;
      manager->m_incrementLevelReward = 10;
      manager->m_pickupsRewardMultiplier = 0.25f;
      // Runs last inside the batch, so a test can override the defaults set above.
      if (author) author(*manager);
    }
    return manager;
  }

  // The default of -1000 lies outside the values the tests store, which keeps a key that was never
  // written apart from a stored 0.
  static int Stored(const std::string& key, int absent = -1000) { return engine::Preferences::GetInt(key, absent); }
  static void Store(const std::string& key, int value) { MGPrefStore::SetInt(key, value); }

  std::vector<Announced> announced;
  int carSelectedCount = 0;

 private:
  uint64_t m_announceId = 0;
  uint64_t m_carSelectedId = 0;
};
