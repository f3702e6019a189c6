/*
 * Checks how scene objects are made, either empty or from a template, and how a whole tree of them
 * is initialized. The creation tests look at the resulting name, parent and local transform. The
 * initialization test uses small components that write to one shared list, so the order of the
 * visits can be compared. That list is reached through a global pointer, which must be set before
 * the first Initialize call.
 */
#include <string>
#include <vector>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "framework_fixture.h"
#include "game/framework/entity_generation.h"
#include "game/framework/initializable.h"

using namespace Zestkit::Utilities;
using engine::SceneObject;
using engine::Vector3;

class EntityGenerationTest : public FrameworkTest {};

TEST_F(EntityGenerationTest, EmptyObjectsHaveANameAndAnIdentityLocalTransform) {
  auto* parent = SceneObject::Create("parent");
  // The parent is moved and scaled so that a child which kept its world placement would show a
  // local transform other than identity.
  parent->transform()->SetPosition({5, 6, 7});
  parent->transform()->SetLocalScale({2, 2, 2});
  struct Case {
    const char* label;
    SceneObject* made;
    const char* name;
    engine::Transform* parent;
  };
  // Covers the four ways to call GenerateEntity and the one for GenerateTransform. Without a given
  // name the object is called "Entity", and without a given parent it has none.
  const std::vector<Case> cases = {
      {"default", GenerateEntity::Perform(), "Entity", nullptr},
      {"named", GenerateEntity::Perform("Pivot"), "Pivot", nullptr},
      {"parented", GenerateEntity::Perform(parent->transform()), "Entity", parent->transform()},
      {"both", GenerateEntity::Perform("Pivot", parent->transform()), "Pivot", parent->transform()},
      {"transform", GenerateTransform::Perform("T", parent->transform())->sceneObject(), "T", parent->transform()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.made->name(), c.name);
    EXPECT_EQ(c.made->transform()->parent(), c.parent);
    EXPECT_EQ(c.made->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(c.made->transform()->localScale(), Vector3::one());
    EXPECT_EQ(c.made->transform()->localEulerAngles(), Vector3::zero());
  }
}

namespace {
struct CoinTag : engine::Script {};
engine::Template CoinTemplate() {
  engine::Template t;
  t.name = "Coin";
  // The built object gets a name different from the template's, so the test can tell that the copy
  // was renamed to "Coin".
  t.build = [] {
    auto* go = SceneObject::Create("Coin(built)");
    go->Add<CoinTag>();
    return go;
  };
  return t;
}
}  // namespace

TEST_F(EntityGenerationTest, CopiesKeepTheTemplatesName) {
  engine::LogCapture capture;
  SceneObject* a = GameUtilities::InstantiateEntity::Perform(CoinTemplate());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "Coin");
  // AndGet returns the component on the new copy rather than the object, so the name is read
  // through its scene object.
  CoinTag* tag = GameUtilities::InstantiateEntity::AndGet<CoinTag>(CoinTemplate());
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->sceneObject()->name(), "Coin");
  SceneObject* b = InstantiateData::Perform(CoinTemplate());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name(), "Coin");
  EXPECT_TRUE(capture.Contains("Instantiating::Coin"));
}

TEST_F(EntityGenerationTest, TemplateWithoutFactoryIsAnErrorNotACrash) {
  engine::LogCapture capture;
  // This template has a name but no build function. Both ways of instantiating it return null and
  // log one error each, which makes two.
  engine::Template empty;
  empty.name = "Ghost";
  EXPECT_EQ(GameUtilities::InstantiateEntity::Perform(empty), nullptr);
  EXPECT_EQ(InstantiateData::Perform(empty), nullptr);
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
}

namespace {
// The components are added without constructor arguments, so they find the list through this
// pointer. It refers to a local of the test and is cleared at the end, before that local goes
// away.
std::vector<std::string>* g_initOrder = nullptr;

struct SelfInit : engine::Script, Zestkit::Interfaces::IInitializable {
  void Initialize() override { g_initOrder->push_back("self"); }
  // Passes the component itself rather than its object; in that form the caller is left out, so it
  // does not initialize itself again.
  void InitializeOthers() { Zestkit::Extensions::EntityInitializeExtensions::InitializeAll(this); }
};
struct ChildInit : engine::Script, Zestkit::Interfaces::IInitializable {
  // Adds the object's name, so that entries from different children can be told apart.
  void Initialize() override { g_initOrder->push_back("child:" + sceneObject()->name()); }
};
}  // namespace

TEST_F(EntityGenerationTest, InitializeAllVisitsTheTreeOwnComponentFirst) {
  std::vector<std::string> order;
  g_initOrder = &order;
  auto* root = SceneObject::Create("Root");
  auto* self = root->Add<SelfInit>();
  SceneObject::Create("a", root->transform())->Add<ChildInit>();
  auto* hidden = SceneObject::Create("hidden", root->transform());
  hidden->Add<ChildInit>();
  // A hidden child is not visited, which is why "child:hidden" is missing from the expected order.
  hidden->SetShown(false);

  engine::LogCapture capture;
  // The call hands back the object it was given, so it can be used inside a larger expression.
  EXPECT_EQ(Zestkit::Extensions::EntityInitializeExtensions::InitializeAll(root), root);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "child:a"}));
  EXPECT_TRUE(capture.Contains("Root::Initializing::SelfInit"));
  EXPECT_TRUE(capture.Contains("Root::Initializing::ChildInit"));

  order.clear();
  // Only "child:a" is expected now: "self" is missing because the calling component is skipped.
  self->InitializeOthers();
  EXPECT_EQ(order, (std::vector<std::string>{"child:a"}));
  g_initOrder = nullptr;
}
