#pragma once
// The publisher services layer: set up once at boot, then fed with progression events and
// analytics events. Every event is appended to a local analytics log (an SQLite table in its own
// file next to the preference store) and to an in-memory sink that tests read. A log that cannot
// be opened or written is reported once and then ignored; the game never notices.
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace MGP {

using Value = std::variant<int, double, bool, std::string>;
using Params = std::map<std::string, Value>;

struct Event {
  double time = 0;           // seconds since the Unix epoch
  std::string kind;          // "progression" or "analytics"
  std::string name;          // "levelUp", "missionStarted", ..., or the analytics event name
  std::optional<int> value;  // the level or mission id where the call takes one
  Params params;
  int targetSet = 0;      // analytics only
  bool timed = false;     // analytics only
  bool internal = false;  // analytics only
};

// Parameters as compact JSON with keys in order ({"carIndex":2}).
std::string ParamsToJson(const Params& params);

}  // namespace MGP

class MGPCore {
 public:
  // Opens the analytics log. Runs once; later calls do nothing and return false.
  static bool Setup();
  static bool isSetUp();
  // Where the log goes (call before Setup): a file path, or "" for no file (memory sink only).
  // By default the file is analytics.sqlite3 beside the preference store.
  static void SetLogPath(const std::string& path);
  static const std::string& logPath();
  // Every event since the last ClearMemorySink, in order.
  static const std::vector<MGP::Event>& memorySink();
  static void ClearMemorySink();
  // Closes the log and forgets the setup (tests, and the end of the program).
  static void Shutdown();
  static void Record(MGP::Event event);
};

class MGPGameProgression {
 public:
  static void LevelUp(int level, const MGP::Params& params);
  static void MissionStarted(int missionId, const MGP::Params& params);
  static void MissionFailed(const MGP::Params& params);
  static void MissionComplete(const MGP::Params& params);
};

class MGPAnalytics {
 public:
  static void LogEvent(int targetSet, const std::string& name, const MGP::Params& params, bool timed, bool internal);
};
