// Drives on a sample track of the toolset (assets/levels/sample_01): the baked terrain, lose
// colliders and win collider, with a driver that moves the finger sideways in small steps
// towards the road ahead, the way a player steers.
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "driving_fixture.h"
#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/physics.h"
#include "game/content/track/track_templates.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/track_level.h"

using namespace engine;
using driving_test::DrivingTest;
namespace fs = std::filesystem;

namespace {

class SampleTrackTest : public DrivingTest {
 protected:
  // Builds sample_01 and puts the car on its road 12 m from the start, facing along it.
  void BuildSample() {
    const fs::path file = "levels/sample_01.json";
    auto level = Assets::Load<Quorvel::Crestrun::TrackLevel>(file.string());
    auto heights = std::make_shared<Quorvel::Crestrun::TerrainHeightSaveFile>();
    *heights = Assets::Load<Quorvel::Crestrun::TerrainHeightSaveFile>(
        Quorvel::Crestrun::HeightsFilePath(file, level).string());
    RegisterTrackTemplates();
    Quorvel::Crestrun::TrackScene track;
    {
      ConstructionBatch batch;
      track = Quorvel::Crestrun::BuildTrack(level, heights);
      track.pathGenerator->Init();
    }
    path = track.root->Get<PathComponent>()->sharedPath();
    ASSERT_TRUE(path);
    MakeListener();
    MakeJoystick();
    const Vector3 start = path->GetPointAtDistance(12.0f, EndOfPathInstruction::Stop);
    const Vector3 dir = path->GetDirectionAtDistance(12.0f, EndOfPathInstruction::Stop);
    car = MakeCar(start.x, start.z, std::atan2(dir.x, dir.z) * math::Rad2Deg, 0.0f);
    RayHit hit;
    ASSERT_TRUE(Physics::Raycast({start.x, 100, start.z}, Vector3::down(), hit, 200.0f));
    car->transform()->SetPosition({start.x, hit.point.y + 0.6f, start.z});
    Run(0.5f);
  }

  // Signed angle, degrees, from the car's heading to the point 8 m ahead on the road, or
  // `lateral` metres to its right (positive: to the right).
  float HeadingError(float lateral) const {
    const Vector3 p = car->transform()->position();
    const float d = path->GetClosestDistanceAlongPath(p);
    const Vector3 dir = path->GetDirectionAtDistance(d + 8.0f, EndOfPathInstruction::Stop);
    const Vector3 target = path->GetPointAtDistance(d + 8.0f, EndOfPathInstruction::Stop) +
                           Vector3{dir.z, 0, -dir.x}.normalized() * lateral;
    const Vector3 fwd = car->transform()->forward();
    const float want = std::atan2(target.x - p.x, target.z - p.z);
    const float have = std::atan2(fwd.x, fwd.z);
    return std::remainder((want - have) * math::Rad2Deg, 360.0f);
  }

  // Holds the screen and, each frame, nudges the finger 1 canvas unit towards the aim point when
  // the heading is more than 1.5 degrees off. The aim is the road, and from `leaveAfter` seconds
  // on a point 14 m to its right.
  bool DriveUntilEnd(Task<PlayerResult>& drive, float leaveAfter = 1e9f) {
    touches->Press({640, 200});
    float x = 640, t = 0;
    return RunUntil([&] { return drive.IsCompleted(); }, 60.0f,
                    [&] {
                      t += driving_test::kStep;
                      const float error = HeadingError(t < leaveAfter ? 0.0f : 14.0f);
                      const Vector3 p = car->transform()->position();
                      const Vector3 c =
                          path->GetPointAtDistance(path->GetClosestDistanceAlongPath(p), EndOfPathInstruction::Stop);
                      if (t < leaveAfter) worstOffset = std::max(worstOffset, std::hypot(p.x - c.x, p.z - c.z));
                      const float dx = std::fabs(error) > 1.5f ? (error > 0 ? 1.0f : -1.0f) : 0.0f;
                      if (dx != 0.0f)
                        touches->MoveTo({x += dx, 200});
                      else
                        touches->Hold(1);
                    });
  }

  std::shared_ptr<const VertexPath> path;
  PlayerControls* car = nullptr;
  float worstOffset = 0;
};

TEST_F(SampleTrackTest, FollowingTheRoadEndsAtTheWinCollider) {
  BuildSample();
  Task<PlayerResult> drive = car->StartPlayerAsync(false);
  ASSERT_TRUE(DriveUntilEnd(drive));
  EXPECT_EQ(drive.Result(), PlayerResult::Finish);
  EXPECT_LT(worstOffset, 5.0f);  // between the flags all the way
  auto* win = SceneObject::FindWithTag("Finish");
  ASSERT_TRUE(win);
  EXPECT_LT(Vector3::Distance(car->transform()->position(), win->transform()->position()), 15.0f);
}

TEST_F(SampleTrackTest, SteeringOffTheRoadEndsOffTrack) {
  BuildSample();
  Task<PlayerResult> drive = car->StartPlayerAsync(false);
  ASSERT_TRUE(DriveUntilEnd(drive, 3.0f));
  EXPECT_EQ(drive.Result(), PlayerResult::OffTrack);
  const float along = path->GetClosestDistanceAlongPath(car->transform()->position());
  EXPECT_LT(along, path->length() * 0.8f);
}

}  // namespace
