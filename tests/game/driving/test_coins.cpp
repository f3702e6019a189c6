// Coins and trigger relays.
#include <algorithm>
#include <set>

#include "driving_fixture.h"
#include "engine/render/particle_system.h"
#include "engine/runtime/time.h"
#include "game/driving/coin.h"
#include "game/driving/coin_sparkles.h"
#include "game/driving/trigger_helper.h"

using namespace engine;
using driving_test::DrivingTest;

namespace {

// Places coins and kinematic carriers on top of each other and checks that a pickup needs a
// trigger relay, pays once and plays pooled sparkles. An overlap with a TriggerHelper marks the
// coin collected, runs its collect action and switches its collider off; the coin then pops,
// rises, shrinks and is hidden. The fixture counts the collect actions in `collected`. Frames must
// be stepped after placing or moving a carrier, since overlaps are reported by the physics step.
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
    coin->CoinCollectAction = [this] { ++collected; };
    return coin;
  }
  // A kinematic body carrying `relays` trigger relays (or, with none, a plain solid box).
  SceneObject* MakeCarrier(const Vector3& at, int relays) {
    auto* go = SceneObject::Create("Carrier");
    go->transform()->SetPosition(at);
    // Kinematic, so the carrier stays where a test puts it instead of falling, and moves when its
    // position is set.
    go->Add<RigidBody>()->SetIsKinematic(true);
    if (relays == 0) {
      auto* box = go->Add<BoxShape>();
      box->SetIsTrigger(true);
    }
    for (int i = 0; i < relays; ++i) {
      // Each relay has its own child and box, so a carrier with two of them touches a coin twice
      // at the same moment.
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
  EXPECT_NEAR(coin->transform()->eulerAngles().y, 30.0f, 0.1f);
}

// Both relays reach the coin together. m_isCollected has to stop the second one, and the disabled
// collider prevents later contacts.
TEST_F(CoinTest, TwoRelaysInOneFrameCollectOnce) {
  Coin* coin = MakeCoin({0, 1, 0});
  // Lets the coin run a frame before the carrier appears on top of it.
  Frames(1);
  MakeCarrier({0, 1, 0}, 2);
  Frames(2);
  EXPECT_TRUE(coin->m_isCollected);
  EXPECT_EQ(collected, 1);
  ASSERT_TRUE(coin->m_collider);
  EXPECT_FALSE(coin->m_collider->enabled());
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
  // The coin started at height 1, so the flight has lifted it five metres.
  EXPECT_NEAR(coin->transform()->position().y, 6.0f, 0.01f);
  EXPECT_EQ(coin->transform()->localScale(), Vector3::zero());
  const Vector3 after = coin->transform()->eulerAngles();
  Run(0.1f);
  EXPECT_EQ(coin->transform()->eulerAngles(), after);  // no more spin

  // Ten metres to the side, clear of the first carrier, which still stands at the origin.
  Coin* paused = MakeCoin({10, 1, 0});
  Frames(1);
  MakeCarrier({10, 1, 0}, 1);
  Frames(2);
  ASSERT_TRUE(paused->m_isCollected);
  // Scaled time stops here, so the coin can finish its animation only if it runs on real time.
  Time::timeScale = 0.0f;
  // The two runs bracket the switch-off: the coin is still shown after 1.4 s and hidden 0.14 s
  // later.
  Run(1.4f);
  EXPECT_TRUE(paused->sceneObject()->shownSelf());
  Run(0.14f);
  EXPECT_FALSE(paused->sceneObject()->shownSelf());
}

TEST_F(CoinTest, RelayForwardsEnterStayAndExitOnlyToTheActionsSet) {
  SceneObject* carrier = MakeCarrier({0, 1, 0}, 1);
  auto* relay = carrier->FindInChildren<TriggerHelper>();
  // Sits on the relay's own object and records the same contacts, which proves that stays arrived
  // while the relay had no action for them.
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
  // Teleporting the carrier far away ends the overlap. The exit is reported by a following physics
  // step, hence the frames below.
  carrier->transform()->SetPosition({50, 1, 0});
  Frames(2);
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(enters, 1);
}

TEST_F(CoinTest, APickupPopsTheCoinAndSparklesWhereItWasAndPaysOnce) {
  auto* sparkles = SceneObject::Create("CoinSparkles")->Add<CoinSparkles>();
  Coin* coin = MakeCoin({3, 1, 4});
  Frames(1);
  for (int i = 0; i < sparkles->poolSize(); ++i) EXPECT_EQ(sparkles->burst(i)->particleCount(), 0);
  // Two relays again, so this also shows that a double contact fires one burst: the loop below
  // finds the rest of the pool still empty.
  MakeCarrier({3, 1, 4}, 2);
  Frames(2);
  ASSERT_TRUE(coin->m_isCollected);
  EXPECT_EQ(collected, 1);

  ParticleSystem* burst = sparkles->burst(0);
  ParticleSystem* flash = sparkles->flash(0);
  ASSERT_TRUE(flash);
  // A loose lower bound, so the test does not depend on the exact number of sparks alive two
  // frames later.
  EXPECT_GT(burst->particleCount(), CoinSparkles::kSparks / 2);
  EXPECT_EQ(flash->particleCount(), 1);
  for (const auto& p : burst->particles()) EXPECT_LT(Vector3::Distance(p.position, {3, 1, 4}), 1.0f);
  // Bright: light added over what is behind, not a dull puff.
  ASSERT_TRUE(burst->material && flash->material);
  EXPECT_EQ(burst->material->shader, ShaderKind::Additive);
  EXPECT_EQ(flash->material->shader, ShaderKind::Additive);
  for (int i = 1; i < sparkles->poolSize(); ++i) EXPECT_EQ(sparkles->burst(i)->particleCount(), 0);

  // The pop: bigger than it was for a moment, then down to nothing by the end of the animation.
  float biggest = 0.0f;
  // The peak lies somewhere inside the pop, so the scale is sampled throughout the run instead of
  // once at its end.
  Run(0.2f, [&] { biggest = std::max(biggest, coin->transform()->localScale().x); });
  EXPECT_GT(biggest, 1.2f);
  Run(1.0f);
  EXPECT_EQ(coin->transform()->localScale(), Vector3::zero());
  EXPECT_EQ(burst->particleCount(), 0);  // short: gone within the second
  EXPECT_EQ(flash->particleCount(), 0);
  EXPECT_EQ(collected, 1);
}

TEST_F(CoinTest, ARowOfPickupsReusesThePooledBurstsAndCreatesNothing) {
  auto* sparkles = SceneObject::Create("CoinSparkles")->Add<CoinSparkles>();
  // Three times as many coins as pooled bursts, so the pool must be reused to serve them all.
  constexpr int kCoins = 3 * CoinSparkles::kPoolSize;
  // Three metres apart, so the carrier meets one coin at a time; it starts at z = -10, before the
  // first.
  for (int i = 0; i < kCoins; ++i) MakeCoin({0, 1, 3.0f * static_cast<float>(i)});
  SceneObject* carrier = MakeCarrier({0, 1, -10}, 1);
  Frames(2);
  // Taken once the coins, the carrier and the pool exist. The count must end up equal, so pickups
  // may neither create objects nor destroy the coins.
  const int objects = Runtime::liveObjectCount();
  std::set<const void*> storage;  // where the bursts keep their particles, once each has played
  for (int i = 0; i < kCoins; ++i) {
    carrier->transform()->SetPosition({0, 1, 3.0f * static_cast<float>(i)});
    Frames(3);
    EXPECT_EQ(collected, i + 1);
    // After kPoolSize pickups each burst has played once and has its particle storage. The
    // addresses are noted here, and a later change would mean a burst had allocated again.
    if (i == CoinSparkles::kPoolSize - 1)
      for (int b = 0; b < sparkles->poolSize(); ++b) storage.insert(sparkles->burst(b)->particles().data());
  }
  EXPECT_EQ(Runtime::liveObjectCount(), objects);
  for (int b = 0; b < sparkles->poolSize(); ++b) {
    EXPECT_GT(sparkles->burst(b)->particleCount(), 0) << b;  // every burst took its turn
    EXPECT_EQ(storage.count(sparkles->burst(b)->particles().data()), 1u) << b;
  }
  // Without the scene's sparkles a pickup still works (a test scene, a level without them).
  Object::DestroyNow(sparkles->sceneObject());
  Coin* last = MakeCoin({40, 1, 0});
  Frames(1);
  carrier->transform()->SetPosition({40, 1, 0});
  Frames(3);
  EXPECT_TRUE(last->m_isCollected);
  EXPECT_EQ(collected, kCoins + 1);
}

}  // namespace
