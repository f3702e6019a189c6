#pragma once
// Preference keys of the wallet and roster, and the bounds check applied to values read back.
#include <string_view>

namespace progression_keys {
inline constexpr const char* kCurrency = "Currency";
inline constexpr const char* kCurrentCar = "Current_Car";
inline constexpr const char* kNextCarToUnlock = "Next_Car_To_Unlock";
inline constexpr const char* kFirstRunDone = "Upgrades_FirstRunDone";
inline constexpr const char* kResetUpgradeData = "ResetUpgradeData";
// Written by the game manager; read here directly.
inline constexpr const char* kLevelNumber = "levelNumber";
}  // namespace progression_keys

// `value` moved into [0, count - 1] (0 for an empty table), with a logged warning naming `what`
// when it had to move. Stored indexes go through this before they index a table.
int ClampStoredIndex(int value, int count, std::string_view what);
