// The SQLite preference store: one table of (key, kind, value) in a file of its own.
//
// Durability: the database runs in WAL mode with synchronous=FULL, so every commit is one
// transaction whose WAL frames are fsync'ed before COMMIT returns. A process killed at any
// instant leaves either the whole transaction or none of it (SQLite rolls back an incomplete WAL
// tail on the next open); README.md says what this means on power loss.
//
// Trouble: only a damaged file (SQLite reports it corrupt or not a database, the integrity check
// fails, or the file belongs to another program) is moved aside. A full disk, a disk error, a
// read-only folder or a file locked by another program keeps the file as it is: whatever can be
// read is loaded, changes stay in memory, and every later commit tries the file again.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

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

// Why a store could not be used as it is.
enum class Trouble {
  None,
  Damaged,     // moved aside; the only kind that is
  Busy,        // another program holds a lock
  Unwritable,  // read-only folder or file, no permission
  Full,        // no space left
  DiskError,   // I/O error
  Newer,       // written by a newer version of the game
  SecondCopy,  // another copy of the game has the store open
};

Trouble Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK: return Trouble::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Trouble::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Trouble::Busy;
    case SQLITE_FULL: return Trouble::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return Trouble::Unwritable;
    default: return Trouble::DiskError;
  }
}

// What the player is told, in their words.
std::string NoticeFor(Trouble t, bool progressLoaded) {
  const std::string earlier = progressLoaded ? " Your earlier progress is loaded." : "";
  switch (t) {
    case Trouble::None: return "";
    case Trouble::Damaged: return "Your save file was damaged and has been set aside; a new one was started.";
    case Trouble::Busy:
      return "Another program is using the save file. Keep playing: the game saves as soon as it is free." + earlier;
    case Trouble::Unwritable:
      return "The save folder cannot be written, so progress made now will not be kept." + earlier;
    case Trouble::Full:
      return "The disk is full, so your progress could not be saved. Keep playing: the game tries again." + earlier;
    case Trouble::DiskError:
      return "A disk error stopped the game from saving. Keep playing: the game tries again." + earlier;
    case Trouble::Newer:
      return "Your save file is from a newer version of the game; it is left untouched and progress made now "
             "will not be kept.";
    case Trouble::SecondCopy:
      return "Another copy of Crestrun is already running with this save, so progress made in this copy will not "
             "be kept." +
             earlier;
  }
  return "";
}

struct OpenFailure {
  std::string reason;
  Trouble trouble = Trouble::Damaged;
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

// Runs a statement that returns at most one text row; an empty string on no row.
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

// "file:" URI of a path, for the read-only fallbacks.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : fs::absolute(path).string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e) {
      static const char* hex = "0123456789ABCDEF";
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri + "?" + query;
}

// The lock that tells a second copy of the game that the store is taken. An advisory flock on
// the store file itself: it goes away with the process, however that ends.
class CopyLock {
 public:
  CopyLock() = default;
  CopyLock(const CopyLock&) = delete;
  CopyLock& operator=(const CopyLock&) = delete;
  ~CopyLock() { Release(); }
  // False only when another process holds it; a file that cannot be opened is no second copy.
  // Never called again while a connection to the file is open: closing a descriptor of the file
  // would drop SQLite's own locks on it.
  bool Take(const std::string& path) {
    Release();
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) return true;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return true;
    const bool taken = errno == EWOULDBLOCK;
    Release();
    return !taken;
  }
  void Release() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

class SqlitePrefsBackend final : public PrefsBackend {
 public:
  explicit SqlitePrefsBackend(std::string path) : m_path(std::move(path)) {}
  ~SqlitePrefsBackend() override { Close(); }

  // Opens and validates the file for reading and writing, reading every row (LoadAll hands them
  // out). A store with no schema yet is created.
  std::optional<OpenFailure> Open() { return OpenAs(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr, true); }

  // Reads what the file holds without writing anything (not even the WAL index when the folder
  // is read-only). The backend then refuses commits until a later one manages to Open().
  std::optional<OpenFailure> OpenReadOnly() {
    auto failure = OpenAs(SQLITE_OPEN_READONLY, nullptr, false);
    if (failure && failure->trouble != Trouble::Damaged && failure->trouble != Trouble::Newer)
      failure = OpenAs(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, FileUri(m_path, "immutable=1").c_str(), false);
    Close();
    return failure;
  }

  void Close() {
    m_upsert = Statement();
    m_delete = Statement();
    m_clear = Statement();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_writable = false;
  }

  // A store that could not be used as it is: `trouble` says why and stays until a commit works.
  void SetTrouble(Trouble trouble, bool progressLoaded, bool retry) {
    m_trouble = trouble;
    m_progressLoaded = progressLoaded;
    m_retry = retry;
  }
  void TakeLock(std::unique_ptr<CopyLock> lock) { m_lock = std::move(lock); }

  std::map<std::string, PrefValue> LoadAll() override { return std::move(m_loaded); }

  bool Commit(bool clearFirst, const std::vector<PrefChange>& changes) override {
    if (!m_writable && !Reopen()) return false;
    int rc = SQLITE_OK;
    if ((rc = Exec("BEGIN IMMEDIATE")) == SQLITE_OK) {
      if (clearFirst) rc = Run(m_clear.get());
      for (size_t i = 0; rc == SQLITE_OK && i < changes.size(); ++i) rc = Apply(changes[i]);
      if (rc == SQLITE_OK) rc = Exec("COMMIT");
      if (rc == SQLITE_OK) {
        Recovered();
        return true;
      }
      sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Failed(Classify(rc), ErrorText(m_db, rc));
    // A connection that hit a disk error may hold a stale view; the next commit starts afresh.
    if (Classify(rc) == Trouble::DiskError) Close();
    return false;
  }

  std::string Describe() const override { return m_path; }
  std::string Notice() const override { return NoticeFor(m_trouble, m_progressLoaded); }

 private:
  std::optional<OpenFailure> Fail(int rc) { return OpenFailure{ErrorText(m_db, rc), Classify(rc)}; }

  std::optional<OpenFailure> OpenAs(int flags, const char* uri, bool write) {
    Close();
    m_loaded.clear();
    int rc = sqlite3_open_v2(uri ? uri : m_path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) return Fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    // Never wait for a lock: a save that cannot take it now keeps its changes for the next try,
    // and the frame goes on.
    sqlite3_busy_timeout(m_db, 0);

    // Only reads until the file is known to be ours: another program's database is moved
    // aside exactly as it was.
    std::string text;
    if ((rc = QueryText(m_db, "PRAGMA quick_check", text)) != SQLITE_OK) return Fail(rc);
    if (text != "ok") return OpenFailure{"integrity check failed: " + text, Trouble::Damaged};
    if (auto failure = CheckSchema(write)) return failure;
    if (write) {
      if ((rc = QueryText(m_db, "PRAGMA journal_mode=WAL", text)) != SQLITE_OK) return Fail(rc);
      if (text != "wal") return OpenFailure{"could not switch to WAL journal (got '" + text + "')", Trouble::DiskError};
      if ((rc = sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc);
    }
    if (m_hasTable)
      if (auto failure = ReadRows()) return failure;
    if (!write) return std::nullopt;
    m_upsert = Statement(m_db,
                         "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                         "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    m_delete = Statement(m_db, "DELETE FROM prefs WHERE key = ?1");
    m_clear = Statement(m_db, "DELETE FROM prefs");
    if (!m_upsert || !m_delete || !m_clear) return Fail(sqlite3_extended_errcode(m_db));
    m_writable = true;
    return std::nullopt;
  }

  std::optional<OpenFailure> CheckSchema(bool write) {
    std::string appId, version, tables, table;
    int rc;
    if ((rc = QueryText(m_db, "PRAGMA application_id", appId)) != SQLITE_OK) return Fail(rc);
    if ((rc = QueryText(m_db, "PRAGMA user_version", version)) != SQLITE_OK) return Fail(rc);
    if ((rc = QueryText(m_db, "SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_OK) return Fail(rc);
    m_hasTable = true;
    if (appId == "0" && tables == "0") {
      m_hasTable = write;
      return write ? CreateSchema() : std::nullopt;
    }
    if (appId != std::to_string(kApplicationId))
      return OpenFailure{"not a preference store (application id " + appId + ")", Trouble::Damaged};
    if (version != std::to_string(kSchemaVersion))
      return OpenFailure{"preference store version " + version + " is newer than this game's", Trouble::Newer};
    if ((rc = QueryText(
             m_db, "SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_table_info('prefs') ORDER BY cid)",
             table)) != SQLITE_OK)
      return Fail(rc);
    if (table != "key,kind,value")
      return OpenFailure{"preference table has the wrong columns (" + table + ")", Trouble::Damaged};
    return std::nullopt;
  }

  std::optional<OpenFailure> CreateSchema() {
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version=" +
        std::to_string(kSchemaVersion) +
        ";"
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
      std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s, 0)));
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

  // A later commit tries the file again, for the kinds of trouble that go away by themselves.
  bool Reopen() {
    if (!m_retry) return false;
    auto failure = OpenAs(SQLITE_OPEN_READWRITE, nullptr, true);
    m_loaded.clear();  // what this run holds in memory is newer than the file
    if (!failure) return true;
    Close();
    if (failure->trouble == Trouble::Damaged || failure->trouble == Trouble::Newer) m_retry = false;
    Failed(failure->trouble, failure->reason);
    return false;
  }

  void Failed(Trouble trouble, const std::string& reason) {
    if (trouble == m_trouble && m_loggedTrouble) return;  // said once per spell of trouble
    m_trouble = trouble;
    m_loggedTrouble = true;
    Log::Error("Preferences: cannot save to " + m_path + " (" + reason + "); changes are kept in memory. " +
               NoticeFor(trouble, m_progressLoaded));
  }

  void Recovered() {
    if (m_trouble != Trouble::None && m_trouble != Trouble::Damaged)
      Log::Info("Preferences: saving to " + m_path + " works again");
    m_trouble = Trouble::None;
    m_loggedTrouble = false;
  }

  int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

  int Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int Apply(const PrefChange& change) {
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
  bool m_writable = false;
  bool m_hasTable = false;
  Statement m_upsert, m_delete, m_clear;
  std::map<std::string, PrefValue> m_loaded;
  Trouble m_trouble = Trouble::None;
  bool m_loggedTrouble = false;
  bool m_progressLoaded = false;
  bool m_retry = false;
  std::unique_ptr<CopyLock> m_lock;
};

// Used for the rest of the run when no file can be opened at all.
class UnavailableFileBackend final : public MemoryPrefsBackend {
 public:
  UnavailableFileBackend(std::string path, Trouble trouble) : m_path(std::move(path)), m_trouble(trouble) {}
  std::string Describe() const override { return "memory (" + m_path + " unavailable)"; }
  std::string Notice() const override { return NoticeFor(m_trouble, false); }
  // Held for this run only: a save is never reported as kept.
  bool Commit(bool clearFirst, const std::vector<PrefChange>& changes) override {
    MemoryPrefsBackend::Commit(clearFirst, changes);
    return false;
  }

 private:
  std::string m_path;
  Trouble m_trouble;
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
  for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n)
    target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return "";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (fs::exists(path + suffix, ignored)) fs::rename(path + suffix, target + suffix, ignored);
  }
  return target;
}

// The store as it is, for reading only; `retry` when later commits should try to write again.
std::unique_ptr<PrefsBackend> KeepAsItIs(const std::string& path, Trouble trouble, const std::string& reason,
                                         std::unique_ptr<CopyLock> lock, bool retry) {
  auto backend = std::make_unique<SqlitePrefsBackend>(path);
  const auto readFailure =
      trouble == Trouble::Newer ? std::optional<OpenFailure>(OpenFailure{reason, trouble}) : backend->OpenReadOnly();
  const bool loaded = !readFailure;
  backend->SetTrouble(trouble, loaded, retry);
  backend->TakeLock(std::move(lock));
  Log::Error("Preferences: " + path + " cannot be written (" + reason + ")" +
             (loaded                        ? "; its progress is loaded"
              : readFailure->reason.empty() ? ""
                                            : "; nor read (" + readFailure->reason + ")") +
             " and changes are kept in memory. " + backend->Notice());
  return backend;
}

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path) {
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  auto lock = std::make_unique<CopyLock>();
  if (!lock->Take(path))
    return KeepAsItIs(path, Trouble::SecondCopy, "another copy of the game has it open", nullptr, false);

  auto backend = std::make_unique<SqlitePrefsBackend>(path);
  auto failure = backend->Open();
  if (!failure) {
    // A store created just now had no file to lock before.
    if (!lock->held() && !lock->Take(path))
      return KeepAsItIs(path, Trouble::SecondCopy, "another copy of the game has it open", nullptr, false);
    backend->TakeLock(std::move(lock));
    return backend;
  }
  backend->Close();
  if (failure->trouble != Trouble::Damaged) {
    if (fs::is_directory(path, ec)) {
      Log::Error("Preferences: " + path +
                 " is a folder, not a store; it is left as it is and progress is kept in "
                 "memory for this run");
      return std::make_unique<UnavailableFileBackend>(path, Trouble::Unwritable);
    }
    return KeepAsItIs(path, failure->trouble, failure->reason, std::move(lock), failure->trouble != Trouble::Newer);
  }

  lock->Release();
  const std::string aside = MoveAside(path);
  if (aside.empty()) {
    Log::Error("Preferences: " + path + " is not a valid store (" + failure->reason +
               ") and cannot be moved aside; progress is kept in memory for this run");
    return std::make_unique<UnavailableFileBackend>(path, Trouble::Unwritable);
  }
  Log::Error("Preferences: " + path + " is not a valid store (" + failure->reason + "); moved it to " + aside +
             " and started a fresh store");
  backend = std::make_unique<SqlitePrefsBackend>(path);
  failure = backend->Open();
  if (!failure) {
    lock->Take(path);
    backend->TakeLock(std::move(lock));
    backend->SetTrouble(Trouble::Damaged, false, false);
    return backend;
  }
  Log::Error("Preferences: cannot create a store at " + path + " (" + failure->reason +
             "); progress is kept in memory for this run");
  return std::make_unique<UnavailableFileBackend>(path, Trouble::Unwritable);
}

}  // namespace engine
