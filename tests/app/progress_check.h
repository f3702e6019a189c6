#pragma once
// What "progress survived the crash" means, checked on the preference store a killed game left
// behind: the store opens; the level position and the level number agree with the level list;
// the level number never goes back; a level-finish reward is in the wallet exactly when its level
// has advanced; coins spent always bought the tier or car they paid for.
//
// Used by the fault-injection test (one kill after each commit of a level) and by
// crestrun_crash_table (kills at random moments), which share the runner below.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/preferences.h"

namespace progress_check {

// Kinds of break, as the table prints them.
inline constexpr const char* kStoreDoesNotOpen = "store does not open";
inline constexpr const char* kLevelOutOfStep = "level position and number out of step";
inline constexpr const char* kLevelWentBack = "level number went back";
inline constexpr const char* kRewardWithoutAdvance = "reward paid, level not advanced";
inline constexpr const char* kAdvanceWithoutReward = "level advanced, reward not paid";
inline constexpr const char* kPaidForNothing = "coins spent, nothing bought";
inline constexpr const char* kFreePurchase = "bought without paying";
inline constexpr const char* kUnownedCar = "selected car not owned";
inline constexpr const char* kTornSave = "other partial save";
std::vector<std::string> AllKinds();

// The prices and payouts the checks compare the wallet against, from the shipped tables.
struct Economy {
  int levelCount = 0;                          // entries of the level list
  std::vector<int> pickup;                     // by level number: what one coin pays
  std::vector<int> finish;                     // by level number: the finish reward before the triple claim
  std::vector<int> tierCost[3];                // engine, suspension, steering: price of leaving each tier
  std::vector<int> carPrice;                   // by car index
  std::vector<std::array<int, 3>> carMinTier;  // by car index: the tier a car starts with, by type
  // Levels past the cash table: base + level x step.
  int baseReward = 88, rewardStep = 8;
  int FinishReward(int levelNumber) const;
  std::optional<int> PickupPay(int levelNumber) const;  // nullopt past the table (rounded formula)
};
// Reads the progression tables under `assets` and counts the level files in assets/levels.
Economy LoadEconomy(const std::filesystem::path& assets);

struct Snapshot {
  bool opened = false;
  std::string error;  // why it did not open cleanly
  std::map<std::string, engine::PrefValue> values;
  int Int(const std::string& key, int fallback) const;
  bool operator==(const Snapshot& o) const { return opened == o.opened && values == o.values; }
};
// Opens the store at `file` with the game's own store code; `opened` is false when that logged an
// error (a store moved aside, a store it could not read).
Snapshot ReadStore(const std::filesystem::path& file);

// Breaks visible in one store.
std::vector<std::string> CheckState(const Snapshot& s, const Economy& economy);
// Breaks in the step from one committed store to the next: each step must be one whole player
// action (a coin, a level finish, a tier, a car) or bookkeeping that moves no money.
std::vector<std::string> CheckStep(const Snapshot& before, const Snapshot& after, const Economy& economy);

// One run of the game executable on a store.
struct RunOptions {
  std::filesystem::path exe;
  std::filesystem::path store;
  std::filesystem::path assets;
  std::vector<std::string> args;  // after --headless --autoplay --prefs STORE
  int killAfterCommit = 0;        // CRESTRUN_FAULT_KILL_AFTER_COMMIT; 0: off
  int killAfterMicros = -1;       // SIGKILL after this long; -1: never
};
struct RunResult {
  bool finished = false;     // exited by itself with status 0
  bool faultKilled = false;  // stopped by the fault switch
  bool signalled = false;    // killed by the runner's SIGKILL
  int status = 0;            // the raw wait status
  double seconds = 0.0;
};
RunResult RunGame(const RunOptions& options);

// Removes the store and its companions, then copies `from` (and its companions) to `to`.
void CopyStore(const std::filesystem::path& from, const std::filesystem::path& to);

// The exit status the fault switch ends the process with.
inline constexpr int kFaultExitStatus = engine::Preferences::kFaultKillExitStatus;

}  // namespace progress_check
