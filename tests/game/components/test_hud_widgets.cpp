// HUD widgets: floating points, bars, the progress display, score, power and reverse buttons,
// frame-rate readouts and the screen helpers.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/screen.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/components/floating_points.h"
#include "game/components/framerate_display.h"
#include "game/components/health_bar.h"
#include "game/components/object_pool.h"
#include "game/components/power_button.h"
#include "game/components/progress_display.h"
#include "game/components/reverse_button.h"
#include "game/components/score_holder.h"
#include "game/components/screen_helpers.h"
#include "game/debug/data_holder.h"
#include "tests/game/components/components_fixture.h"

using engine::Color;
using engine::Preferences;
using engine::Runtime;
using engine::SceneObject;

namespace {

// The object pool and the preferences are reached through static calls and are not part of the
// fixture object, so they are reset here to keep one test from affecting the next. The base
// fixture tears down first, then the pool is emptied.
class HudWidgetsTest : public ComponentsTest {
 protected:
  void SetUp() override {
    ComponentsTest::SetUp();
    Preferences::UseMemory();
  }
  void TearDown() override {
    ComponentsTest::TearDown();
    ObjectPool::Clear();
    Preferences::UseMemory();
  }

  // Static, so that set-up lambdas can call it without capturing the test. With no parent the
  // label becomes a root object.
  static engine::Text* MakeText(const std::string& name, engine::Transform* parent = nullptr) {
    return SceneObject::CreateUI(name, parent)->Add<engine::Text>();
  }

  // Adds T with its fields set by `setup` before its OnCreate runs, as a scene recipe does.
  template <class T, class F>
  static T* Make(const std::string& name, F setup) {
    // The batch lives until this function returns, which is after setup has filled the fields.
    // Calling setup outside its scope would let OnCreate see empty references.
    engine::ConstructionBatch batch;
    auto* c = SceneObject::Create(name)->Add<T>();
    setup(*c);
    return c;
  }

  // Compares channel by channel with the few-ULP tolerance of EXPECT_FLOAT_EQ, so a failure names
  // the channel that differs.
  static void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
  }
};

// ---- FloatingPoints ----------------------------------------------------------------------------

TEST_F(HudWidgetsTest, FloatingPointsDriftFadeAndGoBackToThePool) {
  // The template's name is also the key under which the pool counts idle objects, as the IdleCount
  // check at the end shows.
  engine::Template t;
  t.name = "PlusPoints";
  // The label is added after FloatingPoints, so finding it depends on the search running once the
  // whole object is built.
  t.build = [] {
    SceneObject* go = SceneObject::CreateUI("PlusPoints");
    go->Add<FloatingPoints>();
    SceneObject::CreateUI("Label", go->transform())->Add<engine::Text>();
    return go;
  };
  SceneObject* go = ObjectPool::Spawn(t, {0, 0, 0}, engine::Quaternion::identity());
  auto* fp = go->Get<FloatingPoints>();
  ASSERT_NE(fp->text.get(), nullptr) << "the child label is found on creation";
  fp->speed = {0, 2, 0};
  fp->lifeTime = 1.0f;
  fp->color = Color(0.2f, 0.4f, 0.6f, 1);
  // Called after the fields are changed and before ShowPoints, so the run starts from alpha 0 with
  // the new speed, life time and colour.
  fp->Init();
  EXPECT_EQ(fp->alpha, 0.0f);

  fp->ShowPoints(5);
  EXPECT_EQ(fp->text->text, "+5");
  EXPECT_EQ(fp->points, 5);
  ExpectColor(fp->text->color, Color(0.2f, 0.4f, 0.6f, 1));

  // Half of the one-second life gives alpha near 0.5, and a speed of 2 for 0.5 s gives y near 1.0.
  // One frame of 0.05 s is worth 0.05 of alpha and 0.1 of height, so the tolerances allow just
  // over one frame of difference.
  Runtime::RunFor(0.5f, 0.05f);
  EXPECT_NEAR(fp->alpha, 0.5f, 0.06f);
  EXPECT_NEAR(fp->text->color.a, fp->alpha, 1e-6f);
  EXPECT_NEAR(go->transform()->position().y, 1.0f, 0.11f);
  EXPECT_TRUE(go->shownSelf());

  // Brings the total to 1.1 s, past the life time of 1 s. The object is then hidden and reset
  // rather than destroyed, so the next user of the pooled object does not inherit old points or
  // alpha.
  Runtime::RunFor(0.6f, 0.05f);
  EXPECT_FALSE(go->shownSelf());
  EXPECT_EQ(fp->alpha, 0.0f);
  EXPECT_EQ(fp->points, 0);
  EXPECT_EQ(fp->text->text, "+0");
  EXPECT_EQ(ObjectPool::IdleCount("PlusPoints"), 1);
  // Compares pointers: the same object must come back, not a new one built from the template.
  EXPECT_EQ(ObjectPool::Spawn(t, {0, 0, 0}, engine::Quaternion::identity()), go) << "reused";
}

// ---- HealthBar and ProgressDisplay -------------------------------------------------------------

TEST_F(HudWidgetsTest, HealthBarScalesItsFillWithTheClampedValue) {
  struct Case {
    float health, scale;
  };
  // Values outside 0 to 1 are clamped: -0.5 gives a scale of 0 and 2.0 gives 1, while 0.3 passes
  // through unchanged.
  const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
  SceneObject* go = SceneObject::CreateUI("bar");
  auto* bar = go->Add<HealthBar>();
  SceneObject* fill = SceneObject::CreateUI("fill", go->transform());
  // The y and z scales differ from 1, so a bar that overwrote the whole scale instead of only x
  // would fail the checks below.
  fill->transform()->SetLocalScale({1, 0.5f, 2});
  bar->fill = fill->rectTransform();
  for (const Case& c : cases) {
    bar->Health = c.health;
    Runtime::Step(0.02f);
    // The clamp is written back to Health itself, so later readers see 1 after 2 was assigned.
    EXPECT_FLOAT_EQ(bar->Health, c.scale);
    EXPECT_FLOAT_EQ(fill->transform()->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(fill->transform()->localScale().y, 0.5f);
    EXPECT_FLOAT_EQ(fill->transform()->localScale().z, 2.0f);
  }
}

class ProgressDisplayTest : public HudWidgetsTest {
 protected:
  void SetUp() override {
    HudWidgetsTest::SetUp();
    // Stays open to the end of SetUp, so the display's OnCreate finds both bars, the label and the
    // colours in place. It also searches the bars for their images, which therefore have to exist
    // by then.
    engine::ConstructionBatch batch;
    SceneObject* root = SceneObject::CreateUI("progress");
    display = root->Add<ProgressDisplay>();
    display->ChangeBar = MakeBar("change", root);
    display->FrontBar = MakeBar("front", root);
    display->BackImage = SceneObject::CreateUI("back", root->transform())->Add<engine::Image>();
    display->text = MakeText("label", root->transform());
    display->ChangeCol = Color(0, 1, 0, 1);
    display->DecreaseCol = Color(1, 0, 0, 1);
    display->FrontCol = Color(1, 1, 1, 1);
    display->TextGoodColor = Color(0, 0.5f, 0, 1);
    display->TextBadColor = Color(0.5f, 0, 0, 1);
    display->TextNeutralColor = Color(0.5f, 0.5f, 0.5f, 1);
  }

  // The image sits on the fill child and not on the bar, so the display has to look below the
  // bar's own object to find it.
  static HealthBar* MakeBar(const std::string& name, SceneObject* parent) {
    SceneObject* go = SceneObject::CreateUI(name, parent->transform());
    auto* bar = go->Add<HealthBar>();
    SceneObject* fill = SceneObject::CreateUI("fill", go->transform());
    fill->Add<engine::Image>();
    bar->fill = fill->rectTransform();
    return bar;
  }

  // One frame with one physics step (fixed step 0.02 s). Scripts take part in fixed steps
  // from the frame after they started, so the first call also starts them.
  void FixedStep() {
    if (!m_started) {
      m_started = true;
      Runtime::Step(0.0f);  // no time passes, so no physics step: only OnFirstFrame runs
    }
    Runtime::Step(engine::Time::fixedDeltaTime);
  }
  // GoogleTest builds a new fixture object for each test, so the starting frame runs once per
  // test.
  bool m_started = false;

  ProgressDisplay* display = nullptr;
};

// While rising, the change bar jumps to the target and the front bar follows shownPercent, so the
// gap between them shows the gain still to come. At the target both bars agree and the colours
// turn neutral.
TEST_F(ProgressDisplayTest, RisingToHalfShowsGoodColoursThenSettlesExactlyAtFifty) {
  EXPECT_EQ(ProgressDisplay::Inst.get(), display);
  ASSERT_NE(display->ChangeImage.get(), nullptr) << "found inside the change bar";
  ASSERT_NE(display->FrontImage.get(), nullptr) << "found inside the front bar";
  display->SetScore(0.5f);

  // One step must move the value without reaching the target, so the colours of a rise in progress
  // can be checked.
  FixedStep();
  EXPECT_GT(display->shownPercent, 0.0f);
  EXPECT_LT(display->shownPercent, 0.5f);
  ExpectColor(display->text->color, display->TextGoodColor);
  ExpectColor(display->ChangeImage->color, display->ChangeCol);
  EXPECT_FLOAT_EQ(display->FrontBar->Health, display->shownPercent);
  EXPECT_FLOAT_EQ(display->ChangeBar->Health, 0.5f);

  // Sixty more steps are 1.2 s of physics time. The exact comparison after them requires the value
  // to land on the target, not merely come close to it.
  for (int i = 0; i < 60; ++i) FixedStep();
  EXPECT_EQ(display->shownPercent, 0.5f);
  // Score is the shown fraction times 100, and a whole number is printed without a decimal: 0.5
  // becomes 50 and "50".
  EXPECT_EQ(display->Score, 50.0f);
  EXPECT_EQ(display->text->text, "50");
  ExpectColor(display->text->color, display->TextNeutralColor);
  ExpectColor(display->ChangeImage->color, display->FrontCol);
  EXPECT_FLOAT_EQ(display->FrontBar->Health, 0.5f);
  EXPECT_FLOAT_EQ(display->ChangeBar->Health, 0.5f);
}

TEST_F(ProgressDisplayTest, FallingShowsTheDropInTheDecreaseColour) {
  // Set directly so the fall starts from 0.8 without first animating up to it.
  display->shownPercent = 0.8f;
  display->SetScore(0.2f);
  FixedStep();
  EXPECT_LT(display->shownPercent, 0.8f);
  ExpectColor(display->text->color, display->TextBadColor);
  ExpectColor(display->ChangeImage->color, display->DecreaseCol);
  // The bars swap roles compared with a rise: the front bar goes straight to the target of 0.2 and
  // the change bar shrinks from 0.8 towards it, so the gap shows the loss.
  EXPECT_FLOAT_EQ(display->FrontBar->Health, 0.2f);
  EXPECT_FLOAT_EQ(display->ChangeBar->Health, display->shownPercent);
}

TEST_F(ProgressDisplayTest, ScoreKeepsOneDecimal) {
  // Shown value and target are equal, so nothing moves and only rounding is tested: 0.4567 is
  // 45.67 percent, which rounds to 45.7.
  display->shownPercent = 0.4567f;
  display->SetScore(0.4567f);
  FixedStep();
  EXPECT_FLOAT_EQ(display->Score, 45.7f);
  EXPECT_EQ(display->text->text, "45.7");
}

// ---- ScoreHolder -------------------------------------------------------------------------------

TEST_F(HudWidgetsTest, ScoreHolderKeepsTheBestScoreInTheStore) {
  // A stored best of 7 lies between the two scores used below, so 5 must leave it alone and 9 must
  // replace it.
  Preferences::SetInt("Best", 7);
  auto* holder = Make<ScoreHolder>("score", [](ScoreHolder& h) {
    h.scoreText = MakeText("score");
    h.bestScoreText = MakeText("best");
  });
  // The second holder has no labels and must not take over the shared reference from the first.
  Make<ScoreHolder>("score 2", [](ScoreHolder&) {});
  EXPECT_EQ(ScoreHolder::scoreHolder.get(), holder) << "the first holder wins";

  holder->SetScore(5);
  EXPECT_EQ(holder->score, 5);
  EXPECT_EQ(holder->scoreText->text, "5");
  EXPECT_EQ(holder->bestScoreText->text, "Best: 7");
  EXPECT_EQ(Preferences::GetInt("Best"), 7);

  holder->SetScore(9);
  EXPECT_EQ(holder->bestScoreText->text, "Best: 9");
  EXPECT_EQ(Preferences::GetInt("Best"), 9);
  EXPECT_FALSE(Preferences::HasUnsavedChanges()) << "a new best score is committed";

  holder->ResetHighScore();
  // The fallback of -1 separates a stored 0 from a key that was deleted.
  EXPECT_EQ(Preferences::GetInt("Best", -1), 0);
}

// ---- PowerButton and ReverseButton -------------------------------------------------------------

TEST_F(HudWidgetsTest, PowerButtonStartsFromTheTuningRecordAndUpgradesByFortyPercent) {
  DataHolder::Data = std::make_shared<ScriptableGeneralData>();  // StartPower 300
  auto* button = Make<PowerButton>("power", [](PowerButton& b) { b.text = MakeText("label"); });
  EXPECT_EQ(PowerButton::Inst.get(), button);
  // Before its first frame the button shows its own default of 100. The tuning record is read only
  // when the frame runs, which then gives 300.
  EXPECT_EQ(button->currentPower, 100.0f);
  EXPECT_EQ(button->text->text, "Power\n100");

  Runtime::Step(0.02f);
  EXPECT_EQ(button->currentPower, 300.0f);
  EXPECT_EQ(button->text->text, "Power\n300");

  struct Case {
    float from, to;
  };
  // Each press multiplies by 1.4 and leaves a whole number: 300 becomes 420, 420 becomes 588, and
  // 2.5 gives 3.5, which ends as 4.
  const Case cases[] = {{300, 420}, {420, 588}, {125, 175}, {2.5f, 4}, {10, 14}};
  for (const Case& c : cases) {
    // Written directly so that each case is independent of the result before it.
    button->currentPower = c.from;
    button->UpgradePower();
    EXPECT_EQ(button->currentPower, c.to) << "from " << c.from;
  }
  EXPECT_EQ(button->text->text, "Power\n14");
}

TEST_F(HudWidgetsTest, ReverseButtonCaptionNamesTheStateAPressSwitchesTo) {
  // Caption and colour are checked with no frame run, so the label and image must be assigned
  // before OnCreate, which Make ensures.
  auto* button = Make<ReverseButton>("reverse", [](ReverseButton& b) {
    b.text = MakeText("label");
    b.im = SceneObject::CreateUI("image")->Add<engine::Image>();
  });
  EXPECT_EQ(ReverseButton::Inst.get(), button);
  EXPECT_EQ(button->state, ReverseButton::State::Drive);
  EXPECT_EQ(button->text->text, "Reverse");
  ExpectColor(button->im->color, Color::magenta());

  // The caption is the opposite of the state: in Reverse it reads "Drive", because that is what
  // the next press selects.
  button->ButtonPressed();
  EXPECT_EQ(button->state, ReverseButton::State::Reverse);
  EXPECT_EQ(button->text->text, "Drive");
  ExpectColor(button->im->color, Color::yellow());

  button->ButtonPressed();
  EXPECT_EQ(button->state, ReverseButton::State::Drive);
  EXPECT_EQ(button->text->text, "Reverse");
}

// ---- frame-rate readouts -----------------------------------------------------------------------

TEST_F(HudWidgetsTest, FramerateTextFormat) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Frames per second are the inverse of the frame time, and milliseconds keep one decimal: 1/60 s
  // is 16.67 ms, shown as 16.7. A time of zero has no rate and gives an empty text.
  const Case cases[] = {{1.0f / 60.0f, "60fps\n[16.7ms]"}, {0.05f, "20fps\n[50.0ms]"}, {0.0f, ""}};
  for (const Case& c : cases) EXPECT_EQ(FramerateText(c.seconds), c.text);
}

TEST_F(HudWidgetsTest, FramerateDisplaySmoothsOnItsOwnLabel) {
  SceneObject* go = SceneObject::CreateUI("fps");
  // The label is added before the display, which looks for it on its own object as soon as it is
  // created.
  auto* label = go->Add<engine::Text>();
  auto* display = go->Add<FramerateDisplay>();
  EXPECT_EQ(display->Display.get(), label) << "falls back to its own label";
  // Enough equal frames for the smoothed time to settle, whatever it started from, before a single
  // slow frame is tried.
  for (int i = 0; i < 200; ++i) Runtime::Step(1.0f / 60.0f);
  EXPECT_NEAR(display->_accumulated, 1.0f / 60.0f, 1e-5f);
  EXPECT_EQ(label->text, "60fps\n[16.7ms]");

  Runtime::Step(0.1f);
  // Each frame moves the average a tenth of the way to the new time: from 0.0167 towards 0.1 it
  // reaches 0.025.
  EXPECT_NEAR(display->_accumulated, 1.0f / 60.0f + (0.1f - 1.0f / 60.0f) * 0.1f, 1e-5f);
}

TEST_F(HudWidgetsTest, FpsCounterShowsOnlyOnTheLabelItIsGiven) {
  SceneObject* go = SceneObject::CreateUI("fps");
  auto* own = go->Add<engine::Text>();
  auto* counter = go->Add<ZestkitCore::Components::DebugComponents::FPSCounter>();
  for (int i = 0; i < 200; ++i) Runtime::Step(0.05f);
  // The average is kept up even with no label assigned, so the text is right on the first frame
  // after one is given.
  EXPECT_NEAR(counter->DeltaTime(), 0.05f, 1e-5f);
  EXPECT_EQ(own->text, "") << "no fallback to its own label";
  counter->Display = MakeText("shown");
  Runtime::Step(0.05f);
  EXPECT_EQ(counter->Display->text, "20fps\n[50.0ms]");
}

// ---- screen helpers ----------------------------------------------------------------------------

TEST_F(HudWidgetsTest, VersionDisplayAndFrameRateSetter) {
  auto* version = SceneObject::Create("version")->Add<VersionDisplay>();
  // Assigned after creation, which is early enough because the text is written when the frame
  // runs.
  version->Display = MakeText("label");
  Runtime::Step(0.02f);
  EXPECT_EQ(version->Display->text, "v" + engine::App::version);

  // The target must be set before OnCreate, since the frame rate is applied there and no frame
  // runs before the check.
  Make<FPSsetter>("fps", [](FPSsetter& f) { f.targetFPS = 30; });
  EXPECT_EQ(engine::App::targetFrameRate, 30);
  // Created without set-up, so it applies its default of 60 and replaces the 30 set just before.
  SceneObject::Create("fps default")->Add<FPSsetter>();
  EXPECT_EQ(engine::App::targetFrameRate, 60);
}

TEST_F(HudWidgetsTest, CanvasFixerAnchorsToTheSafeArea) {
  struct Case {
    const char* name;
    engine::Rect safe;
    engine::Vector2 min, max;
  };
  // Each anchor is a corner of the safe area divided by the 1000 by 500 screen. For the rounded
  // corners, 50/1000 is 0.05 and (50 + 900)/1000 is 0.95. An area past the screen would give -0.02
  // and 1.08, which are clamped to 0 and 1.
  const Case cases[] = {
      {"full screen", {0, 0, 1000, 500}, {0, 0}, {1, 1}},
      {"notch on top", {0, 0, 1000, 450}, {0, 0}, {1, 0.9f}},
      {"rounded corners", {50, 25, 900, 450}, {0.05f, 0.05f}, {0.95f, 0.95f}},
      {"area past the screen", {-20, -10, 1100, 600}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resolution and safe area are set before the fixer is added, because the anchors are read
    // back without running a frame.
    engine::Screen::SetResolution(1000, 500);
    engine::Screen::SetSafeArea(c.safe);
    SceneObject* go = SceneObject::CreateUI("safe");
    go->Add<IphoneCanvasFixer>();
    engine::RectTransform* rt = go->rectTransform();
    EXPECT_NEAR(rt->anchorMin.x, c.min.x, 1e-6f);
    EXPECT_NEAR(rt->anchorMin.y, c.min.y, 1e-6f);
    EXPECT_NEAR(rt->anchorMax.x, c.max.x, 1e-6f);
    EXPECT_NEAR(rt->anchorMax.y, c.max.y, 1e-6f);
  }
}

}  // namespace
