/*
 * Exercises the helper functions that extend transforms, scene objects, components, lists, strings
 * and colours. Transform tests start from a child under a moved and scaled parent, so that mixing
 * up local and world space gives a different number. Several helpers return their target so calls
 * can be chained, and the tests compare that pointer. Tests that read the log create their capture
 * before the call under test, and list tests that use random numbers seed the shared generator
 * first.
 */
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/runtime/layer_set.h"
#include "engine/runtime/scene_object.h"
#include "framework_fixture.h"
#include "game/framework/color_extensions.h"
#include "game/framework/component_extensions.h"
#include "game/framework/entity_extensions.h"
#include "game/framework/list_extensions.h"
#include "game/framework/string_extensions.h"
#include "game/framework/transform_extensions.h"

using namespace Zestkit::Extensions;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using Zestkit::ObjectSpace;

class ExtensionsTest : public FrameworkTest {
 protected:
  // A parent moved, turned and scaled, so local and world values differ.
  Transform* MakeChild() {
    auto* parent = SceneObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = SceneObject::Create("child", parent->transform());
    // Written after parenting, so these numbers are relative to the parent: the world x is 10 + 2
    // * 1 = 12.
    child->transform()->SetLocalPosition({1, 2, 3});
    return child->transform();
  }
};

TEST_F(ExtensionsTest, PartialPositionSettersReplaceOnlyTheirComponents) {
  // Results are compared in local space even for the world setters. World x 14 becomes (14 - 10) /
  // 2 = 2, and world y 0 and z 10 become 0 and 5, while the component that was not named keeps its
  // value.
  struct Case {
    const char* name;
    std::function<void(Transform*)> apply;
    Vector3 expectLocal;
  };
  // The child sits at local (1,2,3) = world (12,4,6) under a parent at x 10 scaled by 2.
  const std::vector<Case> cases = {
      {"LocalX", [](Transform* t) { TransformPositionExtensions::SetLocalPositionX(t, 7); }, {7, 2, 3}},
      {"LocalY", [](Transform* t) { TransformPositionExtensions::SetLocalPositionY(t, 7); }, {1, 7, 3}},
      {"LocalZ", [](Transform* t) { TransformPositionExtensions::SetLocalPositionZ(t, 7); }, {1, 2, 7}},
      {"LocalXY", [](Transform* t) { TransformPositionExtensions::SetLocalPositionXY(t, 7, 8); }, {7, 8, 3}},
      {"LocalXZ", [](Transform* t) { TransformPositionExtensions::SetLocalPositionXZ(t, 7, 8); }, {7, 2, 8}},
      {"LocalYZ", [](Transform* t) { TransformPositionExtensions::SetLocalPositionYZ(t, 7, 8); }, {1, 7, 8}},
      {"GlobalX", [](Transform* t) { TransformPositionExtensions::SetGlobalPositionX(t, 14); }, {2, 2, 3}},
      {"GlobalYZ", [](Transform* t) { TransformPositionExtensions::SetGlobalPositionYZ(t, 0, 10); }, {1, 0, 5}},
      {"SpaceGlobal",
       [](Transform* t) {
         // This is the parent's own world position, so the child ends at local zero. The same
         // vector given as Local below is stored unchanged.
         TransformPositionExtensions::SetPosition(t, {10, 0, 0}, ObjectSpace::Global);
       },
       {0, 0, 0}},
      {"SpaceLocal",
       [](Transform* t) {
         TransformPositionExtensions::SetPosition(t, {10, 0, 0}, ObjectSpace::Local);
       },
       {10, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new child for each case keeps one setter's result from leaking into the next expectation.
    Transform* t = MakeChild();
    c.apply(t);
    EXPECT_EQ(t->localPosition(), c.expectLocal);
  }
}

TEST_F(ExtensionsTest, AnglesAndScaleSettersKeepTheOtherComponents) {
  Transform* t = MakeChild();
  TransformAnglesExtensions::SetLocalAngles(t, {10, 20, 30});
  TransformAnglesExtensions::SetLocalAnglesY(t, 45);
  EXPECT_EQ(TransformAnglesExtensions::GetAngles(t, ObjectSpace::Local), Vector3(10, 45, 30));
  TransformScaleExtensions::SetLocalScaleXZ(t, 3, 4);
  EXPECT_EQ(t->localScale(), Vector3(3, 1, 4));
  // The parent's scale of 2 multiplies the local (3, 1, 4) into (6, 2, 8).
  EXPECT_EQ(TransformScaleExtensions::GetScale(t, ObjectSpace::Global), Vector3(6, 2, 8));
}

TEST_F(ExtensionsTest, GlobalScaleCannotBeSetButLocalCan) {
  Transform* t = MakeChild();
  // The exception is caught by hand because its message is checked as well as its type.
  try {
    TransformScaleExtensions::SetScale(t, {5, 5, 5}, ObjectSpace::Global);
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "unable to set global scale on objects");
  }
  // The refused call must leave the scale as it was, not partly written.
  EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(TransformScaleExtensions::SetScale(t, {5, 5, 5}, ObjectSpace::Local), t);
  EXPECT_EQ(t->localScale(), Vector3(5, 5, 5));
}

TEST_F(ExtensionsTest, ResetsClearLocalOrWorldPlacement) {
  Transform* t = MakeChild();
  t->SetLocalEulerAngles({0, 90, 0});
  t->SetLocalScale({3, 3, 3});
  TransformResetExtensions::ResetGlobal(t);
  EXPECT_EQ(t->position(), Vector3::zero());
  // World zero under a parent at x 10 scaled by 2 is local (0 - 10) / 2 = -5. The local scale of 3
  // set above survives a global reset, whereas ResetLocal returns it to one.
  EXPECT_EQ(t->localPosition(), Vector3(-5, 0, 0));
  EXPECT_EQ(t->localScale(), Vector3(3, 3, 3));
  TransformResetExtensions::ResetLocal(t);
  EXPECT_EQ(t->localPosition(), Vector3::zero());
  EXPECT_EQ(t->localEulerAngles(), Vector3::zero());
  EXPECT_EQ(t->localScale(), Vector3::one());
}

TEST_F(ExtensionsTest, SetActiveStateLogsThenSwitches) {
  engine::LogCapture capture;
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  std::vector<SceneObject*> list = {a, b};
  // The second argument is an index into the list, so b is switched off and a stays on.
  EntityListActiveExtensions::Deactivate(list, 1);
  EXPECT_TRUE(capture.Contains("B::Set Active::False"));
  EXPECT_FALSE(b->shownSelf());
  // Each object flips from its own state rather than taking a common one: a was on and goes off, b
  // was off and comes on.
  EntityListActiveExtensions::ToggleActiveState(list);
  EXPECT_FALSE(a->shownSelf());
  EXPECT_TRUE(b->shownSelf());
  EXPECT_TRUE(capture.Contains("A::Set Active::False"));
  EXPECT_TRUE(capture.Contains("B::Set Active::True"));
  EntityListActiveExtensions::ActivateAll(list);
  EXPECT_TRUE(a->shownSelf() && b->shownSelf());
}

TEST_F(ExtensionsTest, FindNamedChildSearchesInactiveDescendantsDepthFirst) {
  auto* root = SceneObject::Create("root");
  auto* first = SceneObject::Create("branch", root->transform());
  auto* deep = SceneObject::Create("target", first->transform());
  // This second match is nearer the root but comes later among its children. A breadth-first
  // search would return it instead of the deeper one.
  SceneObject::Create("target", root->transform());
  first->SetShown(false);
  EXPECT_EQ(EntityQueryExtensions::FindNamedChild(root, "target"), deep);
  // The search includes the object it starts from.
  EXPECT_EQ(EntityQueryExtensions::FindNamedChild(root, "root"), root);
  EXPECT_EQ(EntityQueryExtensions::FindNamedChild(root, "none"), nullptr);
}

TEST_F(ExtensionsTest, SetLayerHierarchyReachesInactiveDescendants) {
  // The helper looks layers up by name, so the name has to be registered before it is used.
  engine::LayerSet::SetLayerName(9, "Props");
  auto* root = SceneObject::Create("root");
  auto* child = SceneObject::Create("child", root->transform());
  auto* grandchild = SceneObject::Create("grandchild", child->transform());
  // Hiding the middle object puts the grandchild in an inactive branch, which the walk must still
  // enter.
  child->SetShown(false);
  EntitySetExtensions::SetLayerHierarchy(root, "Props");
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(grandchild->layer(), 9);
  // Created after the valid call, so the count of one error belongs to the unknown name alone.
  // That call also leaves the layer at 9.
  engine::LogCapture capture;
  EntitySetExtensions::SetLayer(root, "NoSuchLayer");
  EXPECT_EQ(root->layer(), 9);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

namespace {
// An empty script that the tests can add, destroy and look up. Its type name is the prefix
// expected in the log text.
struct Marker : engine::Script {};
}  // namespace

TEST_F(ExtensionsTest, ComponentHelpersChainAndLogWithTheTypeName) {
  auto* go = SceneObject::Create("host");
  auto* m = go->Add<Marker>();
  // Naming a component renames the object that holds it, yet the call returns the component.
  EXPECT_EQ(ObjectSetExtensions::SetName(m, "renamed"), m);
  EXPECT_EQ(go->name(), "renamed");
  EXPECT_FALSE(ComponentSetExtensions::SetEnabled(m, false)->enabled());
  // Hide flags are set on the very component or object, and the call chains.
  EXPECT_EQ(ComponentSetExtensions::SetFlags(m, engine::HideFlags::HideInInspector), m);
  EXPECT_EQ(m->hideFlags, engine::HideFlags::HideInInspector);
  EXPECT_EQ(go->hideFlags, engine::HideFlags::None);
  EXPECT_EQ(EntitySetExtensions::SetFlags(go, engine::HideFlags::DontSave), go);
  EXPECT_EQ(go->hideFlags, engine::HideFlags::DontSave);
  engine::LogCapture capture;
  ComponentLogExtensions::LogWarning(*m, "value {} of {}", 3, "x");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Marker::value 3 of x"));
}

TEST_F(ExtensionsTest, DestroyComponentsInChildrenSkipsInactiveBranches) {
  auto* root = SceneObject::Create("root");
  auto* on = SceneObject::Create("on", root->transform());
  auto* off = SceneObject::Create("off", root->transform());
  root->Add<Marker>();
  on->Add<Marker>();
  off->Add<Marker>();
  off->SetShown(false);
  // The root's own component goes as well as those below it; the branch that was switched off
  // keeps its component.
  ComponentDestroyExtensions::DestroyComponentsInChildren<Marker>(root->transform(), 0);
  // The lookups wait until a frame has been stepped, so the removal does not have to be immediate.
  engine::Runtime::Step(0.01f);
  EXPECT_EQ(root->Get<Marker>(), nullptr);
  EXPECT_EQ(on->Get<Marker>(), nullptr);
  EXPECT_NE(off->Get<Marker>(), nullptr);
}

TEST(ListExtensionsTest, ShuffleReturnsAPermutationAndLeavesTheInputAlone) {
  engine::Random::InitState(7);
  const std::vector<int> input = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int> shuffled = ListOrderExtensions::Shuffle(input);
  EXPECT_EQ(input, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // A random permutation may equal its input, so this check holds because of the fixed seed;
  // another seed or algorithm could need a different one.
  EXPECT_NE(shuffled, input);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, input);
  // Reproducible under a seeded run.
  engine::Random::InitState(7);
  const std::vector<int> again = ListOrderExtensions::Shuffle(input);
  // Shuffling draws from the shared generator and moves it on, so it is seeded again before each
  // run that is compared.
  engine::Random::InitState(7);
  EXPECT_EQ(ListOrderExtensions::Shuffle(input), again);
}

TEST(ListExtensionsTest, IndexingPoppingAndOrdering) {
  engine::Random::InitState(3);
  std::vector<int> empty;
  // The element type is spelled out because it cannot be deduced from nullptr. Null and empty
  // lists both give -1, so a caller has one value to test before indexing.
  EXPECT_EQ(ListIndexingExtensions::GetRandomIndex<int>(nullptr), -1);
  EXPECT_EQ(ListIndexingExtensions::GetRandomIndex(&empty), -1);
  EXPECT_THROW(ListGetExtensions::GetLast(empty), std::out_of_range);
  EXPECT_TRUE(ListQueryExtensions::IsNullOrEmpty<int>(nullptr));

  std::vector<int> list = {3, 1, 2};
  ListIndexingExtensions::InsertFirst(list, 9);
  ListIndexingExtensions::InsertLast(list, 0);
  EXPECT_EQ(list, (std::vector<int>{9, 3, 1, 2, 0}));
  EXPECT_EQ(ListOrderExtensions::GetSortedClone(list), (std::vector<int>{0, 1, 2, 3, 9}));
  // Reversed from the list's current order, not from the sorted clone; the check below shows that
  // neither clone touched the original.
  EXPECT_EQ(ListOrderExtensions::GetReversedClone(list), (std::vector<int>{0, 2, 1, 3, 9}));
  EXPECT_EQ(list, (std::vector<int>{9, 3, 1, 2, 0}));
  ListOrderExtensions::MoveFirstToLast(list);
  EXPECT_EQ(list, (std::vector<int>{3, 1, 2, 0, 9}));
  // The pops work on the same list in turn: {3, 1, 2, 0, 9} loses 3, then 9, leaving {1, 2, 0};
  // taking index 1 returns 2 and leaves {1, 0}.
  EXPECT_EQ(ListPopExtensions::PopFirst(list), 3);
  EXPECT_EQ(ListPopExtensions::PopLast(list), 9);
  EXPECT_EQ(ListPopExtensions::Pop(list, 1), 2);
  EXPECT_EQ(list, (std::vector<int>{1, 0}));
  // Repeated draws check that the index stays in range; they do not require both values to turn
  // up.
  for (int i = 0; i < 50; ++i) {
    int index = ListIndexingExtensions::GetRandomIndex(&list);
    EXPECT_TRUE(index == 0 || index == 1);
  }
}

TEST(StringExtensionsTest, RemoveCharOfTheSampleText) {
  // Matching is case-sensitive: hudText loses its last letter but keeps the capital T. The seven
  // matches are one each in "this", "hudText" and "the", and two each in "written" and "test".
  EXPECT_EQ(StringCharExtensions::RemoveChar("this is a piece of hudText written for the test", 't'),
            "his is a piece of hudTex wrien for he es");
  EXPECT_EQ(StringCharExtensions::Count("this is a piece of hudText written for the test", 't'), 7);
}

TEST(StringExtensionsTest, ReplaceAtOnlyInsideTheString) {
  struct Case {
    int index;
    const char* expect;
  };
  // Index 2 is the last character. Index 3 equals the length and already counts as outside, so the
  // text comes back unchanged, as it does for -1 and 10.
  const Case cases[] = {{0, "xbc"}, {2, "abx"}, {3, "abc"}, {-1, "abc"}, {10, "abc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(StringCharExtensions::ReplaceAt(std::string("abc"), c.index, 'x'), c.expect);
  }
  // An empty optional stays empty instead of turning into a string.
  EXPECT_FALSE(StringCharExtensions::ReplaceAt(std::optional<std::string>{}, 0, 'x').has_value());
}

TEST(ColorExtensionsTest, AlphaAndRgbAreReplacedSeparately) {
  engine::Color c(0.1f, 0.2f, 0.3f, 0.4f);
  // The result is a new colour. The later calls still see alpha 0.4 in c, which shows that this
  // one did not write to it.
  EXPECT_EQ(ColorComponentExtensions::SetAlpha(c, 1.0f), engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(ColorComponentExtensions::SetRGB(c, Vector3(1, 0, 1)), engine::Color(1, 0, 1, 0.4f));
  EXPECT_EQ(ColorComponentExtensions::SetRGB(c, 0, 1, 0), engine::Color(0, 1, 0, 0.4f));
}
