// The store on a bad day, one row per kind of trouble: what the player is told, whether the file
// is moved aside (only when it is really damaged), and that no valid progress is lost: what the
// file held is still loaded and still in the file, and saving works again once the trouble ends.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/log.h"
#include "prefs_test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;

// ---- an injected full disk: a VFS over the default one whose writes can be made to fail ------

struct FullDisk {
  // While set, the wrapped xWrite fails; reads, locks and syncs still reach the real file. It is
  // static because SQLite's callbacks are plain function pointers with no captures.
  static inline bool full = false;
  // Both this and `methods` have static storage, so a connection still open when Installed is
  // destroyed keeps valid pointers, and its next write goes through once `full` is false.
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_vfs* base = nullptr;

  // SQLite sees only `head`, which must stay the first member so that the cast between
  // sqlite3_file* and File* holds. `real` points into the same allocation, just past this struct,
  // so it is never freed on its own.
  struct File {
    sqlite3_file head;
    sqlite3_file* real;
  };
  // Filled by the first successful Open and then shared by the files opened through the wrapper;
  // iVersion 0 marks it as not filled yet.
  static inline sqlite3_io_methods methods{};

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // SQLite allocates szOsFile bytes per file. The wrapper takes the first sizeof(File) of them and
  // the default VFS builds its own file object in the rest.
  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    const int rc = base->xOpen(base, name, file->real, flags, outFlags);
    // A null pMethods tells SQLite that the open failed and that there is nothing to close.
    // Setting the address before Wrap fills the table is fine, since SQLite uses it only after
    // Open returns.
    file->head.pMethods = rc == SQLITE_OK ? &methods : nullptr;
    if (rc == SQLITE_OK && methods.iVersion == 0) Wrap(file->real->pMethods);
    return rc;
  }

  // Copies the real table, then replaces each entry that SQLite may call with a forwarder. A
  // forwarder looks up the real methods at each call, so files whose tables differ can share this
  // one. Without it, the real method would receive a File and read the wrapper's fields as its
  // own.
  static void Wrap(const sqlite3_io_methods* m) {
    methods = *m;
    methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
      return Real(f)->pMethods->xRead(Real(f), b, n, o);
    };
    // SQLITE_FULL is returned before anything is written, so the real file keeps its bytes.
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); };
    methods.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
    methods.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
      return Real(f)->pMethods->xFileControl(Real(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); };
    methods.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), p, s, e, out);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
      return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
    // Version 3 adds xFetch and xUnfetch, which have no forwarder here. Capping the version at 2
    // keeps SQLite from calling the copied pointers with a wrapped file.
    methods.iVersion = std::min(m->iVersion, 2);
  }

  // Makes the wrapper the default VFS while it lives.
  struct Installed {
    // Starts from a copy of the default VFS, so path handling, deletion, randomness and time work
    // as before; only the name, the file size and xOpen differ. Connections opened earlier keep
    // the VFS they were opened with.
    Installed() {
      base = sqlite3_vfs_find(nullptr);
      vfs = *base;
      vfs.zName = "crestrun-full-disk";
      // Room for the wrapper plus the real file object behind it. With only base->szOsFile, the
      // default VFS would write past the end of the allocation.
      vfs.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
      vfs.xOpen = &FullDisk::Open;
      // The copied link belongs to the base VFS's place in SQLite's list, not to this entry.
      vfs.pNext = nullptr;
      sqlite3_vfs_register(&vfs, 1);
    }
    // Clears the fault first, so that connections still using the wrapper can write again, then
    // makes the base VFS the default for later opens.
    ~Installed() {
      full = false;
      sqlite3_vfs_unregister(&vfs);
      sqlite3_vfs_register(base, 1);
    }
  };
};

// ---- another process holding the store --------------------------------------------------------

// Runs `hold` in a child that keeps what it opened until the returned object goes away.
class OtherProcess {
 public:
  // Two pipes set the order: the child writes to `ready` once `hold` has run, and the constructor
  // blocks until then, so the caller never races with the child. The child then sleeps on
  // `release` until the destructor closes the parent's end.
  explicit OtherProcess(std::function<void()> hold) {
    int ready[2], release[2];
    // With no pipes m_pid stays -1 and the destructor has nothing to end.
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      engine::Log::SetConsoleEnabled(false);
      close(ready[0]);
      // The child must drop its own copy of the write end. Otherwise its read on `release` would
      // never see end of file and the parent would wait in the destructor for good.
      close(release[1]);
      hold();
      char c = 1;
      (void)!write(ready[1], &c, 1);
      (void)!read(release[0], &c, 1);  // returns when the parent closes its end
      // _exit leaves without running the test framework's exit work a second time in the copy of
      // the process. Locks the child holds go away with it.
      _exit(0);
    }
    // Without this close the parent would hold a write end itself, and its read would hang if the
    // child died before reporting.
    close(ready[1]);
    close(release[0]);
    char c = 0;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    m_release = release[1];
  }
  // Closing the pipe wakes the child, and waitpid returns only once it has exited. A row can
  // therefore count on the lock being gone as soon as the object is destroyed.
  ~OtherProcess() {
    if (m_pid <= 0) return;
    close(m_release);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }

 private:
  pid_t m_pid = -1;
  int m_release = -1;
};

// sqlite3_open creates the file when there is none, which the foreign_database row relies on. The
// connection is closed before returning, so it holds no lock when the game opens the store.
void Sql(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Binary mode keeps every byte as it is on disk. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The progress every row starts from (except the ones that are not a store at all).
void MakeProgress(const std::string& path) {
  Preferences::UseFile(path);
  Preferences::SetInt("Currency", 540);
  Preferences::SetInt("levelNumber", 7);
  ASSERT_TRUE(Preferences::Save());
  // Leaves the file before a row damages, locks or edits it.
  Preferences::UseMemory();
}

// What a row does to the store before the game opens it; the returned object (if any) keeps the
// trouble going until the row says it is over.
using Trouble = std::function<std::shared_ptr<void>(const fs::path& dir, const std::string& path)>;

struct BadStoreCase {
  const char* name;
  Trouble make;
  const char* notice;     // what the player is told ("" for nothing)
  bool movedAside;        // a damaged file: moved aside, a fresh store opens
  bool progressLoaded;    // the valid progress in the file is loaded
  bool saves;             // a save works while the trouble lasts
  bool recovers;          // saving works again once the trouble is over
  bool asPlayer = false;  // needs an ordinary user (folder permissions)
};

class BadStoreTest : public prefs_test::PrefsTest, public ::testing::WithParamInterface<BadStoreCase> {
 protected:
  void Run(const BadStoreCase& c, const fs::path& dir, const std::string& path, std::shared_ptr<void>& trouble) {
    const bool hadFile = fs::is_regular_file(path);
    // Taken before the store is opened, so that the later comparison also catches changes made by
    // opening alone.
    const std::string before = hadFile ? ReadBytes(path) : "";

    const auto opened = std::chrono::steady_clock::now();
    Preferences::UseFile(path);
    // The fallbacks 0 and 1 differ from the saved 540 and 7, so a load that silently failed cannot
    // pass for a good one.
    EXPECT_EQ(Preferences::GetInt("Currency", 0), c.progressLoaded ? 540 : 0);
    EXPECT_EQ(Preferences::GetInt("levelNumber", 1), c.progressLoaded ? 7 : 1);
    // Some trouble shows at start, some only when a save fails.
    std::string notice = Preferences::Notice();
    // A value unlike both 540 and 0, so the checks further down can tell this change from the old
    // progress and from a fallback.
    Preferences::SetInt("Currency", 600);
    EXPECT_EQ(Preferences::Save(), c.saves);
    notice += " " + Preferences::Notice();
    if (*c.notice) {
      EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    } else {
      // Just the joining space: both the notice at start and the one after Save were empty.
      EXPECT_EQ(notice, " ");
    }
    // A locked or unwritable store never keeps the frame waiting.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(), 0.5);
    EXPECT_EQ(Preferences::GetInt("Currency", 0), 600) << "the game goes on with the change in memory";

    bool aside = false;
    for (const auto& e : fs::directory_iterator(dir))
      aside |= e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, c.movedAside);
    // Compared only when Save is expected to fail; a save that works has every right to change the
    // file.
    if (hadFile && !c.movedAside && !c.saves) {
      EXPECT_TRUE(ReadBytes(path) == before) << "the kept file was changed";
    }
    // Rows whose trouble is not expected to end within the test stop here, such as a second copy
    // still running or a newer store.
    if (!c.recovers) return;

    // Once the trouble is over the next save writes what the player did meanwhile.
    trouble.reset();
    // Only levelNumber is set here. The 600 from the earlier, possibly failed, Save must still be
    // pending and go out with it.
    Preferences::SetInt("levelNumber", 8);
    EXPECT_TRUE(Preferences::Save());
    // Going through the memory store makes the next two reads come from the file instead of values
    // still held from before.
    Preferences::UseMemory();
    Preferences::UseFile(path);
    EXPECT_EQ(Preferences::GetInt("Currency", 0), 600);
    EXPECT_EQ(Preferences::GetInt("levelNumber", 1), 8);
  }
};

TEST_P(BadStoreTest, ThePlayerIsToldAndNoValidProgressIsLost) {
  const BadStoreCase& c = GetParam();
  const fs::path dir = prefs_test::ScratchDir();
  const std::string path = (dir / "prefs.sqlite3").string();
  std::shared_ptr<void> trouble = c.make(dir, path);
  // Most rows do not depend on permissions and run in this process, as does a permission row when
  // the user is not root.
  if (!c.asPlayer || geteuid() != 0) {
    Run(c, dir, path, trouble);
    std::error_code ec;
    // The read_only_folder row took away write access; giving it back lets the scratch folder be
    // emptied. Errors go to `ec` and are ignored.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    return;
  }
  // Folder permissions do not bind root: the row runs as an ordinary user in a child process.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process would no longer have the right to
    // change it. Exit status 3 sets a failed switch apart from a failed check, which gives 1.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    Run(c, dir, path, trouble);
    // Failures recorded in the child stay in its copy of memory, so the exit status is the only
    // way they reach the parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the row failed as an ordinary user (status " << status << ")";
}

// For rows whose trouble lies in the file itself: there is nothing to keep alive, and the reset in
// Run does nothing.
std::shared_ptr<void> Nothing() { return nullptr; }

INSTANTIATE_TEST_SUITE_P(
    Rows, BadStoreTest,
    ::
        testing::
            Values(
                BadStoreCase{"truncated",
                             [](const fs::path&, const std::string& p) {
                               MakeProgress(p);
                               Preferences::UseFile(p);
                               // 300 values of 200 characters are at least 60,000 bytes, so the
                               // file spans many pages. Cutting it to a third keeps the header at
                               // the front but loses pages that the header and tables still refer
                               // to.
                               for (int i = 0; i < 300; ++i)
                                 Preferences::SetString("pad" + std::to_string(i), std::string(200, 'x'));
                               Preferences::Save();
                               Preferences::UseMemory();
                               fs::resize_file(p, fs::file_size(p) / 3);
                               return Nothing();
                             },
                             "damaged", true, false, true, true},
                BadStoreCase{"random_bytes",
                             [](const fs::path&, const std::string& p) {
                               std::string bytes(8192, '\0');
                               for (char& ch : bytes) ch = static_cast<char>(engine::Random::Range(0, 256));
                               std::ofstream(p, std::ios::binary) << bytes;
                               return Nothing();
                             },
                             "damaged", true, false, true, true},
                BadStoreCase{"zero_length",
                             [](const fs::path&, const std::string& p) {
                               // SQLite treats an empty file as a new database, so this row
                               // expects no notice, default values and a working save.
                               std::ofstream(p, std::ios::binary).flush();
                               return Nothing();
                             },
                             "", false, false, true, true},
                BadStoreCase{
                    "foreign_database",
                    [](const fs::path&, const std::string& p) {
                      // A sound SQLite file, but not this store: it has no prefs table, so it is
                      // expected to be handled like a damaged one.
                      Sql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
                      return Nothing();
                    },
                    "damaged", true, false, true, true},
                BadStoreCase{"wrong_value_types",
                             [](const fs::path&, const std::string& p) {
                               MakeProgress(p);
                               // One row has text where kind 0 calls for a number, the other has
                               // the kind 7. Neither may cost the player the 540 and 7 saved
                               // beside them.
                               Sql(p,
                                   "INSERT INTO prefs VALUES('Current_Car', 0, 'three'); INSERT INTO prefs "
                                   "VALUES('ismute', 7, 1);");
                               return Nothing();
                             },
                             "", false, true, true, true},
                BadStoreCase{"out_of_range_values",
                             [](const fs::path&, const std::string& p) {
                               MakeProgress(p);
                               // Well above 2147483647, the largest 32-bit int, so it cannot be
                               // returned by GetInt.
                               Sql(p, "INSERT INTO prefs VALUES('Next_Car_To_Unlock', 0, 90000000000);");
                               return Nothing();
                             },
                             "", false, true, true, true},
                BadStoreCase{"read_only_folder",
                             [](const fs::path& d, const std::string& p) {
                               MakeProgress(p);
                               // Runs after MakeProgress, which needs to write here. Read and
                               // search rights stay for the owner and for others, so the store can
                               // still be read by the user that the test switches to when started
                               // as root.
                               fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec |
                                                      fs::perms::others_read | fs::perms::others_exec);
                               return Nothing();
                             },
                             "progress made now will not be kept", false, true, false, false, true},
                BadStoreCase{"full_disk",
                             [](const fs::path&, const std::string& p) {
                               MakeProgress(p);
                               // Installed only after MakeProgress has saved, and before Run opens
                               // the store, so that the open goes through the wrapper. The
                               // shared_ptr<void> still runs Installed's destructor when it is
                               // reset.
                               auto vfs = std::make_shared<FullDisk::Installed>();
                               FullDisk::full = true;
                               return std::shared_ptr<void>(vfs);
                             },
                             "disk is full", false, true, false, true},
                BadStoreCase{"locked_by_another_process",
                             [](const fs::path&, const std::string& p) {
                               MakeProgress(p);
                               return std::shared_ptr<void>(std::make_shared<OtherProcess>([p] {
                                 sqlite3* db = nullptr;
                                 sqlite3_open(p.c_str(), &db);
                                 // The transaction is never ended, so its lock lasts until the
                                 // child exits. The row expects the saved progress to load all the
                                 // same, with only Save failing.
                                 sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
                               }));
                             },
                             "Another program is using the save file", false, true, false, true},
                BadStoreCase{"second_copy",
                             [](const fs::path&, const std::string& p) {
                               MakeProgress(p);
                               // The child opens the store just as the game does and keeps it
                               // open. This process may read the progress but not save over the
                               // other copy's.
                               return std::shared_ptr<void>(
                                   std::make_shared<OtherProcess>([p] { Preferences::UseFile(p); }));
                             },
                             "Another copy of Crestrun", false, true, false, false},
                BadStoreCase{
                    "newer_version",
                    [](const fs::path&, const std::string& p) {
                      MakeProgress(p);
                      // Stores in the current format carry user_version 1. The row expects this
                      // one to be left unread and unchanged, not moved aside as damaged.
                      Sql(p, "PRAGMA user_version=2;");
                      return Nothing();
                    },
                    "newer version", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
