// A writer process killed with SIGKILL at random moments never loses a write whose Save had
// returned, and never leaves a store that fails to open or holds half a transaction.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "prefs_test_support.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;

std::string ValueKey(int round, int32_t i) { return "r" + std::to_string(round) + "_" + std::to_string(i); }
std::string LastKey(int round) { return "last_" + std::to_string(round); }

// Child body: saves one value key and the round's counter per transaction, then reports the
// number on the pipe. Never returns: _exit skips the test framework's and sanitizers' exit work.
[[noreturn]] void RunWriter(const std::string& path, int round, int fd) {
  engine::Log::SetConsoleEnabled(false);
  Preferences::UseFile(path);
  for (int32_t i = 0;; ++i) {
    Preferences::SetInt(ValueKey(round, i), i);
    Preferences::SetInt(LastKey(round), i);
    Preferences::SetString("blob", std::string(static_cast<size_t>(i % 5000), 'b'));  // varies the page count
    if (!Preferences::Save()) _exit(3);
    if (write(fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
  }
}

// The last number the child acknowledged before dying (or `last` when it sent nothing more).
int32_t LastAcknowledged(int fd, int32_t last = -1) {
  int32_t v = 0;
  ssize_t n;
  while ((n = read(fd, &v, sizeof v)) == static_cast<ssize_t>(sizeof v) || (n < 0 && errno == EINTR))
    if (n > 0) last = v;
  return last;
}

class PrefsDurabilityTest : public prefs_test::PrefsTest {};

TEST_F(PrefsDurabilityTest, KilledWriterLosesNoAcknowledgedSave) {
  const std::string path = (prefs_test::ScratchDir() / "prefs.sqlite3").string();
  constexpr int kRounds = 20;
  int totalAcknowledged = 0;
  std::vector<int32_t> acknowledgedByRound;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(path, round, fds[1]);
    }
    close(fds[1]);
    // Even rounds may kill the writer while it is still opening or creating the store; odd
    // rounds wait for its first save so that every one of them dies mid-stream. Either way the
    // moment is random.
    int32_t first = -1;
    if (round % 2 == 1) {
      const ssize_t got = read(fds[0], &first, sizeof first);
      if (got != static_cast<ssize_t>(sizeof first)) first = -1;
      EXPECT_EQ(got, static_cast<ssize_t>(sizeof first)) << "the writer died before its first save";
    }
    usleep(static_cast<useconds_t>(engine::Random::Range(2000, 40000)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with status " << status;
    const int32_t acknowledged = LastAcknowledged(fds[0], first);
    close(fds[0]);
    totalAcknowledged += acknowledged + 1;
    acknowledgedByRound.push_back(acknowledged);

    LogCapture log;
    Preferences::UseFile(path);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the store did not open cleanly";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    const int last = Preferences::GetInt(LastKey(round), -1);
    // The kill may land after a commit but before its acknowledgement, never the other way.
    EXPECT_GE(last, acknowledged);
    EXPECT_LE(last, acknowledged + 1);
    for (int32_t i = 0; i <= last; ++i) ASSERT_EQ(Preferences::GetInt(ValueKey(round, i), -1), i) << "key " << i;
    // Nothing beyond the counter: each save's two keys landed together or not at all.
    EXPECT_FALSE(Preferences::HasKey(ValueKey(round, last + 1)));
    for (int earlier = 0; earlier < round; ++earlier)
      EXPECT_GE(Preferences::GetInt(LastKey(earlier), -1), acknowledgedByRound[static_cast<size_t>(earlier)])
          << "round " << earlier << " lost saves";
    Preferences::UseMemory();
  }
  // The kills must have landed mid-stream, not all before the first save.
  EXPECT_GT(totalAcknowledged, kRounds / 2);
}

}  // namespace
