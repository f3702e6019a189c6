/*
 * Subscribes methods and lambdas to a channel, raises values and checks who was called and in what
 * order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/channel.h"

using namespace engine;

namespace {
// Two methods of the same signature, so that ending one subscription can be told apart from
// dropping the whole object.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnValue(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};
}  // namespace

TEST(Channel, RaisesInOrderAndEndsTheVerySubscription) {
  Channel<int> ch;
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  ch.Raise(1);  // no subscriber: nothing happens
  Subscription aValue = ch.Add(&a, &Listener::OnValue);
  Subscription bValue = ch.Add(&b, &Listener::OnValue);
  Subscription aOther = ch.Add(&a, &Listener::Other);
  auto id = ch.Add([&](int v) { log.push_back("fn" + std::to_string(v)); });
  ch.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "aother2", "fn2"}));

  log.clear();
  aValue.End();  // only a's OnValue, not a's Other nor b's OnValue
  ch.Remove(id);
  ch.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"b3", "aother3"}));

  log.clear();
  aValue.End();  // ending twice is harmless
  // An id that was never handed out is ignored.
  ch.Remove(999);
  ch.Raise(4);
  EXPECT_EQ(log, (std::vector<std::string>{"b4", "aother4"}));
}

TEST(Channel, ChangesDuringARaiseApplyFromTheNextRaise) {
  Channel<> ch;
  int calls = 0;
  // Declared before Add because the lambda reads it by reference when raised, after the id has
  // been assigned.
  Channel<>::Id self = 0;
  self = ch.Add([&] {
    ++calls;
    ch.Remove(self);
    ch.Add([&] { calls += 10; });
  });
  ch.Raise();
  EXPECT_EQ(calls, 1);
  ch.Raise();
  // The first lambda is gone and the one it added runs once: 1 + 10.
  EXPECT_EQ(calls, 11);
}
