/*
 * Drives toggles, input fields and buttons as a player would, with pointer presses and keys, and
 * checks the state, events and drawing that follow. A base fixture adds one canvas to the shared
 * UI set-up, and the input field and button fixtures build their widget on it and record its
 * events in vectors or a counter. Clicks change widget state at once, while the tests step the
 * runtime before they look at label text, caret blinking or the press animation. Points are given
 * in canvas units, the same numbers as screen pixels here.
 */
#include <functional>

#include "engine/input/scripted_input.h"
#include "engine/runtime/time.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class Widgets : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
  }
  Canvas* canvas = nullptr;
};

TEST_F(Widgets, ToggleFlipsOnClickAndReportsChangesOnly) {
  Toggle* toggle = MakeImage("toggle", canvas->transform(), 0, 0, 50, 50)->sceneObject()->Add<Toggle>();
  Image* check = MakeImage("check", toggle->transform(), 10, 10, 30, 30);
  // The click at (25, 25) falls inside the check mark, so the mark is taken out of hit testing and
  // the toggle's own image receives the click.
  check->raycastTarget = false;
  toggle->graphic = check;
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });

  EXPECT_TRUE(toggle->isOn());
  PointerRouter::Click({25, 25});
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(check->tint().a, 0.0f) << "the check hides while off";
  PointerRouter::Click({25, 25});
  toggle->SetIsOn(true);  // same value: no event
  // The toggle goes off, on, on again and off. Only the two clicks are reported, because the third
  // call changes nothing and this one changes the value silently.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));

  // The toggle is off at this point, so a click that still got through would show up as on.
  toggle->SetInteractable(false);
  PointerRouter::Click({25, 25});
  EXPECT_FALSE(toggle->isOn());
}

class InputFieldTest : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    field = MakeImage("field", canvas->transform(), 0, 0, 300, 40)->sceneObject()->Add<InputField>();
    label = MakeRect("text", field->transform(), 0, 0, 300, 40)->Add<Text>();
    hint = MakeRect("hint", field->transform(), 0, 0, 300, 40)->Add<Text>();
    field->textComponent = label;
    field->placeholder = hint;
    // The listeners write into this fixture, which is still alive when TearDown resets the runtime
    // and its objects.
    field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](std::string s) { ended.push_back(s); });
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  Text* hint = nullptr;
  std::vector<std::string> changes, ended;
};

TEST_F(InputFieldTest, ClickFocusesAndKeysEdit) {
  field->InsertText("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  PointerRouter::Click({10, 10});
  ASSERT_TRUE(field->isFocused());
  // Each step starts from the text and caret left by the one before, so the order matters. The
  // caret counts the characters to its left: from "H3i" at 2, Backspace removes the 3 and moves to
  // 1, then Delete removes the i and stays at 1. Up goes to the start of the text and Down to its
  // end.
  struct Step {
    KeyCode key;
    bool shift;
    const char* text;
    int caret;
  } steps[] = {
      {KeyCode::H, true, "H", 1},          {KeyCode::I, false, "Hi", 2},         {KeyCode::LeftArrow, false, "Hi", 1},
      {KeyCode::Alpha3, false, "H3i", 2},  {KeyCode::Backspace, false, "Hi", 1}, {KeyCode::Delete, false, "H", 1},
      {KeyCode::UpArrow, false, "H", 0},   {KeyCode::Space, false, " H", 1},     {KeyCode::DownArrow, false, " H", 2},
      {KeyCode::Backspace, false, " ", 1},
  };
  for (const Step& s : steps) {
    field->ProcessKey(s.key, s.shift);
    EXPECT_EQ(field->text(), s.text) << static_cast<int>(s.key);
    EXPECT_EQ(field->caretPosition(), s.caret) << static_cast<int>(s.key);
  }
  // Ten keys give seven events, since the three arrow keys move the caret without changing the
  // text.
  EXPECT_EQ(changes, (std::vector<std::string>{"H", "Hi", "H3i", "Hi", "H", " H", " "}));
  Runtime::Step(0.02f);
  EXPECT_EQ(label->text, " ");
  // A single space counts as text, so the hint stays hidden.
  EXPECT_FALSE(hint->enabled());
  field->ProcessKey(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{" "}));
}

TEST_F(InputFieldTest, TheCaretFollowsEditsAndBlinksOnlyWhileFocused) {
  // The caret image does not exist until the field is first activated.
  EXPECT_EQ(field->caretImage(), nullptr);
  field->ActivateInputField();
  ASSERT_NE(field->caretImage(), nullptr);
  // Reads the position anew on every call, because each edit or key moves the same image.
  auto caretX = [&] { return field->caretImage()->rectTransform()->anchoredPosition.x; };
  const float empty = caretX();
  field->InsertText("ab");
  const float afterB = caretX();
  EXPECT_GT(afterB, empty + 10.0f);
  field->ProcessKey(KeyCode::LeftArrow);
  EXPECT_LT(caretX(), afterB);
  EXPECT_GT(caretX(), empty);
  EXPECT_TRUE(field->caretImage()->enabled()) << "shown right after a move";
  EXPECT_GT(field->caretImage()->rectTransform()->sizeDelta.y, 10.0f);

  // At one blink a second the caret is visible for the first half second after activity and hidden
  // for the next, so a run of 0.7 s ends in the hidden half.
  field->caretBlinkRate = 1.0f;
  Runtime::RunFor(0.7f, 0.05f);  // half way through the second half of a blink
  EXPECT_FALSE(field->caretImage()->enabled());
  field->DeactivateInputField();
  EXPECT_FALSE(field->caretImage()->enabled());
  // Ignored because the field has lost focus, so only the insert after reactivation counts. The
  // left arrow had put the caret between a and b, so the result "ab<b>" also shows that regaining
  // focus leaves the caret at the end; otherwise it would read "a<b>b".
  field->InsertText("<b>");
  field->ActivateInputField();
  field->InsertText("<b>");
  EXPECT_EQ(field->text(), "ab<b>");
  EXPECT_FALSE(label->richText) << "typed markup shows as typed";
}

TEST_F(InputFieldTest, ContentTypesAndLimitsFilterInput) {
  // A limit of 0 means no limit. Limits count characters and not bytes: "héll" is four characters
  // but five bytes. Integers accept a minus only at the front, decimals keep the first point and
  // drop later ones, and the standard type drops the line break.
  struct Case {
    ContentType type;
    int limit;
    const char* typed;
    const char* result;
  } cases[] = {
      {ContentType::Standard, 0, "héllo\nwörld", "héllowörld"}, {ContentType::Standard, 4, "héllo", "héll"},
      {ContentType::IntegerNumber, 0, "-12a3-4", "-1234"},      {ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
      {ContentType::Alphanumeric, 0, "a b_c9!", "abc9"},
  };
  for (const Case& c : cases) {
    field->SetTextWithoutNotify("");
    field->contentType = c.type;
    field->characterLimit = c.limit;
    field->ActivateInputField();
    field->InsertText(c.typed);
    EXPECT_EQ(field->text(), c.result) << c.typed;
  }
  field->characterLimit = 3;
  field->contentType = ContentType::Standard;
  // The limit holds for text set from code as well as for typed text.
  field->SetText("abcdef");
  EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEditAndKeysComeFromInput) {
  Button* other = MakeImage("other", canvas->transform(), 500, 500, 50, 50)->sceneObject()->Add<Button>();
  (void)other;
  auto script = std::make_unique<ScriptedInput>();
  // Shift is held together with O but not with K, which gives "Ok". The empty entries release the
  // keys between presses, and the ten steps run below are enough to play the whole script.
  script->Idle(1).Keys({KeyCode::LeftShift, KeyCode::O}).Keys({}).Keys({KeyCode::K}).Keys({});
  Input::SetBackend(std::move(script));
  PointerRouter::Click({10, 10});
  Runtime::RunFor(0.2f, 0.02f);
  EXPECT_EQ(field->text(), "Ok");
  PointerRouter::Click({510, 510});
  Runtime::Step(0.02f);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"Ok"}));
}

}  // namespace

// A button drawn shrunk while held, springing back on release; what a press hits and what a
// click does stay as they were.
class ButtonPress : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    back = MakeImage("button", canvas->transform(), 100, 100, 200, 100);
    button = back->sceneObject()->Add<Button>();
    button->pressedScale = 0.9f;
    caption = MakeImage("caption", button->transform(), 20, 20, 160, 60);
    // The presses at (200, 150) land on the caption, so it must not take them from the button.
    caption->raycastTarget = false;
    button->onClick.AddListener([this] { ++clicks; });
    // One frame passes before any press, so the new objects have started up.
    Runtime::Step(1.0f / 60.0f);
  }
  // The rectangle a graphic is drawn at this frame, in screen pixels.
  static Rect DrawnRect(Canvas* c, const Graphic* g) {
    // Keeps its default value if the canvas does not draw the graphic this frame.
    Rect out;
    UI::ForEachGraphic(c, [&](const UI::GraphicVisit& v) {
      if (v.graphic != g) return;
      const Rect r = g->rectTransform()->rect();
      // The warp comes on top of the object's own transform, which is how a graphic can be drawn
      // smaller while its rect stays as it was.
      const Matrix4 m = v.warp * g->transform()->localToWorldMatrix();
      // Two opposite corners are enough because the shrink only scales the rectangle and does not
      // turn it.
      const Vector3 a = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), b = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
      out = Rect::MinMaxRect(a.x, a.y, b.x, b.y);
    });
    return out;
  }
  Image* back = nullptr;
  Image* caption = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ButtonPress, AHeldButtonShrinksAndDarkensAndSpringsBackOnRelease) {
  const Vector2 at{200, 150};
  PointerRouter::PointerDown(at);
  Runtime::RunFor(0.25f);
  EXPECT_NEAR(button->pressFactor(), 0.9f, 1e-3f);
  EXPECT_EQ(back->tint(), button->colors.pressedColor) << "the press darkens the button";
  // Drawn 10 % smaller about the button's centre, the caption with it; the rect keeps its size.
  const Rect drawn = DrawnRect(canvas, back);
  // The button is 200 by 100 with its corner at (100, 100), so at 0.9 it is drawn 180 by 90 about
  // (200, 150). The caption goes from 160 to 144.
  EXPECT_NEAR(drawn.width, 180.0f, 0.5f);
  EXPECT_NEAR(drawn.height, 90.0f, 0.5f);
  EXPECT_NEAR(drawn.center().x, 200.0f, 0.5f);
  EXPECT_NEAR(drawn.center().y, 150.0f, 0.5f);
  EXPECT_NEAR(DrawnRect(canvas, caption).width, 144.0f, 0.5f);
  EXPECT_NEAR(UI::ScreenRect(*back->rectTransform()).width, 200.0f, 1e-3f);
  EXPECT_EQ(clicks, 0) << "holding is no click";

  PointerRouter::PointerUp(at);
  EXPECT_EQ(clicks, 1);
  // A finger at the very edge stays on the button while it shrinks, and its release clicks:
  // the shrink is drawing only.
  Runtime::RunFor(1.0f);
  // While held, the button is drawn only from x = 110 to 290, so this point is off the drawn shape
  // but still inside the real rect, which ends at 300.
  PointerRouter::PointerDown({298, 150});
  Runtime::RunFor(0.25f);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  EXPECT_NEAR(button->pressFactor(), 0.9f, 1e-3f);
  PointerRouter::PointerUp({298, 150});
  EXPECT_EQ(clicks, 2);
  float peak = 0.0f;
  // Looks at every frame of one second, since the overshoot is over long before the spring comes
  // to rest.
  for (int i = 0; i < 60; ++i) {
    Runtime::Step(1.0f / 60.0f);
    peak = std::max(peak, button->pressFactor());
  }
  EXPECT_GT(peak, 1.0f) << "the release overshoots";
  EXPECT_LT(peak, 1.06f);
  // An exact comparison: the spring has to finish on 1 and not merely come close.
  EXPECT_EQ(button->pressFactor(), 1.0f) << "and settles at rest";
  EXPECT_EQ(back->tint(), button->colors.normalColor);
  EXPECT_NEAR(DrawnRect(canvas, back).width, 200.0f, 1e-3f);
}

TEST_F(ButtonPress, OnlyAPressThatCountsShrinksTheButton) {
  // The first hook runs before the press and the second while the pointer is down. The paused case
  // shows that the press animation does not depend on the game's time scale, and the last one that
  // a scale of -3 is held at 0.5.
  struct Case {
    const char* what;
    std::function<void()> before, whileDown;
    float expected;  // press factor after holding half a second
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {"pressed while the game is paused", [] { Time::timeScale = 0.0f; }, nothing, 0.9f},
      {"pressed and dragged off", nothing,
       [] {
         PointerRouter::PointerMove({900, 700});
       },
       1.0f},
      {"not interactable", [this] { button->SetInteractable(false); }, nothing, 1.0f},
      {"a button that keeps its size", [this] { button->pressedScale = 1.0f; }, nothing, 1.0f},
      {"a scale out of range", [this] { button->pressedScale = -3.0f; }, nothing, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one button, so whatever an earlier case changed is put back first.
    Time::timeScale = 1.0f;
    button->SetInteractable(true);
    button->pressedScale = 0.9f;
    c.before();
    PointerRouter::PointerDown({200, 150});
    c.whileDown();
    Runtime::RunFor(0.5f);
    EXPECT_NEAR(button->pressFactor(), c.expected, 1e-3f);
    // The release is away from the button, so no case counts as a click, as the final check on the
    // counter expects.
    PointerRouter::PointerUp({900, 700});
    Runtime::RunFor(1.0f);
    EXPECT_EQ(button->pressFactor(), 1.0f);
  }
  Time::timeScale = 1.0f;
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonPress, AButtonHiddenMidPressShowsAgainAtRest) {
  PointerRouter::PointerDown({200, 150});
  Runtime::RunFor(0.25f);
  // No frame runs between hiding, showing and checking, so the reset has to happen in these calls
  // and not in a later update.
  button->sceneObject()->SetShown(false);
  button->sceneObject()->SetShown(true);
  EXPECT_EQ(button->pressFactor(), 1.0f);
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
}
