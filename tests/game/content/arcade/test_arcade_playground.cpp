// The arcade playground scene and the developer overlay, loaded the way the game loads them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/preferences.h"
#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/text.h"
#include "game/components/framerate_display.h"
#include "game/components/vehicle.h"
#include "game/components/vehicle_camera.h"
#include "game/content/arcade/arcade_playground.h"
#include "game/content/arcade/dev_overlay.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_manager.h"

using engine::Runtime;
using engine::Vector3;

namespace {

// One simulated frame at 50 Hz, or 0.02 s. The overlay test depends on this value: its expected
// readout of 50fps and 20.0ms is this step written out.
constexpr float kFrame = 1.0f / 50.0f;

class ArcadePlaygroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    engine::Input::SetBackend(nullptr);
    engine::Random::InitState(5);
    engine::Preferences::UseMemory();
  }
  void TearDown() override {
    engine::Input::SetBackend(nullptr);
    Runtime::Reset();
  }

  // Loads the scene by name through the scene registry, so registration has to come first. One
  // frame runs before the cars are looked up, and the tests index cars on the strength of the size
  // check here.
  void LoadPlayground() {
    content::arcade::RegisterArcadeScene();
    engine::Scenes::LoadScene(content::arcade::kSceneName);
    Runtime::Step(kFrame);
    cars = engine::Object::FindAll<Vehicle>();
    ASSERT_EQ(cars.size(), 2u);
    // The tests treat cars[0] as the left car and cars[1] as the right one. Ordering by x makes
    // that hold whichever way FindAll returned them.
    if (cars[0]->transform()->position().x > cars[1]->transform()->position().x) std::swap(cars[0], cars[1]);
  }

  // Borrowed pointers to components of the loaded scene, empty until LoadPlayground fills them.
  std::vector<Vehicle*> cars;
};

TEST_F(ArcadePlaygroundTest, TwoCarsShareTheScreenSideBySide) {
  LoadPlayground();
  EXPECT_EQ(engine::Scenes::GetActiveScene().name(), "arcade");
  const engine::Rect left = cars[0]->Get<VehicleCamera>()->vehicleCamera->rect;
  const engine::Rect right = cars[1]->Get<VehicleCamera>()->vehicleCamera->rect;
  EXPECT_EQ(left.x, 0.0f);
  EXPECT_EQ(left.width, 0.5f);
  EXPECT_EQ(right.x, 0.5f);
  EXPECT_EQ(right.width, 0.5f);
  for (Vehicle* car : cars) {
    EXPECT_TRUE(car->controllable);
    EXPECT_NE(car->smoke.get(), nullptr);
    EXPECT_NE(car->body.get(), nullptr);
  }
}

TEST_F(ArcadePlaygroundTest, EachCarAnswersItsOwnKeys) {
  LoadPlayground();
  auto script = std::make_unique<engine::ScriptedInput>();
  // Two seconds at 1/50 s is 100 steps, the same number that is given to the script here. W
  // belongs to the left car, so the right one has to stay within 0.1 of its start.
  script->Keys({engine::KeyCode::W}, 100);
  engine::Input::SetBackend(std::move(script));
  const Vector3 leftStart = cars[0]->transform()->position();
  const Vector3 rightStart = cars[1]->transform()->position();
  Runtime::RunFor(2.0f, kFrame);
  EXPECT_GT(cars[0]->transform()->position().z - leftStart.z, 3.0f);
  EXPECT_LT(Vector3::Distance(cars[1]->transform()->position(), rightStart), 0.1f);
}

TEST_F(ArcadePlaygroundTest, NoJumpingOnTheDirtPatch) {
  LoadPlayground();
  Runtime::RunFor(0.2f, kFrame);
  EXPECT_TRUE(cars[0]->jumpAbility) << "grass";
  // Puts the car over the dirt at z = 25. The ten steps that follow (0.2 s at 0.02 s) give the car
  // time to update jumpAbility before it is read.
  cars[0]->SetPosition({0, 0.6f, 25}, engine::Quaternion::identity());
  Runtime::RunFor(0.2f, kFrame);
  EXPECT_FALSE(cars[0]->jumpAbility) << "dirt";
  // Asks for the jump directly instead of through a key, so the refusal is tested in the car
  // itself. An upward speed below 1 one step later shows that no jump started.
  cars[0]->ControlJump();
  Runtime::Step(kFrame);
  EXPECT_LT(cars[0]->sphere->velocity().y, 1.0f);
}

TEST_F(ArcadePlaygroundTest, DevOverlayBringsThePanelAndAFrameRateReadout) {
  LoadPlayground();
  content::dev::AddDevOverlay();
  ASSERT_NE(DataHolder::Data, nullptr) << "the authored records, loaded for the overlay";
  auto* manager = engine::Object::FindFirst<DebugManager>(true);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->parameterCount(), 10u);
  auto* fps = engine::Object::FindFirst<FramerateDisplay>();
  ASSERT_NE(fps, nullptr);
  Runtime::RunFor(3.0f, kFrame);  // the readout smooths over about ten frames
  EXPECT_EQ(fps->Display->text, "50fps\n[20.0ms]");

  // The value goes in as text under the parameter's name and is read back as a float from the
  // shared DataHolder record, which shows that the panel edits that record and not a copy.
  EXPECT_TRUE(manager->SetParam("MaxSpeed", "33"));
  EXPECT_FLOAT_EQ(DataHolder::Data->MaxSpeed, 33.0f);
}

}  // namespace
