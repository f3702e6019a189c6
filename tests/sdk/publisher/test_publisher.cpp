/*
 * Sends game events through the publisher and checks them in two places: the in-memory sink, and
 * the rows of the SQLite log, read back over a separate connection. The publisher is called
 * without an object and keeps its state between tests, so the fixture shuts it down before and
 * after each one. Each test sets the log path before calling Setup, then logs events and compares.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "sdk/publisher/mgp.h"

namespace fs = std::filesystem;

namespace {

class Publisher : public ::testing::Test {
 protected:
  void SetUp() override {
    MGPCore::Shutdown();
    // The process id and test name keep parallel runs apart. The folder is only removed, not
    // created, so the publisher has to create it for its log.
    dir = fs::temp_directory_path() / ("crestrun-mgp-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    MGPCore::Shutdown();
    fs::remove_all(dir);
  }

  // Opens read-only so that a missing log is not created by the reading; it gives an empty list,
  // which fails the comparison.
  static std::vector<std::string> Rows(const fs::path& file) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return rows;
    }
    sqlite3_stmt* st = nullptr;
    // A NULL value would come back as a null pointer, which cannot be appended to a string, so it
    // is read as empty text: "progression|missionFailed||{}". If the query cannot be prepared, the
    // statement stays null and the loop ends at once.
    sqlite3_prepare_v2(db, "SELECT kind, name, ifnull(value, ''), params FROM events ORDER BY id", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < 4; ++c) {
        if (c) row += "|";
        row += reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      }
      rows.push_back(row);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
  }

  fs::path dir;
};

}  // namespace

TEST_F(Publisher, EventsReachTheLogFileAndTheMemorySinkInOrder) {
  fs::path file = dir / "analytics.sqlite3";
  MGPCore::SetLogPath(file.string());
  EXPECT_TRUE(MGPCore::Setup());
  EXPECT_FALSE(MGPCore::Setup());  // once only

  MGPGameProgression::LevelUp(1, {});
  MGPGameProgression::MissionStarted(1, {{"carIndex", 1}});
  MGPGameProgression::MissionFailed({});
  MGPAnalytics::LogEvent(4, "powerUpClick", {{"type", std::string("power")}, {"level", 1}}, false, false);
  MGPGameProgression::MissionComplete({});

  const auto& sink = MGPCore::memorySink();
  ASSERT_EQ(sink.size(), 5u);
  EXPECT_EQ(sink[0].name, "levelUp");
  EXPECT_EQ(sink[0].value, 1);
  EXPECT_EQ(sink[3].kind, "analytics");
  EXPECT_EQ(sink[3].targetSet, 4);
  EXPECT_EQ(std::get<std::string>(sink[3].params.at("type")), "power");

  // The rows are read while the publisher is still running, so each event must be on disk without
  // waiting for Shutdown. Parameters come out sorted by key: level precedes type although type was
  // passed first.
  EXPECT_EQ(Rows(file), (std::vector<std::string>{
                            "progression|levelUp|1|{}",
                            "progression|missionStarted|1|{\"carIndex\":1}",
                            "progression|missionFailed||{}",
                            "analytics|powerUpClick||{\"level\":1,\"type\":\"power\"}",
                            "progression|missionComplete||{}",
                        }));
}

TEST_F(Publisher, ALogThatCannotBeOpenedIsReportedOnceAndIgnored) {
  fs::create_directories(dir);
  // A regular file stands where the log's folder should be, so the path below it cannot be created
  // or opened.
  fs::path blocker = dir / "not-a-dir";
  {
    std::FILE* f = std::fopen(blocker.c_str(), "w");
    std::fputs("x", f);
    std::fclose(f);
  }
  MGPCore::SetLogPath((blocker / "analytics.sqlite3").string());
  // Capturing starts before Setup so that an error raised while opening the log is counted too.
  engine::LogCapture log;
  EXPECT_TRUE(MGPCore::Setup());
  MGPGameProgression::LevelUp(3, {});
  MGPAnalytics::LogEvent(4, "carSelected", {{"carIndex", 2}}, false, false);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_EQ(MGPCore::memorySink().size(), 2u);  // the game's calls still succeed
}

TEST_F(Publisher, ASecondProcessAppendsToTheSameLog) {
  fs::path file = dir / "analytics.sqlite3";
  MGPCore::SetLogPath(file.string());
  MGPCore::Setup();
  MGPGameProgression::LevelUp(1, {});
  // Shutting down and setting up again plays the part of a second process; the first row must
  // survive the reopening.
  MGPCore::Shutdown();
  MGPCore::SetLogPath(file.string());
  MGPCore::Setup();
  MGPGameProgression::LevelUp(2, {});
  EXPECT_EQ(Rows(file), (std::vector<std::string>{"progression|levelUp|1|{}", "progression|levelUp|2|{}"}));
}
