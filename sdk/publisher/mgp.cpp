/*
 * Records game events in an SQLite table and in a list in memory. The progression and analytics
 * calls stamp an event with the current time and pass it to Record, which writes the row first and
 * then keeps the event in memory. One shared Sdk object holds the connection, the prepared insert
 * and the list. Setup must run before rows can reach the file, while the list fills even without
 * it.
 */
#include "sdk/publisher/mgp.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace MGP {

// Starting from an empty object makes empty params give {} instead of null. The visit stores each
// value as its own JSON type, so a bool stays true or false. Key order comes from the sorted map.
std::string ParamsToJson(const Params& params) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : params) std::visit([&, &k = key](const auto& v) { j[k] = v; }, value);
  return j.dump();
}

}  // namespace MGP

namespace {

// Variables that are set but empty count as missing. With neither one usable the result is "",
// which makes Open leave the log without a file.
std::string DefaultLogPath() {
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".local" / "share";
  else
    return "";
  return (base / "crestrun" / "analytics.sqlite3").string();
}

struct Sdk {
  bool setUp = false;
  bool pathChosen = false;
  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
  bool failed = false;
  std::vector<MGP::Event> memory;

  // Only the first failure is logged until Shutdown clears the flag. Callers build the message
  // before this runs, so the SQLite error text is read while the connection is still open.
  void Fail(const std::string& what) {
    if (!failed) engine::Log::Error("Analytics log disabled: " + what);
    failed = true;
    Close();
  }
  void Close() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements. Nulling both pointers makes a second Close harmless.
    if (insert) sqlite3_finalize(insert);
    insert = nullptr;
    if (db) sqlite3_close(db);
    db = nullptr;
  }
  void Open() {
    if (path.empty()) return;
    std::error_code ec;
    // The error code is ignored here, as a missing folder makes the open below fail and be
    // reported there.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      Fail("cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
      return;
    }
    // Waits up to 1000 ms for a lock held by another connection before giving up.
    sqlite3_busy_timeout(db, 1000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS events ("
        " id INTEGER PRIMARY KEY AUTOINCREMENT, time REAL NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL,"
        " value INTEGER, params TEXT NOT NULL, target_set INTEGER, timed INTEGER, internal INTEGER);";
    char* err = nullptr;
    if (sqlite3_exec(db, schema, nullptr, nullptr, &err) != SQLITE_OK) {
      // Copies the text before sqlite3_free releases it.
      std::string msg = err ? err : "unknown error";
      sqlite3_free(err);
      Fail(path + ": " + msg);
      return;
    }
    const char* sql =
        "INSERT INTO events (time, kind, name, value, params, target_set, timed, internal)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8);";
    if (sqlite3_prepare_v2(db, sql, -1, &insert, nullptr) != SQLITE_OK) Fail(path + ": " + sqlite3_errmsg(db));
  }
  void Write(const MGP::Event& e) {
    // Null before Setup, without a file and after a failure, so the row is skipped.
    if (!insert) return;
    std::string params = MGP::ParamsToJson(e.params);
    // The statement is reused for each row, and SQLite rejects new bindings on a stepped statement
    // until it is reset.
    sqlite3_reset(insert);
    sqlite3_bind_double(insert, 1, e.time);
    sqlite3_bind_text(insert, 2, e.kind.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, e.name.c_str(), -1, SQLITE_TRANSIENT);
    // Tells an event without a value (NULL) from one whose value is 0.
    if (e.value)
      sqlite3_bind_int(insert, 4, *e.value);
    else
      sqlite3_bind_null(insert, 4);
    sqlite3_bind_text(insert, 5, params.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 6, e.targetSet);
    sqlite3_bind_int(insert, 7, e.timed ? 1 : 0);
    sqlite3_bind_int(insert, 8, e.internal ? 1 : 0);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail(path + ": " + sqlite3_errmsg(db));
  }
};

Sdk& S() {
  static Sdk sdk;
  return sdk;
}

double Now() {
  using namespace std::chrono;
  return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

MGP::Event Progression(const char* name, std::optional<int> value, const MGP::Params& params) {
  MGP::Event e;
  e.time = Now();
  e.kind = "progression";
  e.name = name;
  e.value = value;
  e.params = params;
  return e;
}

}  // namespace

bool MGPCore::Setup() {
  Sdk& s = S();
  if (s.setUp) return false;
  // Set before opening, so a log that failed to open is not tried again until Shutdown.
  s.setUp = true;
  // The flag tells a path deliberately set to "" from one never set. Only the latter gets the
  // default.
  if (!s.pathChosen) s.path = DefaultLogPath();
  s.Open();
  return true;
}

bool MGPCore::isSetUp() { return S().setUp; }

void MGPCore::SetLogPath(const std::string& path) {
  S().path = path;
  S().pathChosen = true;
}

const std::string& MGPCore::logPath() { return S().path; }
const std::vector<MGP::Event>& MGPCore::memorySink() { return S().memory; }
void MGPCore::ClearMemorySink() { S().memory.clear(); }

void MGPCore::Shutdown() {
  Sdk& s = S();
  s.Close();
  s.setUp = false;
  // Clearing the flags and the path lets a later Setup start afresh, with the default path and
  // failure reporting restored.
  s.failed = false;
  s.pathChosen = false;
  s.path.clear();
  s.memory.clear();
}

void MGPCore::Record(MGP::Event event) {
  Sdk& s = S();
  // Must come before the move below, which empties the event. The list grows until ClearMemorySink
  // or Shutdown.
  s.Write(event);
  s.memory.push_back(std::move(event));
}

void MGPGameProgression::LevelUp(int level, const MGP::Params& params) {
  MGPCore::Record(Progression("levelUp", level, params));
}
void MGPGameProgression::MissionStarted(int missionId, const MGP::Params& params) {
  MGPCore::Record(Progression("missionStarted", missionId, params));
}
void MGPGameProgression::MissionFailed(const MGP::Params& params) {
  MGPCore::Record(Progression("missionFailed", std::nullopt, params));
}
void MGPGameProgression::MissionComplete(const MGP::Params& params) {
  MGPCore::Record(Progression("missionComplete", std::nullopt, params));
}

void MGPAnalytics::LogEvent(int targetSet, const std::string& name, const MGP::Params& params, bool timed,
                            bool internal) {
  MGP::Event e;
  e.time = Now();
  e.kind = "analytics";
  e.name = name;
  e.params = params;
  e.targetSet = targetSet;
  e.timed = timed;
  e.internal = internal;
  MGPCore::Record(std::move(e));
}
