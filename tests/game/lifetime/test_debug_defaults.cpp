// The once-per-run restore of the tuning defaults survives scene loads: the second level's HUD
// does not undo what the developer tuned in the first.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/canvas.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_manager.h"
#include "game/debug/hud_manager.h"

using engine::Runtime;
using engine::SceneObject;
using engine::Scenes;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BuildLevelHud() {
  SceneObject* canvas = SceneObject::CreateUI("canvas");
  canvas->Add<engine::Canvas>();
  SceneObject* panel = SceneObject::CreateUI("panel", canvas->transform());
  panel->Add<DebugManager>();
  panel->Add<HudManager>();
}

class DebugDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    engine::Input::SetBackend(nullptr);
    engine::Preferences::UseMemory();
    Scenes::Register("Level 1", BuildLevelHud);
    Scenes::Register("Level 2", BuildLevelHud);
    // The holder lives in the loader's services and survives every load.
    general = std::make_shared<ScriptableGeneralData>();
    auto* holder = SceneObject::Create("DataHolder")->Add<DataHolder>();
    holder->generalData = general;
    holder->gameData = std::make_shared<GameData>();
    engine::Object::KeepAcrossLoads(holder->sceneObject());
  }
  void TearDown() override {
    Runtime::Reset();
    engine::Preferences::UseMemory();
  }
  std::shared_ptr<ScriptableGeneralData> general;
};

TEST_F(DebugDefaults, ASecondLevelKeepsWhatWasTunedInTheFirst) {
  // The first level opens in the frame the holder was made in, before its first frame.
  Scenes::LoadScene("Level 1");
  Runtime::Step(kFrame);
  Runtime::Step(kFrame);
  DebugManager* first = engine::Object::FindFirst<DebugManager>();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->SetParam("MaxSpeed", "55"));
  EXPECT_FLOAT_EQ(general->MaxSpeed, 55.0f);

  Scenes::LoadScene("Level 2");
  Runtime::Step(kFrame);
  EXPECT_FLOAT_EQ(general->MaxSpeed, 55.0f);
  EXPECT_TRUE(DebugManager::GeneralDataHasResetOnce);
}

TEST_F(DebugDefaults, TheFirstHudOfTheRunStillRestoresDefaultsTakenEarlier) {
  // Defaults taken on the holder's first frame; values changed before any HUD exists go back.
  Runtime::Step(kFrame);
  general->MaxSpeed = 5.0f;
  Scenes::LoadScene("Level 1");
  EXPECT_FLOAT_EQ(general->MaxSpeed, 40.0f);
  general->MaxSpeed = 7.0f;
  Scenes::LoadScene("Level 2");
  EXPECT_FLOAT_EQ(general->MaxSpeed, 7.0f);
}

}  // namespace
