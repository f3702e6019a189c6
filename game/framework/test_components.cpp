/*
 * Two independent try-outs log the output of the enum name generators and of RemoveChar for
 * reading by eye; nothing is compared with an expected result.
 */
#include "game/framework/test_components.h"

#include "engine/core/log.h"
#include "game/framework/enum_utilities.h"
#include "game/framework/string_extensions.h"

namespace Zestkit::Test {

void TestEnumStringGenerators::OnDrawGizmos() {
  if (!Perform) return;
  engine::Log::Info(Utilities::GenerateEnumString::CommaSeperated<TestEnum>());
  engine::Log::Info(Utilities::GenerateEnumString::NewLineSeparated<TestEnum>());
  Perform = false;
}

void TestRemoveCharExtensions::OnDrawGizmos() {
  if (!RunTest) return;
  RunTest = false;
  const std::string input = "this is a piece of hudText written for the test";
  // Every 't' goes, not just the first: "the test" becomes "he es".
  const std::string result = Extensions::StringCharExtensions::RemoveChar(input, 't');
  engine::Log::Info("Input::" + input + "\nResult::" + result);
}

}  // namespace Zestkit::Test
