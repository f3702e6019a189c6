/*
 * Follows a Process from creation to its end. Process::New runs Initialize and sets up a host
 * scene object, and Perform then runs Step as a routine on that host, so hiding or destroying the
 * host affects the run. Time passes only when a test steps the Runtime, and captured log messages
 * show which stages were reached.
 */
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "framework_fixture.h"
#include "game/framework/process.h"

using Zestkit::Data::Process;

namespace {

class CoinDrop : public Process {
 public:
  int initialized = 0;
  int steps = 0;
  void Initialize() override { ++initialized; }
  engine::Routine Step() override {
    engine::Log::Info("CoinDrop::step begins");
    // The half-second pause lets tests look at, or stop, a run midway; steps grows only if the
    // routine resumes.
    co_await engine::Wait{0.5f};
    ++steps;
  }
};

}  // namespace

class ProcessTest : public FrameworkTest {};

TEST_F(ProcessTest, ProcessRunsOnItsOwnHostAndLogsEachStage) {
  engine::LogCapture capture;
  auto drop = Process::New<CoinDrop>();
  EXPECT_EQ(drop->initialized, 1);
  ASSERT_NE(drop->flow(), nullptr);
  EXPECT_EQ(drop->flow()->sceneObject()->name(), "Process_CoinDrop");
  EXPECT_NE(engine::SceneObject::Find("Process_CoinDrop"), nullptr);
  EXPECT_TRUE(capture.Contains("Process::Initializing::CoinDrop"));

  engine::RoutineHandle run = drop->Perform();
  // Half of the wait has passed, so the run has started but cannot have finished. The next 0.5 s
  // bring the total to 0.75 s.
  engine::Runtime::RunFor(0.25f, 0.05f);
  EXPECT_TRUE(capture.Contains("Process::Performing::CoinDrop"));
  EXPECT_FALSE(capture.Contains("Process::Finished::CoinDrop"));
  EXPECT_TRUE(run.IsRunning());
  engine::Runtime::RunFor(0.5f, 0.05f);
  EXPECT_EQ(drop->steps, 1);
  EXPECT_FALSE(run.IsRunning());

  std::vector<std::string> order;
  // Keeps only messages that begin with these prefixes, so unrelated engine output cannot disturb
  // the exact order.
  for (const auto& e : capture.entries())
    if (e.message.rfind("Process::", 0) == 0 || e.message.rfind("CoinDrop::", 0) == 0) order.push_back(e.message);
  EXPECT_EQ(order, (std::vector<std::string>{"Process::Initializing::CoinDrop", "Process::Performing::CoinDrop",
                                             "CoinDrop::step begins", "Process::Finished::CoinDrop"}));
}

TEST_F(ProcessTest, DeactivatingTheHostStopsTheProcess) {
  engine::LogCapture capture;
  auto drop = Process::New<CoinDrop>();
  drop->Perform();
  // One frame brings the routine to its wait before the host is hidden.
  engine::Runtime::Step(0.05f);
  drop->flow()->sceneObject()->SetShown(false);
  // Twice the length of the wait, so a routine that was still alive would have finished.
  engine::Runtime::RunFor(1.0f, 0.05f);
  EXPECT_EQ(drop->steps, 0);
  EXPECT_FALSE(capture.Contains("Process::Finished::CoinDrop"));
}

TEST_F(ProcessTest, PerformWithoutAHostIsAnError) {
  auto drop = Process::New<CoinDrop>();
  engine::Object::DestroyNow(drop->flow()->sceneObject());
  // Opened after the host is gone, so the single error comes from Perform, which returns a handle
  // that is not running.
  engine::LogCapture capture;
  EXPECT_FALSE(drop->Perform().IsRunning());
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}
