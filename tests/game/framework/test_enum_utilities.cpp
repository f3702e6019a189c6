/*
 * Checks the helpers that turn an enum into a list of values or a text of names, and the check
 * that refuses types which are not enums. The last test drives two components that run these and
 * similar helpers from their gizmo drawing call, and reads the outcome from the log.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/runtime/scene_object.h"
#include "framework_fixture.h"
#include "game/framework/enum_utilities.h"
#include "game/framework/test_components.h"

using Zestkit::Test::TestEnum;
using namespace Zestkit::Utilities;

namespace enum_test {
enum class Sparse { High = 7, Low = 2, Mid = 4 };
ENGINE_ENUM_NAMES(Sparse, "Low", "Mid", "High");
// Declared in the order 0, 9, 3, so a list in declaration order would differ from the expected
// ascending one: Zero, Three, Nine.
ENGINE_ENUM(Shuffled, Zero, Nine = 9, Three = 3);
struct NotAnEnum {};
}  // namespace enum_test

TEST(EnumUtilitiesTest, NamesJoinedForDisplay) {
  EXPECT_EQ(GenerateEnumString::CommaSeperated<TestEnum>(), "Value0, Value1, Value2");
  EXPECT_EQ(GenerateEnumString::NewLineSeparated<TestEnum>(), "Value0\nValue1\nValue2");
}

TEST(EnumUtilitiesTest, ValuesComeInAscendingOrder) {
  EXPECT_EQ(GenerateEnumList::Perform<TestEnum>(),
            (std::vector<TestEnum>{TestEnum::Value0, TestEnum::Value1, TestEnum::Value2}));
  using enum_test::Shuffled;
  EXPECT_EQ(GenerateEnumList::Perform<Shuffled>(),
            (std::vector<Shuffled>{Shuffled::Zero, Shuffled::Three, Shuffled::Nine}));
  EXPECT_EQ(GenerateEnumString::CommaSeperated<Shuffled>(), "Zero, Three, Nine");
}

TEST(EnumUtilitiesTest, ValidateRejectsOtherTypesByName) {
  EXPECT_NO_THROW(Zestkit::Extensions::ValidateEnum::Perform<TestEnum>());
  // The message is part of the expected behaviour, so the exception is caught and its text
  // compared. It names the type without its namespace.
  try {
    Zestkit::Extensions::ValidateEnum::Perform<enum_test::NotAnEnum>();
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "input NotAnEnum is not an enum!");
  }
}

class TestComponentsTest : public FrameworkTest {};

TEST_F(TestComponentsTest, TryOutComponentsLogOnceWhenSwitchedOn) {
  auto* go = engine::SceneObject::Create("tests");
  auto* enums = go->Add<Zestkit::Test::TestEnumStringGenerators>();
  auto* chars = go->Add<Zestkit::Test::TestRemoveCharExtensions>();
  engine::LogCapture capture;
  // Both switches are still off here, so drawing must leave the log empty.
  enums->OnDrawGizmos();
  chars->OnDrawGizmos();
  EXPECT_TRUE(capture.entries().empty());
  // The switches work once: the first draw logs and turns them off again, so the second draw adds
  // nothing and each text is counted once.
  enums->Perform = true;
  chars->RunTest = true;
  enums->OnDrawGizmos();
  chars->OnDrawGizmos();
  enums->OnDrawGizmos();
  chars->OnDrawGizmos();
  EXPECT_FALSE(enums->Perform);
  EXPECT_FALSE(chars->RunTest);
  EXPECT_EQ(capture.Count("Value0, Value1, Value2"), 1);
  EXPECT_EQ(capture.Count("Value0\nValue1\nValue2"), 1);
  // Every lowercase t is taken out, but the capital one stays: "hudText" becomes "hudTex" and
  // "written" becomes "wrien".
  EXPECT_EQ(capture.Count("Input::this is a piece of hudText written for the test\n"
                          "Result::his is a piece of hudTex wrien for he es"),
            1);
}
