/*
 * Steps text reveals and punch tweens through known times and compares the result with expected
 * strings and values. A reveal turns eased progress into a number of visible characters, and a
 * punch moves a transform away from its start and brings it back. Linear easing is used where an
 * expectation depends on exact progress, so that elapsed time can be read directly as a share of
 * the whole.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/tween/text_reveal.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::Frames;
using tween_test::kFrame;

namespace {

class TextAndPunch : public tween_test::TweenTest {};

// The tween reads and writes the caller's string by reference, so the label must outlive it.
Tween TextTween(std::string& label, std::string end, float seconds, bool rich, ScrambleMode mode) {
  return Tweens::ToText([&label] { return label; }, [&label](const std::string& s) { label = s; }, std::move(end),
                        seconds, rich, mode)
      .SetEase(Ease::Linear);
}

TEST_F(TextAndPunch, TextRevealsOneCharacterAtATime) {
  std::string label;
  TextTween(label, "+50", 0.9f, true, ScrambleMode::None);
  std::vector<std::string> seen;
  for (int i = 0; i < 9; ++i) {
    Runtime::Step(0.1f);
    seen.push_back(label);
  }
  // The count of shown characters is rounded, not cut off: after 0.2 s it is 3 * 0.2 / 0.9 = 0.67,
  // so "+" is there already, and after 0.5 s it is 1.67, which gives "+5".
  EXPECT_EQ(seen, (std::vector<std::string>{"", "+", "+", "+", "+5", "+5", "+5", "+50", "+50"}));
}

TEST_F(TextAndPunch, RevealTable) {
  struct Case {
    const char* name;
    std::string start, end;
    // Progress of the reveal from 0 to 1. Multiplied by the number of visible characters and
    // rounded, it says how many come from the end text: 0.34 * 3 = 1.02 gives one.
    double e;
    bool rich;
    std::string expected;
  };
  // Old text supplies the positions after the revealed ones: "1234" at 0.5 reveals "12", and "99"
  // remains of "9999". With rich text on, tags take no part in the count, so "<b>AB</b>C" has
  // three characters and 2/3 reveals two of them.
  const Case cases[] = {
      {"old text fills the rest", "9999", "1234", 0.5, true, "1299"},
      {"shorter old text", "7", "1234", 0.25, true, "1"},
      {"longer old text", "abcdefgh", "xy", 0.5, true, "xbcdefgh"},
      {"tags come whole", "", "<b>AB</b>", 0.5, true, "<b>A"},
      {"closing tag with the last character", "", "<b>AB</b>C", 2.0 / 3.0, true, "<b>AB</b>"},
      {"without rich text tags are characters", "", "<b>", 0.34, false, "<"},
      {"old tags are dropped", "<i>xyz</i>", "abc", 1.0 / 3.0, true, "ayz"},
      {"code points stay whole", "", "\xC3\xA9t\xC3\xA9", 2.0 / 3.0, true, "\xC3\xA9t"},
      {"the end is the end value exactly", "old", "<color=#ff0>new</color>", 1.0, true, "<color=#ff0>new</color>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tween_detail::RevealedText(c.start, c.end, c.e, c.rich, ScrambleMode::None, ""), c.expected) << c.name;
}

TEST_F(TextAndPunch, ScrambledPositionsShowOnlyCharactersOfTheirSet) {
  struct Case {
    ScrambleMode mode;
    // A plain function pointer is enough because the lambdas below capture nothing.
    int (*inSet)(int);
  };
  const Case cases[] = {
      {ScrambleMode::Numerals, [](int ch) { return std::isdigit(ch); }},
      {ScrambleMode::Uppercase, [](int ch) { return std::isupper(ch); }},
      {ScrambleMode::Lowercase, [](int ch) { return std::islower(ch); }},
      {ScrambleMode::All, [](int ch) { return std::isalnum(ch); }},
      {ScrambleMode::Custom, [](int ch) { return static_cast<int>(ch == '*' || ch == '#'); }},
  };
  const std::string end = "100%";
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Three characters against four in the end text: the size check below thus shows that
    // unrevealed places are filled with scramble characters from the first frame, not with the old
    // text.
    std::string label = "45%";
    Tweens::ToText([&] { return label; }, [&](const std::string& s) { label = s; }, end, 0.5f, true, c.mode, "*#")
        .SetEase(Ease::Linear);
    bool sawScramble = false;
    for (int f = 0; f < 40; ++f) {
      Runtime::Step(kFrame);
      ASSERT_EQ(label.size(), end.size()) << label;
      size_t settled = 0;
      while (settled < end.size() && label[settled] == end[settled]) ++settled;
      // Random characters may match the end value by chance; the rest must all be of the set.
      for (size_t i = settled; i < label.size(); ++i) {
        // The cast matters because the standard character tests are undefined for a negative char.
        EXPECT_TRUE(c.inSet(static_cast<unsigned char>(label[i]))) << label;
        sawScramble = true;
      }
    }
    // Without this the set check could pass by never having run.
    EXPECT_TRUE(sawScramble);
    EXPECT_EQ(label, end);
  }
}

TEST_F(TextAndPunch, PunchReturnsExactlyToTheStart) {
  struct Case {
    int vibrato;
    float elasticity;
    Ease ease;
  };
  const Case cases[] = {
      {0, 0.0f, Ease::Linear}, {0, 0.0f, Ease::OutQuad}, {10, 1.0f, Ease::OutQuad}, {5, 0.5f, Ease::InOutSine}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vibrato);
    Transform* t = SceneObject::Create("Icon")->transform();
    // Three different components, so a result written to the wrong axis or scaled uniformly would
    // show.
    const Vector3 start{0.3f, 0.7f, 1.1f};
    t->SetLocalScale(start);
    PunchScale(t, Vector3{0.75f, 0.75f, 0.75f}, 1.0f, c.vibrato, c.elasticity).SetEase(c.ease);
    float lowest = 10.0f, highest = 0.0f;
    // 59 of the 60 frames record the extremes; the last is stepped apart because it must land
    // exactly on the start.
    for (int f = 0; f < 59; ++f) {
      Runtime::Step(kFrame);
      lowest = std::min(lowest, t->localScale().x);
      highest = std::max(highest, t->localScale().x);
    }
    Runtime::Step(kFrame);
    // Exactly, not approximately: the end writes the start value back.
    EXPECT_EQ(t->localScale().x, start.x);
    EXPECT_EQ(t->localScale().y, start.y);
    EXPECT_EQ(t->localScale().z, start.z);
    // With the first swing at full strength, x peaks near 0.3 + 0.75 = 1.05. The margin allows for
    // a peak that falls between two frames.
    EXPECT_NEAR(highest, start.x + 0.75f, 0.05f);
    if (c.elasticity == 0.0f) {
      EXPECT_GE(lowest, start.x);  // never swings back past the start
    } else {
      EXPECT_LT(lowest, start.x - 0.1f);
    }
  }
}

TEST_F(TextAndPunch, ASingleSwingIsOutToThePunchAtHalfTimeAndBack) {
  Transform* t = SceneObject::Create("Icon")->transform();
  // With vibrato 0 and linear easing the offset rises to 2 at 0.5 s and falls evenly, so it is 1
  // at 0.75 s and 0 at 1 s.
  DoPunchPosition(t, Vector3{0, 2, 0}, 1.0f, 0, 0.0f).SetEase(Ease::Linear);
  Frames(2, 0.25f);
  EXPECT_EQ(t->localPosition(), (Vector3{0, 2, 0}));
  Runtime::Step(0.25f);
  EXPECT_EQ(t->localPosition(), (Vector3{0, 1, 0}));
  Runtime::Step(0.25f);
  EXPECT_EQ(t->localPosition(), Vector3::zero());

  t->SetLocalRotation(Quaternion::Euler(0, 40, 0));
  DoPunchRotation(t, Vector3{0, 0, 30}, 1.0f, 0, 0.0f).SetEase(Ease::Linear);
  Frames(2, 0.25f);
  // The punch is multiplied on the right of the start rotation, so it turns about the object's own
  // z axis, already turned by 40 degrees about y.
  EXPECT_NEAR(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 40, 0) * Quaternion::Euler(0, 0, 30)), 0.0f,
              1e-2f);
  Frames(2, 0.25f);
  EXPECT_EQ(t->localRotation(), Quaternion::Euler(0, 40, 0));
}

}  // namespace
