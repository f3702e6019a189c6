// Coin relays: which contacts pay, that a coin pays once, and what a pickup does.
#include <algorithm>

#include "engine/physics/primitive_shapes.h"
#include "engine/physics/rigid_body.h"
#include "flow_fixture.h"
#include "game/driving/trigger_events.h"

using namespace flowtest;
using engine::Runtime;

namespace {

// Feeds a coin's trigger relay hand-made contacts and counts two results: the relay's own
// TriggerEnter effects and the raises of LevelService::AddCurrency. BootWithCoin plants the coin
// through the scene's extra hook, starts the drive and then subscribes the payment counter, so a
// test has to boot before it makes a body and calls OnTriggerBegin.
struct CoinSpec {
  std::vector<std::string> tagMask{"Player"};
};

// A body tagged `tag` with two colliders, like a car's body and wheel arch.
struct Body {
  engine::Collider* first = nullptr;
  engine::Collider* second = nullptr;
};

// Only the parent object gets the tag and the optional rigid body; the child's collider has
// neither of its own. The body is kinematic so that gravity does not move it while frames run.
Body MakeBody(const std::string& tag, bool withRigidBody) {
  auto* go = engine::SceneObject::Create("Body");
  go->SetTag(tag);
  if (withRigidBody) go->Add<engine::RigidBody>()->SetIsKinematic(true);
  Body b;
  b.first = go->Add<engine::BoxShape>();
  auto* child = engine::SceneObject::Create("Arch", go->transform());
  b.second = child->Add<engine::BoxShape>();
  return b;
}

}  // namespace

class CoinTest : public FlowTest {
 protected:
  // Boots a level with one coin relay and starts the drive.
  void BootWithCoin(const CoinSpec& spec = {}) {
    SceneOptions opts;
    // Copies spec, because the default argument is a temporary that is gone once BootWithCoin
    // returns.
    opts.extra = [this, spec] {
      auto* go = engine::SceneObject::Create("Coin");
      go->Add<engine::SphereShape>()->SetIsTrigger(true);
      auto* relay = go->Add<TriggerEvents>();
      relay->tagMask = spec.tagMask;
      relay->TriggerEnter.push_back([this] { ++effects; });
      coin = relay;
    };
    Boot(5, opts);
    StartDrive();
    paidId = LevelService::AddCurrency.Add([this](CashType type, int level, bool triple) {
      EXPECT_EQ(type, CashType::Pickup);
      EXPECT_EQ(level, 1);
      EXPECT_FALSE(triple);
      ++paid;
    });
  }
  // The channel is static and its handler captures this fixture, so the subscription has to go
  // before the fixture does.
  void TearDown() override {
    LevelService::AddCurrency.Remove(paidId);
    FlowTest::TearDown();
  }

  engine::Ref<TriggerEvents> coin;
  int effects = 0;
  int paid = 0;
  uint64_t paidId = 0;
};

TEST_F(CoinTest, TwoContactsInOneFramePayOnce) {
  BootWithCoin();
  auto* service = engine::Object::FindFirst<LevelService>();
  ASSERT_EQ(service->coinsOnLevel().size(), 1u);
  Body car = MakeBody("Player", true);
  const int before = UpgradesManager::Instance->Currency();

  // No frame runs between the two contacts, so the relay has to remember the first one at once
  // rather than on its next update.
  coin->OnTriggerBegin(*car.first);
  coin->OnTriggerBegin(*car.second);

  EXPECT_EQ(paid, 1);
  EXPECT_EQ(effects, 1);
  EXPECT_TRUE(coin->isTriggered());
  EXPECT_EQ(haptics->Count(engine::HapticKind::MediumImpact), 1);
  EXPECT_EQ(std::count(scene.audio->once.begin(), scene.audio->once.end(), AudioType::CollectCash), 1);
  ASSERT_EQ(scene.hud->money.size(), 1u);
  EXPECT_EQ(scene.hud->money[0], UpgradesManager::Instance->Currency()) << "the balance after the credit";
  EXPECT_GE(UpgradesManager::Instance->Currency(), before);

  engine::Ref<engine::SceneObject> coinObject(coin->sceneObject());
  // 2.9 s and then 0.2 s more bracket the removal: still there at 2.9 s, gone by 3.1 s.
  Runtime::RunFor(2.9f, kDt);
  EXPECT_TRUE(coinObject);
  Runtime::RunFor(0.2f, kDt);
  EXPECT_FALSE(coinObject) << "the relay's object is gone three seconds after the pickup";
}

TEST_F(CoinTest, OnlyTaggedRigidBodiesPay) {
  struct Case {
    const char* what;
    std::vector<std::string> tagMask;
    std::string bodyTag;
    bool rigidBody;
    bool pays;
  };
  const Case cases[] = {
      {"matching tag", {"Player"}, "Player", true, true},
      {"second tag of the mask", {"Enemy", "Player"}, "Player", true, true},
      {"empty mask", {}, "Player", true, false},
      {"other tag", {"Player"}, "Untagged", true, false},
      {"no rigid body", {"Player"}, "Player", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework has already called SetUp for the first case and will call TearDown after the
    // last, so each round ends the previous setup before it makes its own.
    TearDown();
    SetUp();
    scene = {};
    effects = paid = 0;
    BootWithCoin(CoinSpec{c.tagMask});
    Body body = MakeBody(c.bodyTag, c.rigidBody);
    coin->OnTriggerBegin(*body.first);
    EXPECT_EQ(paid, c.pays ? 1 : 0);
    EXPECT_EQ(effects, c.pays ? 1 : 0);
    EXPECT_EQ(coin->isTriggered(), c.pays);
  }
}

TEST_F(CoinTest, WithVibrationOffACoinGivesNoPulse) {
  BootWithCoin();
  // The call takes no value; the stored 0 checked at the end shows that it switched vibration off.
  HapticsService::Instance->ChangeEnableVibration();
  Body car = MakeBody("Player", true);
  coin->OnTriggerBegin(*car.first);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(haptics->entries().size(), 0u);
  EXPECT_EQ(Stored("vibration"), 0);
}
