/*
 * Judges saved progress by reading preference stores and comparing their numbers with the shipped
 * price and reward tables. ReadStore turns a store into a Snapshot, LoadEconomy supplies the
 * tables, CheckState looks at one Snapshot and CheckStep at the change between two. RunGame runs
 * the executable on a store in a child process and can kill it part-way, while CopyStore
 * duplicates a store with its companion files. Both checks return a list of break kinds without
 * repeats, and an empty list means that nothing was found.
 */
#include "tests/app/progress_check.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/core/log.h"
#include "game/content/levels/level_scenes.h"
#include "game/progression/upgrade_data.h"

namespace fs = std::filesystem;

namespace progress_check {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Guards the std::stoi calls below, which throw on text without a number. The cast to unsigned
// char matters because isdigit is undefined for negative char values.
bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "Car_3_Upgrade_Engine" -> {3, 0}; nullopt for any other key.
std::optional<std::pair<int, int>> TierKey(const std::string& key) {
  // The order engine, suspension, steering is also the index into Economy::tierCost and
  // carMinTier, so all three must change together.
  static const char* const kSuffix[3] = {"_Upgrade_Engine", "_Upgrade_Suspension", "_Upgrade_Steering"};
  if (!StartsWith(key, "Car_")) return std::nullopt;
  for (int type = 0; type < 3; ++type) {
    if (!EndsWith(key, kSuffix[type])) continue;
    // "Car_3_Upgrade_Engine" has 20 characters; less 4 for the prefix and 15 for the suffix leaves
    // one, "3". In "Car_Upgrade_Engine" prefix and suffix share an underscore, the count wraps
    // round, and the rest of the key fails the digit test.
    const std::string number = key.substr(4, key.size() - 4 - std::string(kSuffix[type]).size());
    if (!AllDigits(number)) return std::nullopt;
    return std::make_pair(std::stoi(number), type);
  }
  return std::nullopt;
}

std::optional<int> PurchasedKey(const std::string& key) {
  if (!StartsWith(key, "Car_") || !EndsWith(key, "_Purchased")) return std::nullopt;
  // 10 is the length of "_Purchased": "Car_12_Purchased" leaves 16 - 14 = 2 characters, "12".
  const std::string number = key.substr(4, key.size() - 4 - 10);
  if (!AllDigits(number)) return std::nullopt;
  return std::stoi(number);
}

int IntOf(const std::map<std::string, engine::PrefValue>& values, const std::string& key, int fallback) {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  // A value stored under another type counts as absent and gives the fallback too.
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

void Add(std::vector<std::string>& breaks, const char* kind) {
  if (std::find(breaks.begin(), breaks.end(), kind) == breaks.end()) breaks.emplace_back(kind);
}

}  // namespace

// Written out by hand, so a kind added to the header has to be added here as well.
std::vector<std::string> AllKinds() {
  return {kStoreDoesNotOpen,     kLevelOutOfStep,       kLevelWentBack,
          kRewardWithoutAdvance, kAdvanceWithoutReward, kPaidForNothing,
          kFreePurchase,         kUnownedCar,           kTornSave};
}

int Economy::FinishReward(int levelNumber) const {
  if (levelNumber >= 0 && levelNumber < static_cast<int>(finish.size()))
    return finish[static_cast<size_t>(levelNumber)];
  // With the default step, level 20 beyond the table pays 88 + 20 x 8 = 248.
  return baseReward + levelNumber * rewardStep;
}

std::optional<int> Economy::PickupPay(int levelNumber) const {
  if (levelNumber >= 0 && levelNumber < static_cast<int>(pickup.size()))
    return pickup[static_cast<size_t>(levelNumber)];
  return std::nullopt;
}

Economy LoadEconomy(const fs::path& assets) {
  Economy e;
  // Counted before the tables are read, so the level position can still be checked when the
  // upgrade data does not load.
  e.levelCount = static_cast<int>(content::levels::FindLevelFiles(assets / "levels").size());
  std::optional<UpgradeData> data = UpgradeData::LoadFile((assets / "data" / "UpgradeData.json").string());
  if (!data) return e;
  for (const LevelCashData& row : data->LevelsCashData()) {
    // Shipped rows pay a fixed amount per coin; a random part would make a coin's pay a range.
    e.pickup.push_back(row.MinRangePickup() == row.MaxRangePickup() ? row.CashOnPickup() : -1);
    e.finish.push_back(row.CashOnLevelFinish());
  }
  for (const EngineUpgrade& t : data->EngineUpgrades()) e.tierCost[0].push_back(t.UpgradeCost());
  for (const SuspensionUpgrade& t : data->SuspensionUpgrades()) e.tierCost[1].push_back(t.UpgradeCost());
  for (const SteeringUpgrade& t : data->SteeringUpgrades()) e.tierCost[2].push_back(t.UpgradeCost());
  for (const CarData& c : data->CarsData()) {
    e.carPrice.push_back(c.UnlockCost());
    e.carMinTier.push_back({c.Min_Upgrade_Engine(), c.Min_Upgrade_Suspension(), c.Min_Upgrade_Steering()});
  }
  return e;
}

int Snapshot::Int(const std::string& key, int fallback) const { return IntOf(values, key, fallback); }

Snapshot ReadStore(const fs::path& file) {
  Snapshot s;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    s.error = "no store file";
    return s;
  }
  // The capture has to exist before the store is opened. The inner block destroys the backend
  // before the entries are read, so errors logged while closing count as well.
  engine::LogCapture log;
  {
    std::unique_ptr<engine::PrefsBackend> backend = engine::OpenSqlitePrefs(file.string());
    s.values = backend->LoadAll();
  }
  for (const engine::LogEntry& e : log.entries())
    if (e.level == engine::LogLevel::Error) s.error += (s.error.empty() ? "" : "; ") + e.message;
  s.opened = s.error.empty();
  return s;
}

std::vector<std::string> CheckState(const Snapshot& s, const Economy& economy) {
  std::vector<std::string> breaks;
  if (!s.opened) {
    Add(breaks, kStoreDoesNotOpen);
    return breaks;
  }
  const int number = s.Int("levelNumber", 1), index = s.Int("indexLevel", 0);
  // Numbers start at 1, positions at 0, and the list repeats: with 10 levels, number 23 belongs to
  // position 22 % 10 = 2. An empty list is skipped, which also avoids a modulo by zero.
  if (economy.levelCount > 0 && (number < 1 || index != (number - 1) % economy.levelCount))
    Add(breaks, kLevelOutOfStep);
  // Until the first run is marked done, the selected car need not be owned yet.
  if (s.Int("Upgrades_FirstRunDone", 0) != 0) {
    const int car = s.Int("Current_Car", 0);
    if (s.Int("Car_" + std::to_string(car) + "_Purchased", 0) == 0) Add(breaks, kUnownedCar);
  }
  return breaks;
}

std::vector<std::string> CheckStep(const Snapshot& before, const Snapshot& after, const Economy& economy) {
  std::vector<std::string> breaks;
  if (!before.opened || !after.opened) return breaks;  // CheckState reports those
  const int levelBefore = before.Int("levelNumber", 1), levelAfter = after.Int("levelNumber", 1);
  if (levelAfter < levelBefore) Add(breaks, kLevelWentBack);
  const bool advanced = levelAfter > levelBefore;
  // Widened first, because the difference of two ints can overflow an int.
  const long long wallet = static_cast<long long>(after.Int("Currency", 0)) - before.Int("Currency", 0);

  // What the step bought, and what that costs.
  long long spent = 0;
  bool bought = false, torn = false;
  std::vector<std::string> keys;
  // Keys of both stores are visited once, so a key that vanished during the step is compared too.
  for (const auto& [k, v] : after.values) keys.push_back(k);
  for (const auto& [k, v] : before.values)
    if (!after.values.count(k)) keys.push_back(k);
  for (const std::string& key : keys) {
    int was = before.Int(key, -1), now = after.Int(key, -1);
    if (was == now) continue;
    if (auto tier = TierKey(key)) {
      // A tier never stored is the car's starting tier.
      const auto car = static_cast<size_t>(tier->first);
      if (car < economy.carMinTier.size()) {
        if (!before.values.count(key)) was = economy.carMinTier[car][static_cast<size_t>(tier->second)];
        if (!after.values.count(key)) now = economy.carMinTier[car][static_cast<size_t>(tier->second)];
      }
      // Compared again because the starting tier may have been filled in: a car that starts at
      // tier 1 and has 1 stored for the first time bought nothing.
      if (was == now) continue;
      const std::vector<int>& costs = economy.tierCost[tier->second];
      // A purchase raises one tier by exactly one, at the price of the tier being left: 1 to 2
      // costs costs[1]. Other changes count as torn.
      if (now == was + 1 && was >= 0 && was < static_cast<int>(costs.size())) {
        spent += costs[static_cast<size_t>(was)];
        bought = true;
      } else {
        torn = true;
      }
    } else if (auto car = PurchasedKey(key)) {
      // Car 0 is given on the first run, free.
      if (was <= 0 && now == 1 && *car > 0 && *car < static_cast<int>(economy.carPrice.size())) {
        spent += economy.carPrice[static_cast<size_t>(*car)];
        bought = true;
      }
    }
  }

  // A purchase paid in full gives 0: a wallet change of -100 plus 100 spent.
  const long long gain = wallet + spent;  // money that came in during the step
  const long long reward = economy.FinishReward(levelBefore);
  // The reward belongs to the level just finished, hence levelBefore; the triple claim pays three
  // times as much. A reward of 96 accepts 96 or 288.
  const bool rewardPaid = gain == reward || gain == 3 * reward;
  if (advanced) {
    if (levelAfter != levelBefore + 1) Add(breaks, kLevelOutOfStep);
    if (!rewardPaid) Add(breaks, gain == 0 ? kAdvanceWithoutReward : kTornSave);
    if (bought) Add(breaks, kTornSave);  // a finish buys nothing
    return breaks;
  }
  const std::optional<int> coin = economy.PickupPay(levelBefore);
  if (bought) {
    if (wallet == 0)
      Add(breaks, kFreePurchase);
    else if (gain != 0)
      Add(breaks, kTornSave);
  } else if (wallet < 0) {
    Add(breaks, kPaidForNothing);
  } else if (wallet > 0 && rewardPaid && (!coin || *coin != wallet)) {
    Add(breaks, kRewardWithoutAdvance);
  } else if (wallet > 0 && coin && *coin >= 0 && wallet != *coin) {
    Add(breaks, kTornSave);
  }
  if (torn) Add(breaks, kTornSave);
  return breaks;
}

RunResult RunGame(const RunOptions& options) {
  RunResult result;
  std::vector<std::string> args = {options.exe.string(), "--headless", "--autoplay", "--prefs", options.store.string()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which must not change from here on; execv needs the
  // closing null.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string fault = std::to_string(options.killAfterCommit);
  const std::string assets = options.assets.string();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return result;
  if (child == 0) {
    setenv("CRESTRUN_ASSETS", assets.c_str(), 1);
    setenv("CRESTRUN_LOG_QUIET", "1", 1);
    if (options.killAfterCommit > 0)
      setenv("CRESTRUN_FAULT_KILL_AFTER_COMMIT", fault.c_str(), 1);
    else
      unsetenv("CRESTRUN_FAULT_KILL_AFTER_COMMIT");
    if (FILE* null = std::fopen("/dev/null", "w")) {
      dup2(fileno(null), STDOUT_FILENO);
      dup2(fileno(null), STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    // Reached only if execv fails; _exit skips the exit handlers and buffered output copied from
    // the parent.
    _exit(127);
  }
  if (options.killAfterMicros >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(options.killAfterMicros));
    // A child that has already ended stays unreaped until waitpid, so its pid cannot have been
    // reused and its own exit status is kept.
    kill(child, SIGKILL);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.status = status;
  result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.faultKilled = WIFEXITED(status) && WEXITSTATUS(status) == kFaultExitStatus;
  // Death by another signal leaves all three flags false; status still tells which it was.
  result.signalled = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return result;
}

void CopyStore(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    // SQLite keeps recent or unfinished transactions in these companions, so a leftover one must
    // not stay beside a different database. The target goes first, so the two paths must differ.
    fs::remove(to.string() + suffix, ec);
    const fs::path source = from.string() + suffix;
    if (fs::exists(source, ec)) fs::copy_file(source, to.string() + suffix, fs::copy_options::overwrite_existing, ec);
  }
}

}  // namespace progress_check
