// Reading UpgradeData from its JSON asset. Keys are the records' property names; a key left out
// keeps the record's default, a key of the wrong type is an error naming where it is.
#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "game/progression/upgrade_data.h"

using nlohmann::json;

namespace {
struct ReadError {
  std::string message;
};
}  // namespace

class UpgradeDataReader {
 public:
  static UpgradeData Read(const json& root) {
    if (!root.is_object()) throw ReadError{"document: expected an object"};
    UpgradeData data;
    ReadList(root, "EngineUpgrades", data.m_EngineUpgrades, &ReadEngine);
    ReadList(root, "SuspensionUpgrades", data.m_SuspensionUpgrades, &ReadSuspension);
    ReadList(root, "SteeringUpgrades", data.m_SteeringUpgrades, &ReadSteering);
    ReadList(root, "CarsData", data.m_carsData, &ReadCar);
    ReadList(root, "LevelsCashData", data.m_levelsCashData, &ReadCash);
    return data;
  }

 private:
  template <class T>
  static void ReadList(const json& root, const char* key, std::vector<T>& out,
                       void (*readOne)(const json&, const std::string&, T&)) {
    auto it = root.find(key);
    if (it == root.end()) return;
    if (!it->is_array()) throw ReadError{fmt::format("{}: expected an array, found {}", key, it->type_name())};
    out.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      const std::string where = fmt::format("{}[{}]", key, i);
      const json& item = (*it)[i];
      if (!item.is_object()) throw ReadError{fmt::format("{}: expected an object, found {}", where, item.type_name())};
      readOne(item, where, out[i]);
    }
  }

  static void Int(const json& o, const std::string& where, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_number_integer())
      throw ReadError{fmt::format("{}.{}: expected an integer, found {}", where, key, it->type_name())};
    const auto v = it->get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
      throw ReadError{fmt::format("{}.{}: {} does not fit a 32-bit integer", where, key, v)};
    out = static_cast<int>(v);
  }
  static void Float(const json& o, const std::string& where, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_number()) throw ReadError{fmt::format("{}.{}: expected a number, found {}", where, key, it->type_name())};
    out = it->get<float>();
  }
  static void String(const json& o, const std::string& where, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_string()) throw ReadError{fmt::format("{}.{}: expected a string, found {}", where, key, it->type_name())};
    out = it->get<std::string>();
  }

  static void ReadEngine(const json& o, const std::string& w, EngineUpgrade& r) {
    String(o, w, "TierName", r.m_tierName);
    Int(o, w, "Tier", r.m_tier);
    Int(o, w, "UpgradeCost", r.m_upgradeCost);
    Float(o, w, "GearShiftUpRPM", r.m_gearShiftUpRPM);
    Float(o, w, "FinalDriveRatio", r.m_finalDriveRatio);
    Float(o, w, "MaxEngineTorque", r.m_maxEngineTorque);
    Float(o, w, "MaxEngineTorqueAtRPM", r.m_maxEngineTorqueAtRPM);
    Float(o, w, "MaxSpeed", r.m_maxSpeed);
    Float(o, w, "LowestEngineRPM", r.m_lowestEngineRPM);
    Float(o, w, "HighestEngineRPM", r.m_highestEngineRPM);
  }
  static void ReadSuspension(const json& o, const std::string& w, SuspensionUpgrade& r) {
    String(o, w, "TierName", r.m_tierName);
    Int(o, w, "Tier", r.m_tier);
    Int(o, w, "UpgradeCost", r.m_upgradeCost);
    Float(o, w, "FrontSuspensionSpring", r.m_frontSuspensionSpring);
    Float(o, w, "FrontSuspensionDamping", r.m_frontSuspensionDamping);
    Float(o, w, "BackSuspensionSpring", r.m_backSuspensionSpring);
    Float(o, w, "BackSuspensionDamping", r.m_backSuspensionDamping);
    Float(o, w, "ForwardStiffness", r.m_forwardStiffness);
    Float(o, w, "SidewaysStiffness", r.m_sidewaysStiffness);
  }
  static void ReadSteering(const json& o, const std::string& w, SteeringUpgrade& r) {
    String(o, w, "TierName", r.m_tierName);
    Int(o, w, "Tier", r.m_tier);
    Int(o, w, "UpgradeCost", r.m_upgradeCost);
    Float(o, w, "Steering", r.m_steering);
    Float(o, w, "MaxAngle", r.m_maxAngle);
  }
  static void ReadCar(const json& o, const std::string& w, CarData& r) {
    String(o, w, "Name", r.m_name);
    Int(o, w, "Tier", r.m_tier);
    String(o, w, "CarTemplate", r.m_carTemplate);
    String(o, w, "Icon_Empty_Bar", r.m_icon_empty_bar);
    String(o, w, "Icon_Filled_Bar", r.m_icon_filled_bar);
    String(o, w, "Icon_Colored", r.m_icon_colored);
    String(o, w, "Icon_CarShop", r.m_icon_carShop);
    String(o, w, "Icon_CarShopLocked", r.m_icon_carShopLocked);
    Int(o, w, "OpensOnLevel", r.m_opensOnLevel);
    Int(o, w, "UnlockCost", r.m_unlockCost);
    Int(o, w, "Min_Upgrade_Engine", r.m_min_upgrade_engine);
    Int(o, w, "Min_Upgrade_Suspension", r.m_min_upgrade_suspension);
    Int(o, w, "Min_Upgrade_Steering", r.m_min_upgrade_steering);
    Int(o, w, "Max_Upgrade_Engine", r.m_max_upgrade_engine);
    Int(o, w, "Max_Upgrade_Suspension", r.m_max_upgrade_suspension);
    Int(o, w, "Max_Upgrade_Steering", r.m_max_upgrade_steering);
    Int(o, w, "Current_Upgrade_Engine", r.m_current_upgrade_engine);
    Int(o, w, "Current_Upgrade_Suspension", r.m_current_upgrade_suspension);
    Int(o, w, "Current_Upgrade_Steering", r.m_current_upgrade_steering);
  }
  static void ReadCash(const json& o, const std::string& w, LevelCashData& r) {
    Int(o, w, "CashOnPickup", r.m_cashOnPickup);
    Int(o, w, "MinRangePickup", r.m_minRangePickup);
    Int(o, w, "MaxRangePickup", r.m_maxRangePickup);
    Int(o, w, "CashOnLevelFinish", r.m_cashOnLevelFinish);
  }
};

std::optional<UpgradeData> UpgradeData::Parse(std::string_view text, const std::string& sourceName,
                                              std::string& error) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    error = fmt::format("{}: not valid JSON at byte {}: {}", sourceName, e.byte, e.what());
    return std::nullopt;
  }
  try {
    return UpgradeDataReader::Read(root);
  } catch (const ReadError& e) {
    error = fmt::format("{}: {} (expected UpgradeData)", sourceName, e.message);
  } catch (const json::exception& e) {
    error = fmt::format("{}: {} (expected UpgradeData)", sourceName, e.what());
  }
  return std::nullopt;
}

std::optional<UpgradeData> UpgradeData::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error(fmt::format("{}: cannot open the progression tables", path));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto data = Parse(text.str(), path, error);
  if (!data) {
    engine::Log::Error(error);
    return std::nullopt;
  }
  for (const std::string& problem : data->Validate()) engine::Log::Warning(fmt::format("{}: {}", path, problem));
  return data;
}

std::optional<UpgradeData> UpgradeData::LoadDefault() {
  const char* root = std::getenv("CRESTRUN_ASSETS");
  return LoadFile(std::string(root && *root ? root : "assets") + "/data/UpgradeData.json");
}
