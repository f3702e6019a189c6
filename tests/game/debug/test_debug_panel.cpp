// The live tuning panel: rows built from the general record, edits reaching the record and the
// watchers, named setups in the preference store, and the HUD that opens the dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/debug/data_holder.h"
#include "game/debug/debug_attributes.h"
#include "game/debug/debug_manager.h"
#include "game/debug/debug_panel.h"
#include "game/debug/debug_panel_templates.h"
#include "game/debug/hud_manager.h"
#include "game/debug/panel_controllers.h"

using engine::LogCapture;
using engine::Preferences;
using engine::SceneObject;

namespace {

// The record is shared between the test and the holder, so an edit made through the panel can be
// read straight from general. Each test begins with a reset runtime, an in-memory preference store
// and a record still at its declared values, for example MaxSpeed 40 and ShowJoystick false.
class DebugPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    engine::Input::SetBackend(nullptr);
    engine::Random::InitState(16);
    Preferences::UseMemory();
    general = std::make_shared<ScriptableGeneralData>();
    // The batch lasts until SetUp returns and holds back the holder's OnCreate until then. Without
    // it the holder would be created before its two record pointers are set, and the manager would
    // find no record to edit.
    engine::ConstructionBatch batch;
    holder = SceneObject::Create("holder")->Add<DataHolder>();
    holder->generalData = general;
    holder->gameData = std::make_shared<GameData>();
  }
  void TearDown() override {
    engine::Runtime::Reset();
    Preferences::UseMemory();
  }

  // No construction batch is open here, so the rows exist as soon as this returns, without
  // stepping a frame. Initial values are taken from the record at that moment: a test that wants
  // other starting values must write them to general first.
  DebugManager* MakeManager() {
    SceneObject* canvas = SceneObject::CreateUI("canvas");
    canvas->Add<engine::Canvas>();
    return SceneObject::CreateUI("panel", canvas->transform())->Add<DebugManager>();
  }

  // Looks a label up by its path below the row. The result is null both when the path does not
  // exist and when the object found there carries no Text.
  static engine::Text* ChildText(engine::Transform* row, const std::string& path) {
    engine::Transform* t = row->Find(path);
    return t ? t->sceneObject()->Get<engine::Text>() : nullptr;
  }

  std::shared_ptr<ScriptableGeneralData> general;
  DataHolder* holder = nullptr;
};

// ---- building ----------------------------------------------------------------------------------

TEST_F(DebugPanelTest, RowsFollowTheRecordsFieldsWithTheHeaderOnceAboveJoyFactor) {
  // These two are set before the manager is built, so they become the initial values as well as
  // the shown ones. Setting them afterwards would leave the rows at 40 and off.
  general->MaxSpeed = 55.5f;
  general->ShowJoystick = true;
  DebugManager* m = MakeManager();

  std::vector<std::string> names;
  // Child order is the order on screen, so comparing the whole list checks the sequence as well as
  // the names. A row's name is the field name plus a suffix chosen by type: a float gets
  // FreeParamPanel, a bool gets TogglePanel. Adding, renaming or moving a field of the general
  // record means changing this list too.
  for (engine::Transform* child : m->transform()->children()) names.push_back(child->sceneObject()->name());
  const std::vector<std::string> expected = {"DebugHeader",
                                             "JoyFactorFreeParamPanel",
                                             "JoyDeadFactorFreeParamPanel",
                                             "StartPowerFreeParamPanel",
                                             "TimeScaleFreeParamPanel",
                                             "JoystickSizeFreeParamPanel",
                                             "MaxAngleFreeParamPanel",
                                             "MaxSpeedFreeParamPanel",
                                             "DownForceFreeParamPanel",
                                             "ShowJoystickTogglePanel",
                                             "MidSegmentLengthFreeParamPanel"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(ChildText(m->transform()->GetChild(0), "Text")->text, "General");

  engine::Transform* speedRow = m->transform()->Find("MaxSpeedFreeParamPanel");
  EXPECT_EQ(ChildText(speedRow, "Text")->text, "MaxSpeed:");
  EXPECT_EQ(speedRow->Find("InputField")->sceneObject()->Get<engine::InputField>()->text(), "55.5");
  EXPECT_FALSE(speedRow->Find("ShowHintButton")->sceneObject()->shownSelf()) << "no hint on this field";

  engine::Transform* toggleRow = m->transform()->Find("ShowJoystickTogglePanel");
  EXPECT_EQ(ChildText(toggleRow, "Text")->text, "ShowJoystick:");
  EXPECT_TRUE(toggleRow->Find("Toggle")->sceneObject()->Get<engine::Toggle>()->isOn());

  // Ten parameters against eleven children, because the header is a child of the panel but not a
  // parameter.
  ASSERT_EQ(m->parameterCount(), 10u);
  const DebugManager::Param* speed = m->FindParam("MaxSpeed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->type, DebugManager::ParamType::Float);
  EXPECT_FLOAT_EQ(speed->initFValue, 55.5f);
  EXPECT_EQ(m->FindParam("ShowJoystick")->type, DebugManager::ParamType::Bool);
}

TEST_F(DebugPanelTest, WithoutATuningRecordThePanelStaysEmptyAndSaysWhy) {
  // This second reset drops the record that the holder from SetUp had published, which is how the
  // manager comes to find none.
  engine::Runtime::Reset();
  // The capture has to be in place before the manager is made, since the message is logged while
  // the panel is being built.
  LogCapture log;
  DebugManager* m = MakeManager();
  EXPECT_EQ(m->parameterCount(), 0u);
  EXPECT_EQ(m->transform()->childCount(), 0);
  EXPECT_TRUE(log.Contains("DebugManager::InitDebugPanel::no general tuning record to edit"));
  EXPECT_FALSE(m->SetParam("MaxSpeed", "3"));
}

namespace attributes {
struct Tunable {
  float Grip = 1.0f;
  static void Reflect(engine::RecordFields<Tunable>& f) {
    // The calls nest from the inside out: the text attribute labels the field and hands it on,
    // then the hint attribute marks the same field. Both therefore end up on the one entry for
    // Grip.
    DebugHintAttribute("tyre grip, 0..2").ApplyTo(DebugTextAttribute("Grip factor").ApplyTo(ENGINE_FIELD(f, Grip)));
  }
};
}  // namespace attributes

TEST_F(DebugPanelTest, DisplayAttributesBecomeTheFieldsLabelAndHint) {
  const engine::FieldInfo& grip = engine::RecordType::Of<attributes::Tunable>().fields().at(0);
  EXPECT_EQ(grip.label(), "Grip factor");
  EXPECT_EQ(grip.hint(), "tyre grip, 0..2");
  EXPECT_EQ(DebugTextAttribute("x").text, "x");
}

// ---- editing -----------------------------------------------------------------------------------

TEST_F(DebugPanelTest, TogglingShowJoystickSetsTheRecordAndNotifiesOnce) {
  DebugManager* m = MakeManager();
  int calls = 0;
  m->RequestWatchParam("ShowJoystick", [&] { ++calls; });
  int otherCalls = 0;
  // The second watcher sits on another field to show that a change is reported by name and not
  // broadcast to every watcher.
  m->RequestWatchParam("MaxSpeed", [&] { ++otherCalls; });

  auto* toggle = m->transform()->Find("ShowJoystickTogglePanel/Toggle")->sceneObject()->Get<engine::Toggle>();
  // The field starts as false, so this is a real change. It travels from the toggle to the
  // parameter and on to the record. Because setting the parameter also moves the toggle, a count
  // of 2 below would mean that the two had set each other off again.
  toggle->SetIsOn(true);  // what a click does

  EXPECT_TRUE(general->ShowJoystick);
  EXPECT_TRUE(m->FindParam("ShowJoystick")->currentBValue);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(otherCalls, 0);
}

// Sets the text on the widget itself and not through SetParam, so the link from input field to
// controller to manager is covered as well. 72.25 has an exact float form and comes back as the
// same text.
TEST_F(DebugPanelTest, TypingIntoARowGoesThroughItsControllerIntoTheRecord) {
  DebugManager* m = MakeManager();
  auto* input = m->transform()->Find("MaxAngleFreeParamPanel/InputField")->sceneObject()->Get<engine::InputField>();
  input->SetText("72.25");
  EXPECT_FLOAT_EQ(general->MaxAngle, 72.25f);
  EXPECT_EQ(m->FindParam("MaxAngle")->GetValue(), "72.25");
}

// Two edits are made but one call is counted: the change to 10 arrives while the watcher is
// registered, the change to 11 after it was removed with the id it had been given. An unknown
// field name yields id 0, which marks a refused registration.
TEST_F(DebugPanelTest, UnwatchedWatchersHearNothing) {
  DebugManager* m = MakeManager();
  int calls = 0;
  auto id = m->RequestWatchParam("MaxSpeed", [&] { ++calls; });
  m->SetParam("MaxSpeed", "10");
  m->RequestUnwatchParam("MaxSpeed", id);
  m->SetParam("MaxSpeed", "11");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->RequestWatchParam("NoSuchField", [&] { ++calls; }), 0u);
}

TEST_F(DebugPanelTest, SetParamWithAnUnknownNameChangesNothing) {
  DebugManager* m = MakeManager();
  int calls = 0;
  for (const auto& p : m->parameterList()) m->RequestWatchParam(p->id, [&] { ++calls; });
  // This is a copy by value, so it keeps the old numbers even if the live record is changed by
  // mistake.
  const ScriptableGeneralData before = *general;

  // The name is one letter longer than a real field, so a lookup that accepted a matching prefix
  // would be caught here.
  EXPECT_FALSE(m->SetParam("MaxSpeedy", "12"));
  EXPECT_FALSE(m->SetParam("", "12"));

  EXPECT_EQ(calls, 0);
  EXPECT_FLOAT_EQ(general->MaxSpeed, before.MaxSpeed);
  for (const auto& p : m->parameterList()) EXPECT_EQ(p->GetValue(), p->GetInitValue()) << p->id;
}

TEST_F(DebugPanelTest, TextThatDoesNotParseLeavesEverythingUntouchedAndShowsAnErrorOnTheRow) {
  struct Case {
    const char* field;
    const char* text;
  };
  // Each text fails for its own reason. "12abc" starts with a good number but has a tail, "inf"
  // and "nan" are not finite, and "1e99" is far above the largest float, about 3.4e38. A bool
  // takes the words true and false, so "1" is refused there even though it is a number.
  const Case cases[] = {
      {"MaxSpeed", "fast"}, {"MaxSpeed", ""},     {"MaxSpeed", "12abc"},   {"MaxSpeed", "inf"},
      {"MaxSpeed", "nan"},  {"MaxSpeed", "1e99"}, {"ShowJoystick", "yes"}, {"ShowJoystick", "1"},
  };
  // One manager serves all the cases, so a value that slipped through in one of them would also
  // upset those that follow.
  DebugManager* m = MakeManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- '" + c.text + "'");
    int calls = 0;
    auto id = m->RequestWatchParam(c.field, [&] { ++calls; });
    const ScriptableGeneralData before = *general;
    DebugManager::Param* p = m->FindParam(c.field);
    const std::string valueBefore = p->GetValue();

    EXPECT_FALSE(m->SetParam(c.field, c.text));

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(p->GetValue(), valueBefore);
    EXPECT_FLOAT_EQ(general->MaxSpeed, before.MaxSpeed);
    EXPECT_EQ(general->ShowJoystick, before.ShowJoystick);
    // The error label is checked for the number rows; for the bool cases the test stops at the
    // value, the record and the watcher count.
    if (p->type != DebugManager::ParamType::Bool) {
      engine::Text* error = p->errorLabel.get();
      ASSERT_NE(error, nullptr);
      EXPECT_TRUE(error->sceneObject()->shownSelf());
      EXPECT_FALSE(error->text.empty());
    }
    // The watcher refers to this round's calls variable, which ends with the loop body. Left
    // registered, it would write to a dead variable when the same field is next set successfully.
    m->RequestUnwatchParam(c.field, id);
  }

  // The next good value clears the error.
  EXPECT_TRUE(m->SetParam("MaxSpeed", " 41 "));
  // The blanks around the number are dropped, so " 41 " is accepted and stored as 41.
  EXPECT_FLOAT_EQ(general->MaxSpeed, 41.0f);
  EXPECT_FALSE(m->FindParam("MaxSpeed")->errorLabel->sceneObject()->shownSelf());
}

// Goes from false to true and back again, so each direction is a real change and a toggle stuck in
// one position would fail one of the checks.
TEST_F(DebugPanelTest, BoolTextIsCaseInsensitiveAndMovesTheToggle) {
  DebugManager* m = MakeManager();
  DebugManager::Param* p = m->FindParam("ShowJoystick");
  EXPECT_TRUE(m->SetParam("ShowJoystick", "tRuE"));
  EXPECT_TRUE(p->toggle->isOn());
  EXPECT_TRUE(general->ShowJoystick);
  EXPECT_TRUE(m->SetParam("ShowJoystick", "FALSE"));
  EXPECT_FALSE(p->toggle->isOn());
  EXPECT_FALSE(general->ShowJoystick);
}

TEST_F(DebugPanelTest, TextForms) {
  DebugManager* m = MakeManager();
  EXPECT_EQ(m->FindParam("MaxSpeed")->ToString(), "MaxSpeed [Float] = 40");
  EXPECT_EQ(m->FindParam("JoyDeadFactor")->ToString(), "JoyDeadFactor [Float] = 0.2");
  EXPECT_EQ(m->FindParam("ShowJoystick")->ToString(), "ShowJoystick [Bool] = False");

  // This parameter is built by hand with no row, widget or record behind it, which shows that
  // parsing and formatting work without a panel.
  DebugManager::Param ints;
  ints.id = "Laps";
  ints.type = DebugManager::ParamType::Int;
  ints.initIValue = 3;
  EXPECT_TRUE(ints.SetValue("-12"));
  // An int does not round or cut off a fraction: "1.5" is refused and the earlier -12 stays, as
  // the text on the next line shows. The initial value 3 is not touched by either call.
  EXPECT_FALSE(ints.SetValue("1.5"));
  EXPECT_EQ(ints.ToString(), "Laps [Int] = -12");
  EXPECT_EQ(ints.GetInitValue(), "3");

  struct V3Case {
    engine::Vector3 v;
    const char* text;
  };
  // 0.125 has an exact binary form and lies halfway between 0.12 and 0.13. The expected text takes
  // the even digit, 0.12; a formatter that rounds halves upwards would give 0.13 and fail.
  const V3Case v3[] = {{{1, 2.5f, -3}, "(1.00,2.50,-3.00)"}, {{0.125f, 10, 0}, "(0.12,10.00,0.00)"}};
  for (const V3Case& c : v3) EXPECT_EQ(DebugManager::V3toS(c.v), c.text);
}

// ---- setups ------------------------------------------------------------------------------------

TEST_F(DebugPanelTest, SavingSetupTwoAndLoadingItRestoresEveryParameter) {
  DebugManager* m = MakeManager();
  m->SetParam("MaxSpeed", "55");
  m->SetParam("JoyFactor", "1.5");
  m->SetParam("ShowJoystick", "True");
  LogCapture log;
  m->Save("2");
  EXPECT_TRUE(log.Contains("Saving param: MaxSpeed [Float] = 55"));
  // The key is made of "Setup_", the setup name, "_" and the parameter's id, and the value is
  // stored as the parameter's own text. Changing either form would orphan setups that are already
  // stored.
  EXPECT_EQ(Preferences::GetString("Setup_2_MaxSpeed"), "55");
  EXPECT_EQ(Preferences::GetString("Setup_2_ShowJoystick"), "True");
  EXPECT_FALSE(Preferences::HasUnsavedChanges()) << "every setup write is committed";

  // The live values are moved away from the saved ones, so the checks after loading cannot pass
  // unless the load did its work.
  m->SetParam("MaxSpeed", "1");
  m->SetParam("JoyFactor", "2");
  m->SetParam("ShowJoystick", "False");
  int calls = 0;
  // Registered after the manual edits, so the count covers the load alone. It must be 1, although
  // loading writes both the parameter and its input field.
  m->RequestWatchParam("MaxSpeed", [&] { ++calls; });

  m->Load("2");

  // The line shows the value still in force, 1, followed by the stored text about to replace it,
  // 55.
  EXPECT_TRUE(log.Contains("Loading param: MaxSpeed [Float] = 1 getting: 55"));
  EXPECT_FLOAT_EQ(general->MaxSpeed, 55.0f);
  EXPECT_FLOAT_EQ(general->JoyFactor, 1.5f);
  EXPECT_TRUE(general->ShowJoystick);
  EXPECT_TRUE(m->FindParam("ShowJoystick")->toggle->isOn());
  EXPECT_EQ(m->FindParam("MaxSpeed")->input->text(), "55");
  EXPECT_EQ(calls, 1);
}

// With no stored entry for a parameter, loading falls back to the value it had when the panel was
// built: 99 goes back to 40 and the toggle goes back to off.
TEST_F(DebugPanelTest, LoadingAnUnsavedSetupGivesEveryParameterItsInitialValue) {
  DebugManager* m = MakeManager();
  m->SetParam("MaxSpeed", "99");
  m->SetParam("ShowJoystick", "True");
  m->Load("5");
  for (const auto& p : m->parameterList()) EXPECT_EQ(p->GetValue(), p->GetInitValue()) << p->id;
  EXPECT_FLOAT_EQ(general->MaxSpeed, 40.0f);
  EXPECT_FALSE(general->ShowJoystick);
  EXPECT_FALSE(Preferences::HasKey("Setup_5_MaxSpeed")) << "loading stores nothing";
}

TEST_F(DebugPanelTest, SetupZeroResetsWithoutReadingTheStore) {
  DebugManager* m = MakeManager();
  // A decoy under the very key that setup 0 would use. If loading consulted the store, MaxSpeed
  // would become 77 instead of 40.
  Preferences::SetString("Setup_0_MaxSpeed", "77");
  m->SetParam("MaxSpeed", "12");
  int calls = 0;
  m->RequestWatchParam("MaxSpeed", [&] { ++calls; });
  LogCapture log;

  m->Load("0");

  EXPECT_FLOAT_EQ(general->MaxSpeed, 40.0f);
  EXPECT_EQ(m->FindParam("MaxSpeed")->input->text(), "40");
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(log.ContainsFragment("Loading param:"));
}

TEST_F(DebugPanelTest, ADamagedStoredSetupLoadsNothing) {
  DebugManager* m = MakeManager();
  m->SetParam("MaxSpeed", "50");
  m->Save("3");
  // MaxSpeed comes before ShowJoystick in the record. A load that applied values as it read them
  // would already have set MaxSpeed to 50 when it met this text; staying at 20 with no watcher
  // called shows that the whole setup is checked before anything is applied.
  Preferences::SetString("Setup_3_ShowJoystick", "maybe");
  m->SetParam("MaxSpeed", "20");
  int calls = 0;
  for (const auto& p : m->parameterList()) m->RequestWatchParam(p->id, [&] { ++calls; });
  LogCapture log;

  m->Load("3");

  EXPECT_FLOAT_EQ(general->MaxSpeed, 20.0f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log.ContainsFragment("DebugManager::Load::Setup_3_ShowJoystick"));
}

// ---- HUD and the built panel -------------------------------------------------------------------

TEST_F(DebugPanelTest, HudRestoresTheDefaultsOncePerRun) {
  engine::Runtime::Step(0.016f);  // the holder takes the first frame's values as defaults
  general->MaxSpeed = 5.0f;
  DebugManager* m = MakeManager();
  // The restore happens while the component is being added, with no frame stepped in between: the
  // 5 written above is replaced by the default 40.
  m->sceneObject()->Add<HudManager>();
  EXPECT_FLOAT_EQ(general->MaxSpeed, 40.0f);
  EXPECT_TRUE(DebugManager::GeneralDataHasResetOnce);

  general->MaxSpeed = 6.0f;
  SceneObject::Create("second hud")->Add<HudManager>();
  EXPECT_FLOAT_EQ(general->MaxSpeed, 6.0f) << "only the first HUD of a run restores";

  // The flag is static and outlives the objects, so the reset has to clear it; otherwise the first
  // HUD of the next run would skip its restore.
  engine::Runtime::Reset();
  EXPECT_FALSE(DebugManager::GeneralDataHasResetOnce);
}

TEST_F(DebugPanelTest, DebugButtonOpensAndClosesTheDialog) {
  SceneObject* canvas = SceneObject::CreateUI("canvas");
  canvas->Add<engine::Canvas>();
  DebugPanel panel = BuildDebugPanel(canvas->transform());
  ASSERT_NE(panel.hud, nullptr);
  ASSERT_NE(panel.manager, nullptr);
  // The rows are there even though the dialog starts hidden, so parameters can be edited and
  // watched before it is first opened.
  EXPECT_EQ(panel.manager->parameterCount(), 10u);
  EXPECT_FALSE(panel.hud->debugDialog->shownSelf());

  int opened = 0, closed = 0;
  panel.hud->DebugOpenedEvent.Add([&] { ++opened; });
  panel.hud->DebugClosedEvent.Add([&] { ++closed; });
  auto* button = panel.hud->debugButton->Get<engine::Button>();

  button->Press();
  // Being shown in the tree also requires every parent to be shown, which makes this a stronger
  // check than the object's own flag used above.
  EXPECT_TRUE(panel.hud->debugDialog->shownInTree());
  EXPECT_TRUE(panel.hud->debugActive);
  button->Press();
  EXPECT_FALSE(panel.hud->debugDialog->shownInTree());
  EXPECT_FALSE(panel.hud->debugActive);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(DebugPanelTest, SaveAndLoadControlsUseTheTypedSetupName) {
  SceneObject* canvas = SceneObject::CreateUI("canvas");
  canvas->Add<engine::Canvas>();
  DebugPanel panel = BuildDebugPanel(canvas->transform());
  panel.hud->DebugButtonClicked();
  engine::Transform* setups = panel.hud->debugDialog->transform()->Find("Setups");
  auto* name = setups->Find("SetupName")->sceneObject()->Get<engine::InputField>();
  name->SetText("7");
  // The setup name typed above is read when a button is pressed, so 80 is stored under setup 7.
  // The value then drops to 10 before the load, which means the final 80 can have come from the
  // store and nowhere else.
  panel.manager->SetParam("DownForce", "80");
  setups->Find("Save")->sceneObject()->Get<engine::Button>()->Press();
  EXPECT_EQ(Preferences::GetString("Setup_7_DownForce"), "80");

  panel.manager->SetParam("DownForce", "10");
  setups->Find("Load")->sceneObject()->Get<engine::Button>()->Press();
  EXPECT_FLOAT_EQ(general->DownForce, 80.0f);
}

}  // namespace
