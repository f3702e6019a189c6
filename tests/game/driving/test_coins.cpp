// Coins and trigger relays.
#include "driving_fixture.h"
#include "engine/runtime/time.h"
#include "game/driving/coin.h"
#include "game/driving/trigger_helper.h"

using namespace engine;
using driving_test::DrivingTest;

namespace {

// Coins and the carriers that touch them are built by the two helpers below, and each pickup adds
// to one counter on the fixture, so a test can tell a single collection from a repeated one.
class CoinTest : public DrivingTest {
 protected:
  Coin* MakeCoin(const Vector3& at) {
    auto* go = SceneObject::Create("Coin");
    go->SetTag("Coin");
    go->transform()->SetPosition(at);
    auto* sphere = go->Add<SphereShape>();
    sphere->SetRadius(0.5f);
    sphere->SetIsTrigger(true);
    Coin* coin = go->Add<Coin>();
    // The action captures this fixture, so a coin must not report a pickup after the fixture is
    // gone.
    coin->CoinCollectAction = [this] { ++collected; };
    return coin;
  }
  // A kinematic body carrying `relays` trigger relays (or, with none, a plain solid box).
  SceneObject* MakeCarrier(const Vector3& at, int relays) {
    auto* go = SceneObject::Create("Carrier");
    go->transform()->SetPosition(at);
    go->Add<RigidBody>()->SetIsKinematic(true);
    if (relays == 0) {
      auto* box = go->Add<BoxShape>();
      box->SetIsTrigger(true);
    }
    // Each relay has its own child and its own trigger box, so a carrier with two relays meets a
    // coin through two separate colliders.
    for (int i = 0; i < relays; ++i) {
      auto* child = SceneObject::Create("Relay", go->transform());
      auto* box = child->Add<BoxShape>();
      box->SetIsTrigger(true);
      child->Add<TriggerHelper>();
    }
    return go;
  }
  int collected = 0;
};

TEST_F(CoinTest, SpinsWhileWaiting) {
  Coin* coin = MakeCoin({0, 1, 0});
  Run(1.0f);
  // 30 degrees after one second means a spin of 30 degrees per second about y.
  EXPECT_NEAR(coin->transform()->eulerAngles().y, 30.0f, 0.1f);
}

TEST_F(CoinTest, TwoRelaysInOneFrameCollectOnce) {
  Coin* coin = MakeCoin({0, 1, 0});
  Frames(1);
  MakeCarrier({0, 1, 0}, 2);
  Frames(2);
  EXPECT_TRUE(coin->m_isCollected);
  EXPECT_EQ(collected, 1);
  // An assert, because the next line dereferences the collider.
  ASSERT_TRUE(coin->m_collider);
  EXPECT_FALSE(coin->m_collider->enabled());
  // The carrier still sits on the coin, so two more seconds would reveal a late second pickup.
  Run(2.0f);
  EXPECT_EQ(collected, 1);
}

TEST_F(CoinTest, ATumblingPropDoesNotCollect) {
  Coin* coin = MakeCoin({0, 1, 0});
  Frames(1);
  MakeCarrier({0, 1, 0}, 0);
  Run(0.5f);
  EXPECT_FALSE(coin->m_isCollected);
  EXPECT_EQ(collected, 0);
  EXPECT_TRUE(coin->sceneObject()->shownSelf());
}

TEST_F(CoinTest, CollectedCoinFliesUpShrinksAndSwitchesOffOnRealTimeEvenWhilePaused) {
  Coin* coin = MakeCoin({0, 1, 0});
  Frames(1);
  MakeCarrier({0, 1, 0}, 1);
  Frames(2);
  ASSERT_TRUE(coin->m_isCollected);
  Run(1.2f);
  // The coin started at y = 1, so it has climbed 5 units.
  EXPECT_NEAR(coin->transform()->position().y, 6.0f, 0.01f);
  EXPECT_EQ(coin->transform()->localScale(), Vector3::zero());
  const Vector3 after = coin->transform()->eulerAngles();
  Run(0.1f);
  EXPECT_EQ(coin->transform()->eulerAngles(), after);  // no more spin

  Coin* paused = MakeCoin({10, 1, 0});
  Frames(1);
  MakeCarrier({10, 1, 0}, 1);
  Frames(2);
  ASSERT_TRUE(paused->m_isCollected);
  // Time stops after the pickup has registered, so just the flight runs during the pause.
  Time::timeScale = 0.0f;
  Run(1.4f);
  // Still shown 1.4 s into the pause and hidden by 1.54 s: with scaled time frozen, real time
  // alone can bring that about.
  EXPECT_TRUE(paused->sceneObject()->shownSelf());
  Run(0.14f);
  EXPECT_FALSE(paused->sceneObject()->shownSelf());
}

TEST_F(CoinTest, RelayForwardsEnterStayAndExitOnlyToTheActionsSet) {
  SceneObject* carrier = MakeCarrier({0, 1, 0}, 1);
  auto* relay = carrier->FindInChildren<TriggerHelper>();
  auto* heard = relay->sceneObject()->Add<physics_test::ContactRecorder>();
  int enters = 0, stays = 0, exits = 0;
  Collider* seen = nullptr;
  relay->SetOnTriggerEnterAction([&](Collider& c) {
    ++enters;
    seen = &c;
  });
  auto* wall = MakeBox("Wall", {0, 1, 0}, {2, 2, 2});
  Frames(3);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(seen, wall->Get<Collider>());
  EXPECT_GE(heard->triggerStay, 1);  // stays reached the relay before it had a stay action, harmlessly
  relay->SetOnTriggerStayAction([&](Collider&) { ++stays; });
  relay->SetOnTriggerExitAction([&](Collider&) { ++exits; });
  Frames(2);
  EXPECT_GE(stays, 1);
  // A jump of 50 units ends the overlap, which must give one exit and no further enter.
  carrier->transform()->SetPosition({50, 1, 0});
  Frames(2);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(enters, 1);
}

}  // namespace
