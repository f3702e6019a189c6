#pragma once
// PrefsBackend: where Preferences keeps its keys between runs. Preferences serves every read from
// its own cache; a backend only loads everything once and commits batches of changes.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// One stored value; a key holds exactly one of these at a time.
using PrefValue = std::variant<int, float, std::string>;

struct PrefChange {
  std::string key;
  std::optional<PrefValue> value;  // nullopt deletes the key
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;
  // Every stored key. Called once when the backend becomes the active one.
  virtual std::map<std::string, PrefValue> LoadAll() = 0;
  // Applies `changes` (after deleting every key first when clearFirst) as one atomic step:
  // either all of it is stored or none. Returns false on failure.
  virtual bool Commit(bool clearFirst, const std::vector<PrefChange>& changes) = 0;
  // A short description for log lines: the file path, or "memory".
  virtual std::string Describe() const = 0;
  // What the player should be told about this store, in their words; empty when all is well.
  virtual std::string Notice() const { return {}; }
};

// Keeps committed keys in memory only; for tests. `committed()` shows what a Save has delivered.
class MemoryPrefsBackend : public PrefsBackend {
 public:
  MemoryPrefsBackend() = default;
  explicit MemoryPrefsBackend(std::map<std::string, PrefValue> initial) : m_values(std::move(initial)) {}

  std::map<std::string, PrefValue> LoadAll() override { return m_values; }
  bool Commit(bool clearFirst, const std::vector<PrefChange>& changes) override;
  std::string Describe() const override { return "memory"; }

  const std::map<std::string, PrefValue>& committed() const { return m_values; }
  int commitCount() const { return m_commits; }
  // Makes the next commits fail, to test how callers handle a store that cannot be written.
  void SetFailCommits(bool fail) { m_failCommits = fail; }

 private:
  std::map<std::string, PrefValue> m_values;
  int m_commits = 0;
  bool m_failCommits = false;
};

// The SQLite file backend. Opening never fails. Only a damaged file (corrupt, not a database,
// failing its integrity check, another program's) is moved aside to
// "<path>.corrupt-<UTC timestamp>", with a logged error, and a fresh store created. A full disk,
// a disk error, a read-only folder, a store locked by another program or opened by another copy
// of the game leaves the file as it is: what it holds is loaded, changes wait in memory, and the
// next commits try again (except for a second copy, which never writes). Notice() says which.
std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& path);

}  // namespace engine
