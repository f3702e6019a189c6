#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"
#include "recorder.h"

using namespace engine;
using testing_rt::Journal;
using testing_rt::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Journal().clear();
    Time::fixedDeltaTime = 1.0f;  // no fixed steps at 60 fps frames unless a test asks
  }
  void TearDown() override { Runtime::Reset(); }
  static std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
};

using Lines = std::vector<std::string>;

struct Scenario {
  const char* name;
  std::function<void()> act;  // runs with an empty journal
  Lines expected;
};

}  // namespace

TEST_F(Lifecycle, OrderOfHooksInTheUsualScenarios) {
  const std::vector<Scenario> scenarios = {
      {"add to active object, then two frames",
       [] {
         GameObject::Create("a")->AddComponent<Recorder>("r");
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"add to inactive object: nothing until activated",
       [] {
         GameObject* go = GameObject::Create("a");
         go->SetActive(false);
         go->AddComponent<Recorder>("r");
         Runtime::Step(1 / 60.0f);
         Journal().push_back("--activate");
         go->SetActive(true);
         Runtime::Step(1 / 60.0f);
       },
       {"--activate", "r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"deactivate and reactivate: no second OnCreate or OnFirstFrame",
       [] {
         GameObject* go = GameObject::Create("a");
         go->AddComponent<Recorder>("r");
         Runtime::Step(1 / 60.0f);
         go->SetActive(false);
         Runtime::Step(1 / 60.0f);
         go->SetActive(true);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame", "r.OnDisabled", "r.OnEnabled"}},
      {"deactivating a parent disables the child's components",
       [] {
         GameObject* parent = GameObject::Create("p");
         GameObject* child = GameObject::Create("c", parent->transform());
         child->AddComponent<Recorder>("c");
         parent->SetActive(false);
         EXPECT_FALSE(child->activeInHierarchy());
         EXPECT_TRUE(child->activeSelf());
         Runtime::Step(1 / 60.0f);
       },
       {"c.OnCreate", "c.OnEnabled", "c.OnDisabled"}},
      {"destroy during OnFrame: hooks until the frame ends, then OnDisabled and OnDestroyed",
       [] {
         GameObject* go = GameObject::Create("a");
         auto* r = go->AddComponent<Recorder>("r");
         r->onUpdate = [](Recorder& self) { Object::Destroy(self.gameObject()); };
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame", "r.OnDisabled", "r.OnDestroyed"}},
      {"component added during OnFirstFrame starts on the next frame",
       [] {
         GameObject* go = GameObject::Create("a");
         auto* r = go->AddComponent<Recorder>("r");
         r->onStart = [](Recorder& self) { self.gameObject()->AddComponent<Recorder>("late"); };
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "late.OnCreate", "late.OnEnabled", "r.OnFrame", "r.OnLateFrame",
        "late.OnFirstFrame", "r.OnFrame", "late.OnFrame", "r.OnLateFrame", "late.OnLateFrame"}},
      {"component added during OnFrame waits for the next frame's OnFirstFrame",
       [] {
         GameObject* go = GameObject::Create("a");
         auto* r = go->AddComponent<Recorder>("r");
         r->onUpdate = [](Recorder& self) {
           if (!self.GetComponents<Recorder>().back()->id().starts_with("late"))
             self.gameObject()->AddComponent<Recorder>("late");
         };
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "late.OnCreate", "late.OnEnabled", "r.OnLateFrame",
        "late.OnFirstFrame", "r.OnFrame", "late.OnFrame", "r.OnLateFrame", "late.OnLateFrame"}},
      {"disabled script is awoken but neither enabled nor started",
       [] {
         GameObject* go = GameObject::Create("a");
         go->SetActive(false);
         auto* r = go->AddComponent<Recorder>("r");
         r->SetEnabled(false);
         go->SetActive(true);
         Runtime::Step(1 / 60.0f);
         Journal().push_back("--enable");
         r->SetEnabled(true);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "--enable", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"inside a construction batch OnCreate waits until the tree is built",
       [] {
         ConstructionBatch batch;
         GameObject* go = GameObject::Create("a");
         go->AddComponent<Recorder>("first");
         Journal().push_back("--built first");
         go->AddComponent<Recorder>("second");
       },
       {"--built first", "first.OnCreate", "first.OnEnabled", "second.OnCreate", "second.OnEnabled"}},
  };
  for (const Scenario& s : scenarios) {
    Runtime::Reset();
    Time::fixedDeltaTime = 1.0f;
    Journal().clear();
    s.act();
    EXPECT_EQ(Take(), s.expected) << s.name;
  }
}

TEST_F(Lifecycle, FrameOrderOfPhasesAndHooks) {
  Time::fixedDeltaTime = 1 / 60.0f;
  GameObject::Create("a")->AddComponent<Recorder>("r");
  std::vector<Runtime::HookId> ids;
  for (auto [phase, label] : std::vector<std::pair<FramePhase, const char*>>{
           {FramePhase::InputPoll, "input"}, {FramePhase::FixedSimulate, "simulate"},
           {FramePhase::FixedAfter, "fixedAfter"}, {FramePhase::Routines, "routines"},
           {FramePhase::Continuations, "continuations"}, {FramePhase::Tweens, "tweens"},
           {FramePhase::Render, "render"}})
    ids.push_back(Runtime::AddHook(phase, [label = std::string(label)] { Journal().push_back(label); }));
  Runtime::Step(1 / 60.0f);  // first frame: starts the recorder after the fixed step
  Journal().clear();
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), (Lines{"input", "r.OnPhysicsStep", "simulate", "fixedAfter", "r.OnFrame", "routines",
                           "continuations", "tweens", "r.OnLateFrame", "render"}));
  for (auto id : ids) Runtime::RemoveHook(id);
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), (Lines{"r.OnPhysicsStep", "r.OnFrame", "r.OnLateFrame"}));
}

TEST_F(Lifecycle, AuthoringModeRunsOnlyExecuteAlwaysComponents) {
  class Always : public Recorder {
   public:
    using Recorder::Recorder;
    bool executeAlways() const override { return true; }
  };
  Runtime::Reset(/*authoring=*/true);
  EXPECT_FALSE(Application::isPlaying);
  GameObject* go = GameObject::Create("a");
  go->AddComponent<Recorder>("game");
  go->AddComponent<Always>("tool");
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), (Lines{"tool.OnCreate", "tool.OnEnabled", "tool.OnFirstFrame", "tool.OnFrame", "tool.OnLateFrame"}));
  Runtime::Reset();
  EXPECT_TRUE(Application::isPlaying);
}

TEST_F(Lifecycle, FindObjectOfTypeSeesActiveEnabledComponentsInSceneOrder) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* bChild = GameObject::Create("b1", b->transform());
  GameObject* c = GameObject::Create("c");
  auto* ra = a->AddComponent<Recorder>("ra");
  auto* rb1 = bChild->AddComponent<Recorder>("rb1");
  auto* rc = c->AddComponent<Recorder>("rc");
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), ra);
  ra->SetEnabled(false);
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), rb1);
  b->SetActive(false);
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), rc);
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(/*includeInactive=*/true), ra);
  // Persistent objects are found too, after the scene's.
  GameObject* keeper = GameObject::Create("keeper");
  auto* rk = keeper->AddComponent<Recorder>("rk");
  Object::DontDestroyOnLoad(keeper);
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{rc, rk}));

  // Children and sibling order.
  b->SetActive(true);
  GameObject* b2 = GameObject::Create("b2", b->transform());
  b2->SetActive(false);
  b2->AddComponent<Recorder>("rb2");
  EXPECT_EQ(b->GetComponentsInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(b->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(b2->transform()->GetSiblingIndex(), 1);
  b2->transform()->SetAsFirstSibling();
  EXPECT_EQ(b2->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(bChild->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(b->transform()->Find("b1"), bChild->transform());

  a->SetTag("Finish");
  c->SetTag("Finish");
  EXPECT_EQ(GameObject::FindWithTag("Finish"), a);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Finish"), c);
  EXPECT_EQ(GameObject::FindWithTag("Nothing"), nullptr);
}

TEST_F(Lifecycle, TypeQueriesFollowEveryChangeOfTheScene) {
  // Queries keep their answer between changes; each change below must be seen by the next query.
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  Recorder* ra = a->AddComponent<Recorder>("ra");
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), ra);
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), ra);  // asked twice, same answer

  Recorder* rb = b->AddComponent<Recorder>("rb");
  EXPECT_EQ(Object::FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{ra, rb}));

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"disable", [&] { ra->SetEnabled(false); }},
      {"enable", [&] { ra->SetEnabled(true); }},
      {"deactivate", [&] { a->SetActive(false); }},
      {"activate", [&] { a->SetActive(true); }},
      {"sibling order", [&] { b->transform()->SetAsFirstSibling(); }},
      {"reparent", [&] { a->transform()->SetParent(b->transform()); }},
      {"destroy", [&] { Object::DestroyImmediate(rb); }},
  };
  const std::vector<std::vector<Recorder*>> expected = {
      {rb}, {ra, rb}, {rb}, {ra, rb}, {rb, ra}, {rb, ra}, {ra},
  };
  // After the sibling change the order is b then a; `a` moved under `b` keeps it.
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].second();
    EXPECT_EQ(Object::FindObjectsOfType<Recorder>(), expected[i]) << steps[i].first;
    EXPECT_EQ(Object::FindObjectOfType<Recorder>(), expected[i].front()) << steps[i].first;
  }
  Object::Destroy(a);
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), nullptr);
  EXPECT_TRUE(Object::FindObjectsOfType<Recorder>().empty());
  Runtime::Reset();
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), nullptr);
  Recorder* fresh = GameObject::Create("fresh")->AddComponent<Recorder>("fresh");
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(), fresh);
}
