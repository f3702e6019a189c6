// The SQLite preference store: one table of (key, kind, value) in a file of its own.
//
// Durability: the database runs in WAL mode with synchronous=FULL, so every Save is one
// transaction whose WAL frames are fsync'ed before COMMIT returns. A process killed at any
// instant leaves either the whole transaction or none of it (SQLite rolls back an incomplete WAL
// tail on the next open); README.md says what this means on power loss.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/prefs/prefs_backend.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Marks the file as ours so that another program's database is never read as preferences.
constexpr int kApplicationId = 0x43524553;  // "CRES"
constexpr int kSchemaVersion = 1;
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

struct OpenFailure {
  std::string reason;
  bool busy = false;  // locked by another process: not the file's fault, never moved aside
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
  ~Statement() { sqlite3_finalize(m_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& o) noexcept : m_stmt(o.m_stmt) { o.m_stmt = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(m_stmt, o.m_stmt);
    return *this;
  }
  sqlite3_stmt* get() const { return m_stmt; }
  explicit operator bool() const { return m_stmt != nullptr; }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Runs a statement that returns at most one text row; nullopt-like empty string on no row.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
  Statement st(db, sql);
  if (!st) return sqlite3_errcode(db) == SQLITE_OK ? SQLITE_ERROR : sqlite3_extended_errcode(db);
  int rc = sqlite3_step(st.get());
  out.clear();
  if (rc == SQLITE_ROW) {
    if (const unsigned char* t = sqlite3_column_text(st.get(), 0)) out = reinterpret_cast<const char*>(t);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string msg = sqlite3_errstr(rc);
  if (db && sqlite3_errcode(db) != SQLITE_OK) {
    const char* detail = sqlite3_errmsg(db);
    if (detail && msg != detail) msg += std::string(": ") + detail;
  }
  return msg;
}

class SqlitePrefsBackend final : public PrefsBackend {
 public:
  explicit SqlitePrefsBackend(std::string path) : m_path(std::move(path)) {}
  ~SqlitePrefsBackend() override { Close(); }

  // Opens and validates the file, reading every row; the rows are handed out by LoadAll.
  std::optional<OpenFailure> Open() {
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);

    // Only reads until the file is known to be ours: another program's database is moved
    // aside exactly as it was.
    std::string text;
    if ((rc = QueryText(m_db, "PRAGMA quick_check", text)) != SQLITE_OK) return Fail(rc);
    if (text != "ok") return OpenFailure{"integrity check failed: " + text};
    if (auto failure = CheckSchema()) return failure;

    if ((rc = QueryText(m_db, "PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return Fail(rc);
    if (text != "wal") return OpenFailure{"could not switch to WAL journal (got '" + text + "')"};
    if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
    if (auto failure = ReadRows()) return failure;
    m_upsert = Statement(m_db,
                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    m_delete = Statement(m_db, "DELETE FROM prefs WHERE key = ?1");
    m_clear = Statement(m_db, "DELETE FROM prefs");
    if (!m_upsert || !m_delete || !m_clear) return Fail(sqlite3_extended_errcode(m_db));
    return std::nullopt;
  }

  void Close() {
    m_upsert = Statement();
    m_delete = Statement();
    m_clear = Statement();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
  }

  std::map<std::string, PrefValue> LoadAll() override { return std::move(m_loaded); }

  bool Commit(bool clearFirst, const std::vector<PrefChange>& changes) override {
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = !clearFirst || Run(m_clear.get());
    for (size_t i = 0; ok && i < changes.size(); ++i) ok = Apply(changes[i]);
    if (ok && Exec("COMMIT")) return true;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }

  std::string Describe() const override { return m_path; }

 private:
  std::optional<OpenFailure> Fail(int rc) {
    return OpenFailure{ErrorText(m_db, rc), IsBusy(rc)};
  }

  std::optional<OpenFailure> CheckSchema() {
    std::string appId, version, tables, table;
    int rc;
    if ((rc = QueryText(m_db, "PRAGMA application_id", appId)) != SQLITE_OK) return Fail(rc);
    if ((rc = QueryText(m_db, "PRAGMA user_version", version)) != SQLITE_OK) return Fail(rc);
    if ((rc = QueryText(m_db, "SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_OK) return Fail(rc);
    if (appId == "0" && tables == "0") return CreateSchema();
    if (appId != std::to_string(kApplicationId))
      return OpenFailure{"not a preference store (application id " + appId + ")"};
    if (version != std::to_string(kSchemaVersion))
      return OpenFailure{"unknown preference store version " + version};
    if ((rc = QueryText(m_db,
                        "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
                        table)) != SQLITE_OK)
      return Fail(rc);
    if (table != "key,kind,value") return OpenFailure{"preference table has the wrong columns (" + table + ")"};
    return std::nullopt;
  }

  std::optional<OpenFailure> CreateSchema() {
    const std::string sql = "BEGIN IMMEDIATE;"
                            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
                            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
                            "COMMIT;";
    int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      auto failure = Fail(rc);
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
      return failure;
    }
    return std::nullopt;
  }

  // A row the game cannot use (a kind it does not know, an int that does not fit) is skipped
  // with a warning; the rest of the store is still good.
  std::optional<OpenFailure> ReadRows() {
    Statement st(m_db, "SELECT key, kind, value FROM prefs");
    if (!st) return Fail(sqlite3_extended_errcode(m_db));
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      sqlite3_stmt* s = st.get();
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)), static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      const int kind = sqlite3_column_int(s, 1);
      const int type = sqlite3_column_type(s, 2);
      if (kind == kInt && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v >= INT32_MIN && v <= INT32_MAX) {
          m_loaded[key] = static_cast<int>(v);
          continue;
        }
      } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        m_loaded[key] = static_cast<float>(sqlite3_column_double(s, 2));
        continue;
      } else if (kind == kFloat && type == SQLITE_NULL) {
        m_loaded[key] = std::numeric_limits<float>::quiet_NaN();  // SQLite stores a NaN as NULL
        continue;
      } else if (kind == kString && type == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
        m_loaded[key] = std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 2)));
        continue;
      }
      Log::Warning("Preferences: ignoring unreadable value of key \"" + key + "\" in " + m_path);
    }
    if (rc != SQLITE_DONE) return Fail(rc);
    return std::nullopt;
  }

  bool Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  bool Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
  }

  bool Apply(const PrefChange& change) {
    sqlite3_stmt* st = change.value ? m_upsert.get() : m_delete.get();
    sqlite3_bind_text(st, 1, change.key.data(), static_cast<int>(change.key.size()), SQLITE_TRANSIENT);
    if (change.value) {
      if (const int* i = std::get_if<int>(&*change.value)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&*change.value)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, static_cast<double>(*f));
      } else {
        const std::string& s = std::get<std::string>(*change.value);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    return Run(st);
  }

  std::string m_path;
  sqlite3* m_db = nullptr;
  Statement m_upsert, m_delete, m_clear;
  std::map<std::string, PrefValue> m_loaded;
};

// Used for the rest of the run when no file can be opened at all.
class UnavailableFileBackend final : public MemoryPrefsBackend {
 public:
  explicit UnavailableFileBackend(std::string path) : m_path(std::move(path)) {}
  std::string Describe() const override { return "memory (" + m_path + " unavailable)"; }

 private:
  std::string m_path;
};

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Moves the store and its WAL and shared-memory companions aside (a stale WAL left next to a
// fresh database would be replayed into it). Returns the new name of the store, or "" on failure.
std::string MoveAside(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return "";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
  }
  return target;
}

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  auto backend = std::make_unique<SqlitePrefsBackend>(path);
  auto failure = backend->Open();
  if (!failure) return backend;
  backend->Close();
  if (failure->busy) {
    Log::Error("Preferences: " + path + " is in use by another process (" + failure->reason +
               "); progress is kept in memory for this run");
    return std::make_unique<UnavailableFileBackend>(path);
  }

  const std::string aside = MoveAside(path);
  if (aside.empty()) {
    Log::Error("Preferences: " + path + " is not a valid store (" + failure->reason +
               ") and cannot be moved aside; progress is kept in memory for this run");
    return std::make_unique<UnavailableFileBackend>(path);
  }
  Log::Error("Preferences: " + path + " is not a valid store (" + failure->reason + "); moved it to " + aside +
             " and started a fresh store");
  backend = std::make_unique<SqlitePrefsBackend>(path);
  failure = backend->Open();
  if (!failure) return backend;
  Log::Error("Preferences: cannot create a store at " + path + " (" + failure->reason +
             "); progress is kept in memory for this run");
  return std::make_unique<UnavailableFileBackend>(path);
}

}  // namespace engine
