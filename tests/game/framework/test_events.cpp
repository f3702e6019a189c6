/*
 * Checks events with repeated and single-use handlers, the helpers that raise them, and components
 * that act after a set time. Handlers append to a list, so one comparison covers both how often
 * they ran and in which order. The plain event tests need no runtime, while the timed ones step it
 * frame by frame, since their time only advances with the frames.
 */
#include <string>
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "framework_fixture.h"
#include "game/framework/collision_reporter.h"
#include "game/framework/event.h"
#include "game/framework/event_extensions.h"
#include "game/framework/timed_components.h"

using namespace Zestkit::Data;
using Zestkit::Extensions::ComponentEventExtensions;
using Zestkit::Extensions::ObjectEventExtensions;

namespace {

// The handler holds the log by reference and the name by value, so the log must outlive every
// event that keeps the handler.
EventHandler Record(std::vector<std::string>& log, std::string name) {
  return [&log, name](engine::Object*, const EventArgs&) { log.push_back(name); };
}

}  // namespace

TEST(EventTest, RepeatedHandlersRunInRegistrationOrderOnEverySend) {
  std::vector<std::string> log;
  Event e;
  // Call and Send return the event itself, which allows these chains.
  e.Call(Record(log, "A")).Call(Record(log, "B")).Call(Record(log, "C"));
  e.Send(nullptr).Send(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
  EXPECT_EQ(e.HandlerCount(), 3);
}

TEST(EventTest, SingleUseHandlerRunsOnceAndLeavesTheList) {
  std::vector<std::string> log;
  Event e;
  // The single-use handler sits between two repeated ones to show that its removal neither skips
  // nor repeats a neighbour.
  e.Call(Record(log, "A")).CallOnce(Record(log, "once")).Call(Record(log, "C"));
  ASSERT_EQ(e.HandlerCount(), 3);
  e.Send(nullptr);
  EXPECT_EQ(e.HandlerCount(), 2);
  e.Send(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "once", "C", "A", "C"}));
}

TEST(EventTest, UnsetHandlersAreDroppedAtTheNextSend) {
  std::vector<std::string> log;
  Event e;
  // Registering an empty handler is accepted. The send passes over both empty ones and drops them,
  // which leaves a count of 1.
  e.Call(nullptr).Call(Record(log, "A")).CallOnce(nullptr);
  EXPECT_NO_THROW(e.Send(nullptr));
  EXPECT_EQ(e.HandlerCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST(EventTest, HandlerRegisteredDuringSendRunsFromTheNextSend) {
  std::vector<std::string> log;
  Event e;
  e.Call(Record(log, "A"));
  // This handler changes the list while it is being sent through. "late" joins behind C and has to
  // wait for the second send. The adder is single-use, as otherwise each send would register one
  // more "late".
  e.CallOnce([&](engine::Object*, const EventArgs&) {
    log.push_back("adder");
    e.Call(Record(log, "late"));
  });
  e.Call(Record(log, "C"));
  e.Send(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "adder", "C"}));
  log.clear();
  e.Send(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "C", "late"}));
}

TEST(EventTest, TypedEventPassesSenderAndValue) {
  EventOf<ValueArgs<int>> e;
  std::vector<int> seen;
  engine::Object* seenSender = nullptr;
  e.Call([&](engine::Object* s, const ValueArgs<int>& a) {
    seenSender = s;
    seen.push_back(a.Value);
  });
  // Multiplying by ten marks the values from the single-use handler: the first send gives 3 and
  // 30, the second only 4.
  e.CallOnce([&](engine::Object*, const ValueArgs<int>& a) { seen.push_back(a.Value * 10); });
  EXPECT_EQ(e.RegisteredHandlers(), 2);
  // This test has no fixture, so it resets the runtime itself before creating an object and again
  // at the end.
  engine::Runtime::Reset();
  auto* go = engine::SceneObject::Create("sender");
  ComponentEventExtensions::Raise(go, e, ValueArgs<int>(3));
  e.Send(nullptr, ValueArgs<int>(4));
  EXPECT_EQ(seen, (std::vector<int>{3, 30, 4}));
  EXPECT_EQ(e.RegisteredHandlers(), 1);
  // The repeated handler overwrites the sender on every send, so this sees the null of the second
  // send and not the object of the first.
  EXPECT_EQ(seenSender, nullptr);
  engine::Runtime::Reset();
}

TEST(EventTest, ObjectRaiseOfAnUnsetHandlerDoesNothing) {
  EXPECT_NO_THROW(ObjectEventExtensions::Raise(nullptr, EventHandler{}));
  // The empty braces stand for an unset handler, so the argument type has to be spelled out.
  EXPECT_NO_THROW(ObjectEventExtensions::Raise<ValueArgs<int>>(nullptr, {}, ValueArgs<int>(1)));
  int calls = 0;
  ObjectEventExtensions::Raise(nullptr, [&](engine::Object*, const EventArgs&) { ++calls; });
  EXPECT_EQ(calls, 1);
}

class TimedComponentsTest : public FrameworkTest {};

TEST_F(TimedComponentsTest, TimedInvokeFiresOnceWhenTheAccumulatedTimeIsUp) {
  auto* go = engine::SceneObject::Create("invoker");
  auto* invoke = go->Add<Zestkit::Components::TimedInvoke>();
  std::vector<int> order;
  invoke->Prime(0.5f).Call([&] { order.push_back(1); }).Call([&] { order.push_back(2); });
  // Frames of 1/8 s add up exactly, so the fourth frame is the one that reaches 0.5 s.
  for (int i = 0; i < 3; ++i) engine::Runtime::Step(0.125f);
  EXPECT_TRUE(order.empty());
  engine::Runtime::Step(0.125f);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // The component switches itself off after firing, so the further frame below does not call the
  // handlers again.
  EXPECT_FALSE(invoke->enabled());
  engine::Runtime::Step(0.125f);
  EXPECT_EQ(order.size(), 2u);
  // Enabled again without a new priming: the time is already up, so it fires on the next frame.
  invoke->SetEnabled(true);
  engine::Runtime::Step(0.125f);
  // Firing removes neither the handlers nor the elapsed time, so both run a second time in the
  // same order.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(TimedComponentsTest, TimedDeactivationSwitchesItsObjectOff) {
  auto* go = engine::SceneObject::Create("fader");
  go->Add<Zestkit::Components::TimedDeactivation>()->Prime(0.25f);
  // Two frames give 0.2 s, still short of 0.25 s; the third gives 0.3 s and switches the object
  // off.
  engine::Runtime::Step(0.1f);
  engine::Runtime::Step(0.1f);
  EXPECT_TRUE(go->shownSelf());
  engine::Runtime::Step(0.1f);
  EXPECT_FALSE(go->shownSelf());
}

TEST_F(TimedComponentsTest, TimedDeactivationWithNoTimeLeftActsOnTheNextFrame) {
  auto* go = engine::SceneObject::Create("fader");
  go->Add<Zestkit::Components::TimedDeactivation>();
  // The component was never primed, so even a frame of zero length is enough: no time left counts
  // as time up.
  engine::Runtime::Step(0.0f);
  EXPECT_FALSE(go->shownSelf());
}
