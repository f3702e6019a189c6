/*
 * Checks the material, visibility and camera helpers of Utils and the timed flicker of Blinker.
 * The fixture builds a small tree with one drawer on the root and one in a hidden branch, and the
 * material tests search it with hidden objects included, so a helper that skips them fails.
 * Materials are compared by address to tell a copy from the caller's original, and by colour to
 * check their content. The blinker test advances the runtime by hand and watches the sprite's
 * enabled flag.
 */
#include <set>

#include "components_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/sprite_drawer.h"
#include "engine/runtime/scene_object.h"
#include "game/components/blinker.h"
#include "game/components/timer.h"
#include "game/components/utils.h"

using engine::Color;
using engine::Material;
using engine::MeshDrawer;
using engine::SceneObject;

class RenderUtilsTest : public ComponentsTest {
 protected:
  // A root with two renderers below it, one of them inside an inactive branch.
  SceneObject* MakeTree() {
    auto* root = SceneObject::Create("root");
    root->Add<MeshDrawer>(Material::Create());
    auto* branch = SceneObject::Create("branch", root->transform());
    SceneObject::Create("leaf", branch->transform())->Add<MeshDrawer>(Material::Create());
    branch->SetShown(false);
    return root;
  }
};

TEST_F(RenderUtilsTest, SetMatSharesOneNewCopyWithEveryRenderer) {
  SceneObject* root = MakeTree();
  auto red = Material::Create(engine::ShaderKind::Lit, Color::red());
  Utils::SetMat(root, red);
  // A set of addresses: one entry means that both drawers hold the same material object, not two
  // equal ones.
  std::set<Material*> materials;
  for (MeshDrawer* r : root->FindAllInChildren<MeshDrawer>(true)) materials.insert(r->sharedMaterial().get());
  ASSERT_EQ(materials.size(), 1u);
  Material* shared = *materials.begin();
  EXPECT_NE(shared, red.get());
  EXPECT_EQ(shared->color, Color::red());
}

TEST_F(RenderUtilsTest, SetMatLerpBlendsTheColourAndKeepsExactEnds) {
  SceneObject* root = MakeTree();
  auto black = Material::Create(engine::ShaderKind::Lit, Color(0, 0, 0, 1));
  auto white = Material::Create(engine::ShaderKind::Lit, Color(1, 1, 1, 1));
  struct Case {
    float r;
    Color expect;
  };
  // The ends 0 and 1 must give the exact input colours, yet still a new material, so that later
  // edits to the tree never reach black or white.
  for (const Case& c :
       {Case{0.5f, Color(0.5f, 0.5f, 0.5f, 1)}, Case{0.0f, Color(0, 0, 0, 1)}, Case{1.0f, Color(1, 1, 1, 1)}}) {
    SCOPED_TRACE(c.r);
    Utils::SetMatLerp(root, black, white, c.r);
    std::set<Material*> materials;
    for (MeshDrawer* r : root->FindAllInChildren<MeshDrawer>(true)) materials.insert(r->sharedMaterial().get());
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_NE(*materials.begin(), black.get());
    EXPECT_NE(*materials.begin(), white.get());
    EXPECT_EQ((*materials.begin())->color, c.expect);
  }
  EXPECT_EQ(black->color, Color(0, 0, 0, 1));
}

TEST_F(RenderUtilsTest, VisibilityAlphaAndOwnMaterials) {
  SceneObject* root = MakeTree();
  Utils::SetVisible(root, false);
  for (MeshDrawer* r : root->FindAllInChildren<MeshDrawer>(true)) EXPECT_FALSE(r->enabled());
  auto blue = Material::Create(engine::ShaderKind::Lit, Color::blue());
  Utils::SetMatOffline(root, blue);
  // Alpha goes to each drawer's own material: blue's 1 becomes 0.25 on the tree while the original
  // keeps its colour.
  Utils::SetMatAlpha(root, 0.25f);
  for (MeshDrawer* r : root->FindAllInChildren<MeshDrawer>(true)) EXPECT_EQ(r->material().color, Color(0, 0, 1, 0.25f));
  EXPECT_EQ(blue->color, Color::blue());
}

TEST_F(RenderUtilsTest, CameraSizeRatioOfTwoDistances) {
  auto* go = SceneObject::Create("cam");
  auto* cam = go->Add<engine::Camera>();
  // Perspective: a unit seen twice as far is half as tall.
  EXPECT_NEAR(Utils::GetCamDistSizeMod(*cam, 5, 10), 2.0f, 1e-3f);
  cam->orthographic = true;
  // An orthographic view draws things equally tall at 5 and at 10, so the ratio is 1.
  EXPECT_NEAR(Utils::GetCamDistSizeMod(*cam, 5, 10), 1.0f, 1e-4f);
}

TEST_F(RenderUtilsTest, BlinkerFlickersForItsDurationThenShowsTheSprite) {
  auto* go = SceneObject::Create("blinky");
  auto* sprite = go->Add<engine::SpriteDrawer>();
  auto* blinker = go->Add<Blinker>();
  // A sixteenth of a second is exact in binary, so the sums below carry no rounding error.
  engine::Runtime::Step(0.0625f);
  blinker->StartBlink(0.125f, 1.0f);
  EXPECT_FALSE(sprite->enabled());
  int toggles = 0;
  bool last = sprite->enabled();
  // 15 steps are 0.9375 s, just short of the duration of 1 s. The four steps after the loop bring
  // it to 1.1875 s, when blinking must be over and the sprite left visible.
  for (int i = 0; i < 15; ++i) {
    engine::Runtime::Step(0.0625f);
    if (sprite->enabled() != last) ++toggles;
    last = sprite->enabled();
  }
  EXPECT_GE(toggles, 4);
  EXPECT_TRUE(blinker->blinking);
  for (int i = 0; i < 4; ++i) engine::Runtime::Step(0.0625f);
  EXPECT_FALSE(blinker->blinking);
  EXPECT_TRUE(sprite->enabled());
}
