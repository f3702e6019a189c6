// Headless drives of the real car template on a generated track: a road 14 m wide over rolling
// hills, "Lose" volumes along both edges and the "Finish" line 150 m ahead, driven by scripted
// touches through the touch listener and the joystick, as a player's finger would.
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "driving_fixture.h"

using namespace engine;
using driving_test::DrivingTest;

namespace {

constexpr float kRoadHalfWidth = 7.0f;  // metres
constexpr float kFinishZ = 150.0f;      // metres

class TrackDriveTest : public DrivingTest {
 protected:
  struct Outcome {
    bool ended = false;
    PlayerResult result = PlayerResult::Crash;
    Vector3 position;
    Quaternion rotation;
    float seconds = 0;
  };

  void BuildTrack() {
    MakeTerrain(0.03f);  // ±0.6 m rolling hills along the road
    for (float side : {-1.0f, 1.0f})
      MakeBox(side < 0 ? "LoseLeft" : "LoseRight", {side * (kRoadHalfWidth + 1.0f), 10, 100}, {2, 40, 240}, "Lose",
              true);
    MakeBox("WinCollider", {0, 10, kFinishZ}, {2 * kRoadHalfWidth, 40, 2}, "Finish", true);
    MakeListener();
    MakeJoystick();
    car = MakeCar(0, 0);
  }

  // Starts the drive once the car has settled, queues the touches, then steps until it ends or 40 s pass.
  Outcome Drive(const std::function<void()>& script) {
    Run(0.5f);
    Task<PlayerResult> drive = car->StartPlayerAsync(false);
    script();
    Outcome out;
    out.ended = RunUntil([&] { return drive.IsCompleted(); }, 40.0f, [&] { out.seconds += driving_test::kStep; });
    if (out.ended) out.result = drive.Result();
    out.position = car->transform()->position();
    out.rotation = car->transform()->rotation();
    return out;
  }

  // Hold, with small sideways wiggles of the finger every second.
  void ScriptWiggles() {
    touches->Press({640, 200}).Hold(25);
    float x = 640;
    for (int i = 0; i < 40; ++i) {
      const float dx = (i % 2 == 0) ? 0.5f : -0.5f;
      for (int k = 0; k < 2; ++k) touches->MoveTo({x += dx, 200});
      touches->Hold(25);
    }
  }

  PlayerControls* car = nullptr;
};

TEST_F(TrackDriveTest, HoldingWithSmallWigglesReachesTheFinish) {
  BuildTrack();
  const Outcome out = Drive([this] { ScriptWiggles(); });
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.result, PlayerResult::Finish);
  EXPECT_GT(out.position.z, kFinishZ - 6.0f);
  EXPECT_LT(std::fabs(out.position.x), kRoadHalfWidth);
  EXPECT_FALSE(car->m_vehicle->canControl);
  // The car comes to rest after the finish.
  Run(4.0f);
  EXPECT_LT(car->Get<RigidBody>()->velocity().magnitude(), 1.0f);
}

TEST_F(TrackDriveTest, SteeringOffTheRoadEndsOffTrack) {
  BuildTrack();
  const Outcome out = Drive([this] { touches->Press({640, 200}).Hold(50).Drag({1100, 200}, 90).Hold(400); });
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.result, PlayerResult::OffTrack);
  EXPECT_GT(out.position.x, kRoadHalfWidth - 3.0f);
  EXPECT_LT(out.position.z, kFinishZ);
  // The heading cone held the car at most 45 degrees off the road's axis.
  const float yaw = car->transform()->eulerAngles().y;
  EXPECT_LE(yaw, car->MaxAngle + 2.0f);  // plus what one physics step turns
}

TEST_F(TrackDriveTest, TheSameDriveTwiceEndsInTheSamePose) {
  Outcome runs[2];
  for (Outcome& run : runs) {
    TearDown();
    SetUp();
    BuildTrack();
    run = Drive([this] { ScriptWiggles(); });
  }
  ASSERT_TRUE(runs[0].ended);
  EXPECT_EQ(runs[0].result, runs[1].result);
  EXPECT_EQ(runs[0].seconds, runs[1].seconds);
  // Bit for bit, not within a tolerance.
  const auto bits = [](std::initializer_list<float> values) {
    std::vector<std::uint32_t> out;
    for (float v : values) out.push_back(std::bit_cast<std::uint32_t>(v));
    return out;
  };
  const Vector3& p0 = runs[0].position;
  const Vector3& p1 = runs[1].position;
  EXPECT_EQ(bits({p0.x, p0.y, p0.z}), bits({p1.x, p1.y, p1.z}));
  const Quaternion& q0 = runs[0].rotation;
  const Quaternion& q1 = runs[1].rotation;
  EXPECT_EQ(bits({q0.x, q0.y, q0.z, q0.w}), bits({q1.x, q1.y, q1.z, q1.w}));
}

}  // namespace
