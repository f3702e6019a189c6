#pragma once
// Try-out components for the authoring tools: each acts when gizmos are drawn and its switch is
// set, then clears the switch.
#include "engine/reflect/enum_info.h"
#include "engine/runtime/component.h"

namespace Zestkit::Test {

ENGINE_ENUM(TestEnum, Value0, Value1, Value2)

class TestEnumStringGenerators : public engine::Script {
 public:
  bool Perform = false;
  bool executeAlways() const override { return true; }
  // Logs the comma-separated and the line-separated names of TestEnum.
  void OnDrawGizmos();
};

class TestRemoveCharExtensions : public engine::Script {
 public:
  bool RunTest = false;
  bool executeAlways() const override { return true; }
  void OnDrawGizmos();
};

}  // namespace Zestkit::Test
