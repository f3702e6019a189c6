// Channels: a raise never calls a receiver destroyed before its turn; a removal by a living
// receiver applies from the next raise.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/channel.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"

using namespace engine;

namespace {

struct Receiver {
  std::vector<std::string>* log;
  std::string name;
  std::vector<int> seen;  // touched on every call, so a call on a freed receiver is caught
  Subscription sub;
  void OnValue(int v) {
    seen.push_back(v);
    log->push_back(name + std::to_string(v));
  }
};

TEST(ChannelLifetime, AReceiverFreedByAnEarlierHandlerOfTheSameRaiseIsNotCalled) {
  Channel<int> ch;
  std::vector<std::string> log;
  auto first = std::make_unique<Receiver>(Receiver{&log, "first", {}, {}});
  auto doomed = std::make_unique<Receiver>(Receiver{&log, "doomed", {}, {}});
  auto last = std::make_unique<Receiver>(Receiver{&log, "last", {}, {}});
  first->sub = ch.Add(first.get(), &Receiver::OnValue);
  Subscription killer = ch.Connect([&](int) { doomed.reset(); });
  doomed->sub = ch.Add(doomed.get(), &Receiver::OnValue);
  last->sub = ch.Add(last.get(), &Receiver::OnValue);

  ch.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first1", "last1"}));
  EXPECT_EQ(ch.count(), 3);  // first, killer, last
}

TEST(ChannelLifetime, EndingASubscriptionAppliesFromTheNextRaise) {
  // Who ends `late`'s subscription during the raise: an earlier handler, or late itself.
  struct Case {
    const char* name;
    bool endedByItself;
  };
  for (const Case& c : {Case{"by an earlier handler", false}, Case{"by itself", true}}) {
    SCOPED_TRACE(c.name);
    Channel<int> ch;
    std::vector<std::string> log;
    Receiver late{&log, "late", {}, {}};
    Subscription early = ch.Connect([&](int v) {
      log.push_back("early" + std::to_string(v));
      if (!c.endedByItself) late.sub.End();
    });
    late.sub = ch.Connect([&](int v) {
      late.OnValue(v);
      if (c.endedByItself) late.sub.End();
    });
    ch.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"early1", "late1"}));
    EXPECT_FALSE(late.sub.active());
    ch.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"early1", "late1", "early2"}));
  }
}

TEST(ChannelLifetime, SubscriptionsMoveAndEndWhenReplacedOrWhenTheChannelGoesFirst) {
  int calls = 0;
  Subscription kept;
  {
    Channel<> ch;
    Subscription a = ch.Connect([&] { ++calls; });
    kept = std::move(a);  // moving keeps the subscription
    EXPECT_FALSE(a.active());
    ch.Raise();
    EXPECT_EQ(calls, 1);
    kept = ch.Connect([&] { calls += 10; });  // replacing ends the old one
    ch.Raise();
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(ch.count(), 1);
  }
  // The channel went first: the subscription reads as ended and its destruction is harmless.
  EXPECT_FALSE(kept.active());
  kept.End();
}

TEST(ChannelLifetime, AHandlerMayDestroyTheChannelItIsRaisedFrom) {
  // A timer-like owner whose channel is a member, destroyed by the first of its handlers.
  struct Owner {
    Channel<> done;
  };
  auto owner = std::make_unique<Owner>();
  int later = 0;
  Subscription drop = owner->done.Connect([&] { owner.reset(); });
  Subscription after = owner->done.Connect([&] { ++later; });
  owner->done.Raise();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(later, 1);  // handlers of the raise in progress still run
}

// The runtime's own destroys: a component destroyed at once, or with its scene, by an earlier
// handler of the raise.
Channel<int>& Pings() {
  static Channel<int> ch;
  return ch;
}

class Listener : public Script {
 public:
  std::vector<int> seen;
  void OnEnabled() override { m_ping = Pings().Add(this, &Listener::OnPing); }
  void OnDisabled() override { m_ping.End(); }
  void OnPing(int v) { seen.push_back(v); }

 private:
  Subscription m_ping;
};

class ChannelReceivers : public ::testing::Test {
 protected:
  void SetUp() override { Runtime::Reset(); }
  void TearDown() override {
    Runtime::Reset();
    Pings().Clear();
  }
};

TEST_F(ChannelReceivers, AComponentDestroyedDuringARaiseIsNotCalledAfterwards) {
  Scenes::Register("Next", [] {});
  // How the earlier handler gets rid of the listener.
  struct Case {
    const char* name;
    void (*destroy)(SceneObject*);
  };
  const Case cases[] = {
      {"destroyed now", [](SceneObject* o) { Object::DestroyNow(o); }},
      {"with its scene", [](SceneObject*) { Scenes::LoadScene("Next"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* obj = SceneObject::Create("listener");
    Subscription killer = Pings().Connect([&](int) { c.destroy(obj); });
    Ref<Listener> listener = obj->Add<Listener>();
    Ref<Listener> survivor = SceneObject::Create("survivor")->Add<Listener>();
    Object::KeepAcrossLoads(survivor->sceneObject());
    Pings().Raise(7);
    EXPECT_FALSE(listener);
    EXPECT_EQ(survivor->seen, std::vector<int>{7});
    killer.End();
    Pings().Raise(8);
    EXPECT_EQ(survivor->seen, (std::vector<int>{7, 8}));
    Object::DestroyNow(survivor->sceneObject());
  }
}

TEST_F(ChannelReceivers, ADisabledComponentStopsReceivingFromTheNextRaise) {
  Ref<Listener> a = SceneObject::Create("a")->Add<Listener>();
  Ref<Listener> b = SceneObject::Create("b")->Add<Listener>();
  Subscription disabler = Pings().Connect([&](int) { b->SetEnabled(false); });
  // disabler was added after a's and b's subscriptions, so re-order: b subscribes again last.
  b->SetEnabled(false);
  b->SetEnabled(true);
  Pings().Raise(1);  // b is disabled by an earlier handler, and still alive: it hears this raise
  EXPECT_EQ(a->seen, std::vector<int>{1});
  EXPECT_EQ(b->seen, std::vector<int>{1});
  disabler.End();
  Pings().Raise(2);
  EXPECT_EQ(b->seen, std::vector<int>{1});
}

}  // namespace
