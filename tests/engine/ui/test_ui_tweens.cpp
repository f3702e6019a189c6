/*
 * Starts fades, fills, a colour change and a text reveal on live UI objects, then steps the
 * runtime at 60 frames per second to move them. Values are read partway and again once the run has
 * passed the duration, and the count of playing tweens shows that ended ones are gone.
 */
#include "engine/tween/ease.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UiTweens : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    image = MakeImage("img", canvas->transform(), 0, 0, 10, 10);
  }
  static constexpr float kDt = 1.0f / 60.0f;
  Canvas* canvas = nullptr;
  Image* image = nullptr;
};

TEST_F(UiTweens, FadesAndFillsReachTheirEndValues) {
  auto* group = canvas->sceneObject()->Add<FadeGroup>();
  Text* label = MakeRect("t", canvas->transform(), 0, 0, 10, 10)->Add<Text>();
  FadeTo(image, 0.0f, 0.5f);
  FadeTo(label, 0.25f, 0.5f);
  FadeTo(group, 0.5f, 0.5f);
  FillTo(image, 0.3f, 0.5f);
  DoColor(MakeImage("c", canvas->transform(), 0, 0, 1, 1), Color::red(), 0.5f);
  Runtime::RunFor(0.25f, kDt);
  EXPECT_GT(image->color.a, 0.0f);
  EXPECT_LT(image->color.a, 1.0f);
  Runtime::RunFor(0.4f, kDt);
  EXPECT_FLOAT_EQ(image->color.a, 0.0f);
  EXPECT_FLOAT_EQ(label->color.a, 0.25f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
  // A zero count also covers the colour tween, whose end value isn't read.
  EXPECT_EQ(Tweens::PlayingCount(), 0);
}

TEST_F(UiTweens, FillAmountBeyondRangeIsClampedEachStep) {
  FillTo(image, 2.0f, 0.2f).SetEase(Ease::Linear);
  image->SetFillAmount(0.5f);
  Runtime::RunFor(0.3f, kDt);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
}

TEST_F(UiTweens, TextRevealsAndDestroyedTargetsEndQuietly) {
  Text* label = MakeRect("t", canvas->transform(), 0, 0, 10, 10)->Add<Text>();
  RevealText(label, "<b>Hello</b>", 0.5f).SetEase(Ease::Linear);
  Runtime::RunFor(0.2f, kDt);
  EXPECT_NE(label->text, "<b>Hello</b>");
  Runtime::RunFor(0.4f, kDt);
  EXPECT_EQ(label->text, "<b>Hello</b>");

  FadeTo(image, 0.0f, 1.0f);
  Runtime::RunFor(0.1f, kDt);
  EXPECT_TRUE(Tweens::IsTweening(image));
  // Only about 0.3 s of the one-second fade will have run by the count below, so a zero there
  // means the destroyed target ended it.
  Object::Destroy(image->sceneObject());
  Runtime::RunFor(0.2f, kDt);
  EXPECT_EQ(Tweens::PlayingCount(), 0);

  // The cast selects the target type, which a bare nullptr would leave open.
  EXPECT_FALSE(FadeTo(static_cast<Graphic*>(nullptr), 0, 1).IsActive());
}

}  // namespace
