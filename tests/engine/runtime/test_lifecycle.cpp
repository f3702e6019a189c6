/*
 * Pins down when the runtime calls the hooks of scripts and which components its lookups return.
 * The hook tests build objects, step the runtime by hand and compare the journal line for line, so
 * an extra call fails just as a missing one does. The lookup tests change the scene and ask again
 * after each change. All of them work on global state, which the fixture resets around each test
 * and the scenario table resets again for each row.
 */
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
  // Hands over the lines written since the last clear. `auto` makes a copy here, although
  // Journal() returns a reference; with a reference, the clear below would empty the result too.
  static std::vector<std::string> Take() {
    auto j = Journal();
    Journal().clear();
    return j;
  }
};

using Lines = std::vector<std::string>;

// One row of the table test: the action runs in a freshly reset runtime, and the journal it leaves
// must equal the expected lines exactly.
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
         // OnCreate and OnEnabled run inside Add, before any step. The first step then adds
         // OnFirstFrame ahead of its OnFrame, and the second step must not repeat it.
         SceneObject::Create("a")->Add<Recorder>("r");
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"add to inactive object: nothing until activated",
       [] {
         SceneObject* go = SceneObject::Create("a");
         go->SetShown(false);
         go->Add<Recorder>("r");
         Runtime::Step(1 / 60.0f);
         // The marker splits the journal: nothing stands before it although a whole frame has
         // passed, so the hooks after it are due to the activation.
         Journal().push_back("--activate");
         go->SetShown(true);
         Runtime::Step(1 / 60.0f);
       },
       {"--activate", "r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"deactivate and reactivate: no second OnCreate or OnFirstFrame",
       [] {
         SceneObject* go = SceneObject::Create("a");
         go->Add<Recorder>("r");
         Runtime::Step(1 / 60.0f);
         go->SetShown(false);
         Runtime::Step(1 / 60.0f);
         // No step follows, so the last OnEnabled in the list must come from this call itself. The
         // step before it adds nothing, because the object was hidden then.
         go->SetShown(true);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame", "r.OnDisabled", "r.OnEnabled"}},
      {"deactivating a parent disables the child's components",
       [] {
         SceneObject* parent = SceneObject::Create("p");
         SceneObject* child = SceneObject::Create("c", parent->transform());
         child->Add<Recorder>("c");
         // The child's own flag stays true, but its place under a hidden parent is enough to
         // disable the recorder at once. As this happens before the first step, OnFirstFrame does
         // not appear at all.
         parent->SetShown(false);
         EXPECT_FALSE(child->shownInTree());
         EXPECT_TRUE(child->shownSelf());
         Runtime::Step(1 / 60.0f);
       },
       {"c.OnCreate", "c.OnEnabled", "c.OnDisabled"}},
      {"destroy during OnFrame: hooks until the frame ends, then OnDisabled and OnDestroyed",
       [] {
         SceneObject* go = SceneObject::Create("a");
         auto* r = go->Add<Recorder>("r");
         // Destroying the object from its own hook is allowed because removal waits for the end of
         // the frame, so OnLateFrame still runs. The second step shows that nothing is called
         // afterwards.
         r->onUpdate = [](Recorder& self) { Object::Destroy(self.sceneObject()); };
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame", "r.OnDisabled", "r.OnDestroyed"}},
      {"component added during OnFirstFrame starts on the next frame",
       [] {
         SceneObject* go = SceneObject::Create("a");
         auto* r = go->Add<Recorder>("r");
         // The new recorder's OnCreate and OnEnabled run nested inside this callback, but it gets
         // no OnFrame or OnLateFrame in the current frame. A script is not given frame hooks
         // before its own OnFirstFrame.
         r->onStart = [](Recorder& self) { self.sceneObject()->Add<Recorder>("late"); };
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "late.OnCreate", "late.OnEnabled", "r.OnFrame", "r.OnLateFrame",
        "late.OnFirstFrame", "r.OnFrame", "late.OnFrame", "r.OnLateFrame", "late.OnLateFrame"}},
      {"component added during OnFrame waits for the next frame's OnFirstFrame",
       [] {
         SceneObject* go = SceneObject::Create("a");
         auto* r = go->Add<Recorder>("r");
         r->onUpdate = [](Recorder& self) {
           // The condition keeps the callback from adding one more recorder in each frame. In the
           // first frame the last recorder is "r", so "late" is added; in the second the last one
           // is "late", and nothing happens.
           if (!self.GetAll<Recorder>().back()->id().starts_with("late")) self.sceneObject()->Add<Recorder>("late");
         };
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "late.OnCreate", "late.OnEnabled", "r.OnLateFrame",
        "late.OnFirstFrame", "r.OnFrame", "late.OnFrame", "r.OnLateFrame", "late.OnLateFrame"}},
      {"disabled script is awoken but neither enabled nor started",
       [] {
         SceneObject* go = SceneObject::Create("a");
         // The object is hidden first so that the script can be disabled before any hook runs. On
         // a shown object, Add would already have called OnEnabled.
         go->SetShown(false);
         auto* r = go->Add<Recorder>("r");
         r->SetEnabled(false);
         go->SetShown(true);
         Runtime::Step(1 / 60.0f);
         Journal().push_back("--enable");
         // OnEnabled follows from this call, and the step below brings the first frame that the
         // script missed while disabled.
         r->SetEnabled(true);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "--enable", "r.OnEnabled", "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"scripts shown in the reverse of their attach order start in attach order",
       [] {
         SceneObject* a = SceneObject::Create("a");
         SceneObject* b = SceneObject::Create("b");
         a->SetShown(false);
         b->SetShown(false);
         a->Add<Recorder>("a");
         b->Add<Recorder>("b");
         Runtime::Step(1 / 60.0f);
         // Showing b first puts its OnCreate and OnEnabled ahead of a's, since those run inside
         // SetShown. The frame hooks ignore that order and go by the order of the Add calls, so a
         // comes before b in every phase below.
         b->SetShown(true);
         a->SetShown(true);
         Runtime::Step(1 / 60.0f);
       },
       {"b.OnCreate", "b.OnEnabled", "a.OnCreate", "a.OnEnabled", "a.OnFirstFrame", "b.OnFirstFrame", "a.OnFrame",
        "b.OnFrame", "a.OnLateFrame", "b.OnLateFrame"}},
      {"hidden before its first frame and shown frames later: starts then, once",
       [] {
         SceneObject* go = SceneObject::Create("a");
         go->Add<Recorder>("r");
         go->SetShown(false);
         Runtime::Step(1 / 60.0f);
         Runtime::Step(1 / 60.0f);
         Journal().push_back("--show");
         go->SetShown(true);
         // Each toggle writes its own OnEnabled or OnDisabled at once, but the pending start must
         // not be doubled by the second show: the list has a single OnFirstFrame.
         go->SetShown(false);
         go->SetShown(true);
         Runtime::Step(1 / 60.0f);
       },
       {"r.OnCreate", "r.OnEnabled", "r.OnDisabled", "--show", "r.OnEnabled", "r.OnDisabled", "r.OnEnabled",
        "r.OnFirstFrame", "r.OnFrame", "r.OnLateFrame"}},
      {"inside a construction batch OnCreate waits until the tree is built",
       [] {
         // The batch lasts until this variable goes out of scope at the end of the lambda, and the
         // held hooks run then. They run component by component: "first" gets both OnCreate and
         // OnEnabled before "second" gets its OnCreate.
         ConstructionBatch batch;
         SceneObject* go = SceneObject::Create("a");
         go->Add<Recorder>("first");
         Journal().push_back("--built first");
         go->Add<Recorder>("second");
       },
       {"--built first", "first.OnCreate", "first.OnEnabled", "second.OnCreate", "second.OnEnabled"}},
  };
  for (const Scenario& s : scenarios) {
    // SetUp runs once for the whole table, so each row needs its own reset. Otherwise recorders
    // left from the previous row would write into this one's journal.
    Runtime::Reset();
    Time::fixedDeltaTime = 1.0f;
    Journal().clear();
    s.act();
    EXPECT_EQ(Take(), s.expected) << s.name;
  }
}

TEST_F(Lifecycle, FrameOrderOfPhasesAndHooks) {
  // A fixed step as long as the frame gives one physics step per frame, so the fixed phases show
  // up once in the list.
  Time::fixedDeltaTime = 1 / 60.0f;
  SceneObject::Create("a")->Add<Recorder>("r");
  std::vector<Runtime::HookId> ids;
  for (auto [phase, label] :
       std::vector<std::pair<FramePhase, const char*>>{{FramePhase::InputPoll, "input"},
                                                       {FramePhase::FixedSimulate, "simulate"},
                                                       {FramePhase::FixedAfter, "fixedAfter"},
                                                       {FramePhase::Routines, "routines"},
                                                       {FramePhase::Continuations, "continuations"},
                                                       {FramePhase::Tweens, "tweens"},
                                                       {FramePhase::Render, "render"}})
    ids.push_back(Runtime::AddHook(phase, [label = std::string(label)] { Journal().push_back(label); }));
  Runtime::Step(1 / 60.0f);  // first frame: starts the recorder after the fixed step
  Journal().clear();
  Runtime::Step(1 / 60.0f);
  // The physics hook of the scripts comes before the simulation, and OnLateFrame comes after the
  // tweens but before rendering.
  EXPECT_EQ(Take(), (Lines{"input", "r.OnPhysicsStep", "simulate", "fixedAfter", "r.OnFrame", "routines",
                           "continuations", "tweens", "r.OnLateFrame", "render"}));
  // Removing the hooks must silence every label and leave the scripts' own order as it was.
  for (auto id : ids) Runtime::RemoveHook(id);
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), (Lines{"r.OnPhysicsStep", "r.OnFrame", "r.OnLateFrame"}));
}

TEST_F(Lifecycle, AuthoringModeRunsOnlyExecuteAlwaysComponents) {
  // Differs from Recorder in this one answer, so with both on the same object the journal shows
  // that the answer alone decides who runs.
  class Always : public Recorder {
   public:
    using Recorder::Recorder;
    bool executeAlways() const override { return true; }
  };
  Runtime::Reset(/*authoring=*/true);
  EXPECT_FALSE(App::isPlaying);
  SceneObject* go = SceneObject::Create("a");
  go->Add<Recorder>("game");
  go->Add<Always>("tool");
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(),
            (Lines{"tool.OnCreate", "tool.OnEnabled", "tool.OnFirstFrame", "tool.OnFrame", "tool.OnLateFrame"}));
  // A reset without the argument returns to play mode.
  Runtime::Reset();
  EXPECT_TRUE(App::isPlaying);
}

TEST_F(Lifecycle, FindFirstSeesActiveEnabledComponentsInSceneOrder) {
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  SceneObject* bChild = SceneObject::Create("b1", b->transform());
  SceneObject* c = SceneObject::Create("c");
  auto* ra = a->Add<Recorder>("ra");
  auto* rb1 = bChild->Add<Recorder>("rb1");
  auto* rc = c->Add<Recorder>("rc");
  EXPECT_EQ(Object::FindFirst<Recorder>(), ra);
  // Scene order goes through the roots and into each one's children before the next root: a, b,
  // b1, c. Disabling ra makes rb1 the first match, and hiding b, its parent, moves the answer on
  // to rc.
  ra->SetEnabled(false);
  EXPECT_EQ(Object::FindFirst<Recorder>(), rb1);
  b->SetShown(false);
  EXPECT_EQ(Object::FindFirst<Recorder>(), rc);
  // Including inactive ones brings back ra, which is a disabled component on a shown object, so
  // the flag covers both kinds of inactivity.
  EXPECT_EQ(Object::FindFirst<Recorder>(/*includeInactive=*/true), ra);
  // Persistent objects are found too, after the scene's.
  SceneObject* keeper = SceneObject::Create("keeper");
  auto* rk = keeper->Add<Recorder>("rk");
  Object::KeepAcrossLoads(keeper);
  // ra is still disabled and rb1 still sits under the hidden b, so neither is listed.
  EXPECT_EQ(Object::FindAll<Recorder>(), (std::vector<Recorder*>{rc, rk}));

  // Children and sibling order.
  b->SetShown(true);
  SceneObject* b2 = SceneObject::Create("b2", b->transform());
  b2->SetShown(false);
  b2->Add<Recorder>("rb2");
  // With b shown again rb1 counts, while rb2 sits on a hidden object and is added only when
  // inactive ones are asked for.
  EXPECT_EQ(b->FindAllInChildren<Recorder>().size(), 1u);
  EXPECT_EQ(b->FindAllInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(b2->transform()->GetSiblingIndex(), 1);
  b2->transform()->SetAsFirstSibling();
  EXPECT_EQ(b2->transform()->GetSiblingIndex(), 0);
  EXPECT_EQ(bChild->transform()->GetSiblingIndex(), 1);
  // Root objects have sibling indices too: c follows a and b, and the changes among b's children
  // do not move it.
  EXPECT_EQ(c->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(b->transform()->Find("b1"), bChild->transform());

  a->SetTag("Finish");
  c->SetTag("Finish");
  // Both objects carry the tag and the first in scene order wins. Once a is hidden the search
  // skips it and gives c.
  EXPECT_EQ(SceneObject::FindWithTag("Finish"), a);
  a->SetShown(false);
  EXPECT_EQ(SceneObject::FindWithTag("Finish"), c);
  EXPECT_EQ(SceneObject::FindWithTag("Nothing"), nullptr);
}

TEST_F(Lifecycle, TypeQueriesFollowEveryChangeOfTheScene) {
  // Queries keep their answer between changes; each change below must be seen by the next query.
  SceneObject* a = SceneObject::Create("a");
  SceneObject* b = SceneObject::Create("b");
  Recorder* ra = a->Add<Recorder>("ra");
  EXPECT_EQ(Object::FindFirst<Recorder>(), ra);
  EXPECT_EQ(Object::FindFirst<Recorder>(), ra);  // asked twice, same answer

  Recorder* rb = b->Add<Recorder>("rb");
  EXPECT_EQ(Object::FindAll<Recorder>(), (std::vector<Recorder*>{ra, rb}));

  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"disable", [&] { ra->SetEnabled(false); }},
      {"enable", [&] { ra->SetEnabled(true); }},
      {"deactivate", [&] { a->SetShown(false); }},
      {"activate", [&] { a->SetShown(true); }},
      {"sibling order", [&] { b->transform()->SetAsFirstSibling(); }},
      {"reparent", [&] { a->transform()->SetParent(b->transform()); }},
      {"destroy", [&] { Object::DestroyNow(rb); }},
  };
  // Entry i is the answer after step i, and the steps build on one another. Disabling ra leaves
  // {rb}, enabling it restores {ra, rb}, and destroying rb at the end leaves {ra}: only the
  // component goes, so b lives on as a's parent.
  const std::vector<std::vector<Recorder*>> expected = {
      {rb}, {ra, rb}, {rb}, {ra, rb}, {rb, ra}, {rb, ra}, {ra},
  };
  // After the sibling change the order is b then a; `a` moved under `b` keeps it.
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].second();
    EXPECT_EQ(Object::FindAll<Recorder>(), expected[i]) << steps[i].first;
    // front() needs a non-empty row, which each step here has; the empty answer is checked after
    // the loop.
    EXPECT_EQ(Object::FindFirst<Recorder>(), expected[i].front()) << steps[i].first;
  }
  Object::Destroy(a);
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Object::FindFirst<Recorder>(), nullptr);
  EXPECT_TRUE(Object::FindAll<Recorder>().empty());
  Runtime::Reset();
  EXPECT_EQ(Object::FindFirst<Recorder>(), nullptr);
  // The query just before found nothing, so this checks that a kept empty answer is dropped as
  // well once a component is added.
  Recorder* fresh = SceneObject::Create("fresh")->Add<Recorder>("fresh");
  EXPECT_EQ(Object::FindFirst<Recorder>(), fresh);
}

namespace {

// Scripts that override some of the per-frame hooks and inherit others, at two levels of a class
// tree: the runtime stops calling a hook only on objects whose class leaves it as the default.
class LateOnly : public Script {
 public:
  void OnLateFrame() override { Journal().push_back("late.OnLateFrame"); }
};
// Its OnLateFrame override comes from the base and its OnPhysicsStep is its own. Looking only at
// what the class itself declares would wrongly count the late hook as a default.
class LateAndStep : public LateOnly {
 public:
  void OnPhysicsStep() override { Journal().push_back("step.OnPhysicsStep"); }
};
class FrameOnly : public Script {
 public:
  void OnFrame() override { Journal().push_back("frame.OnFrame"); }
};

}  // namespace

TEST_F(Lifecycle, HooksAClassOverridesKeepRunningWhileItsDefaultsAreSkipped) {
  Time::fixedDeltaTime = 1 / 60.0f;  // one physics step per frame
  SceneObject* go = SceneObject::Create("o");
  go->Add<LateOnly>();
  go->Add<LateAndStep>();
  go->Add<FrameOnly>();
  // The late line appears twice because LateOnly and LateAndStep share one override, and so one
  // text.
  const Lines frame = {"step.OnPhysicsStep", "frame.OnFrame", "late.OnLateFrame", "late.OnLateFrame"};
  // Scripts start after the frame's physics steps, so the first frame has none; it reaches every
  // default once, and the later frames must deliver the same overrides.
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), (Lines{"frame.OnFrame", "late.OnLateFrame", "late.OnLateFrame"}));
  // Several frames are needed, because a hook dropped by mistake would go missing only after the
  // first frame has reached the defaults.
  for (int i = 0; i < 4; ++i) {
    Runtime::Step(1 / 60.0f);
    EXPECT_EQ(Take(), frame) << "frame " << i;
  }
  // A hidden object's scripts stay quiet and run again when shown, skipped defaults or not.
  go->SetShown(false);
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), Lines{});
  go->SetShown(true);
  // Discards whatever showing the object may have written, so the comparison covers the frame
  // alone.
  Take();
  Runtime::Step(1 / 60.0f);
  EXPECT_EQ(Take(), frame);
}

namespace {

// Component classes for lookups by type: a chain of bases, an unrelated sibling, and a class
// whose Component part does not start the object (an interface comes first), so that a cast
// must move the pointer.
class Vehicle : public Script {};
class Truck : public Vehicle {};
class Tree : public Script {};
// Not a component class at all, but polymorphic, so a component can still be looked up by it.
struct Named {
  virtual ~Named() = default;
  virtual const char* Label() const { return "named"; }
  // Widens the distance between the start of a Sign and its Tree part.
  int padding[5] = {};
};
// With Named as the first base, the Tree part normally lies further into the object, so a Named
// pointer and a Tree pointer to the same Sign hold different addresses.
class Sign : public Named, public Tree {};

}  // namespace

// Lookups by type answer for every class asked, whether or not an object of the class was
// asked before, and hand back the very component (its pointer moved where a base is not first).
TEST_F(Lifecycle, ComponentsAreFoundByEveryClassTheyAre) {
  for (int round = 0; round < 2; ++round) {  // the second round asks the same classes again
    SCOPED_TRACE(round);
    SceneObject* go = SceneObject::Create("o");
    Truck* truck = go->Add<Truck>();
    Sign* sign = go->Add<Sign>();
    EXPECT_EQ(go->Get<Truck>(), truck);
    EXPECT_EQ(go->Get<Vehicle>(), static_cast<Vehicle*>(truck));
    // static_cast applies the shift to the Tree part. A lookup that returned the start of the
    // object unshifted would not match.
    EXPECT_EQ(go->Get<Tree>(), static_cast<Tree*>(sign));
    EXPECT_EQ(go->Get<Sign>(), sign);
    EXPECT_EQ(go->Get<Named>(), static_cast<Named*>(sign));
    EXPECT_EQ(go->GetAll<Script>(), (std::vector<Script*>{truck, sign}));
    SceneObject* plain = SceneObject::Create("plain");
    plain->Add<Tree>();
    // These classes were just found on the other object, so an answer remembered for the class
    // without regard to the object would fail here.
    EXPECT_EQ(plain->Get<Vehicle>(), nullptr);
    EXPECT_EQ(plain->Get<Sign>(), nullptr);
    EXPECT_EQ(plain->Get<Named>(), nullptr);
    // The two are the plain Tree and the Sign, which derives from Tree.
    EXPECT_EQ(Object::FindAll<Tree>().size(), 2u);
    // Without this, the second round would count four trees instead of two.
    Runtime::Reset();
  }
}
