// What the renderer collects for a frame on the null backend: 2D batches, culling, terrain chunks.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/screen.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

// Runs on the null backend: no device is started, yet each step still collects a frame whose
// batches and counts the tests read back. Runtime state is reset on both sides of a test.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // No backend is initialized here, so the hooks are put in place by hand for Runtime::Step to
    // build frames.
    Renderer::EnsureHooks();
    // With no device to give a size, the resolution is fixed here, and with it the aspect ratio
    // that culling depends on.
    Screen::SetResolution(640, 480);
  }
  void TearDown() override { Runtime::Reset(); }

  // The camera belongs to its scene object, so the pointer must not be used after a
  // Runtime::Reset. With no angles given it looks along +z.
  Camera* MakeCamera(Vector3 pos, Vector3 euler = {}) {
    SceneObject* go = SceneObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->Add<Camera>();
  }
};

TEST_F(FrameTest, NullBackendDrawsNothingAndScreenshotFails) {
  MakeCamera({0, 0, -5});
  Runtime::Step(0.016f);
  EXPECT_FALSE(Renderer::hasDevice());
  EXPECT_EQ(Renderer::stats().cameras, 1);
  // Capture starts before the failing call, so its error is caught.
  LogCapture log;
  EXPECT_FALSE(Renderer::Screenshot("/tmp/never.png"));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Renderer::Screenshot: no graphics device; nothing written to /tmp/never.png"));
  // Unlike Screenshot, which returns false, a capture without a device gives a null texture that
  // callers must check.
  EXPECT_EQ(Renderer::CaptureScreen(), nullptr);
}

TEST_F(FrameTest, AHeadlessRunCanSkipBuildingFramesUntilTheNextReset) {
  MakeCamera({0, 0, -5});
  Renderer::SetBuildFramesWithoutDevice(false);
  EXPECT_FALSE(Renderer::buildsFrames());
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().cameras, 0);  // no pass was built
  // Reset restores the default and also drops the first camera, which is why the count below is 1
  // and not 2.
  Runtime::Reset();
  EXPECT_TRUE(Renderer::buildsFrames());  // tests after this one see frames again
  MakeCamera({0, 0, -5});
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().cameras, 1);
}

TEST_F(FrameTest, Quads2DBatchByTextureAndClipInSubmissionOrder) {
  // Batches keep plain pointers to their textures, so both must outlive the step that draws them.
  Texture a(2, 2), b(2, 2);
  // A quad joins the last batch only if both its texture and its clip match; otherwise it opens a
  // new one. Batches are not reordered, since later quads must cover earlier ones.
  Renderer::DrawQuad2D({0, 0, 10, 10}, Color::red());
  Renderer::DrawQuad2D({10, 0, 10, 10}, Color::green());
  Renderer::DrawQuad2D({0, 0, 5, 5}, Color::white(), &a);
  Renderer::DrawQuad2D({5, 0, 5, 5}, Color::white(), &a);
  Renderer::PushClipRect({0, 0, 100, 100});
  Renderer::DrawQuad2D({0, 0, 5, 5}, Color::white(), &a);  // same texture, new clip: new batch
  // A nested clip is cut to the one around it: 50..150 within 0..100 leaves 50..100, so the
  // batch's clip is {50, 50, 50, 50}.
  Renderer::PushClipRect({50, 50, 100, 100});
  Renderer::DrawQuad2D({60, 60, 5, 5}, Color::white(), &b);
  Renderer::PopClipRect();
  Renderer::PopClipRect();
  // Same texture as the quad before, but the clip is gone, so this is the fifth batch.
  Renderer::DrawQuad2D({0, 0, 5, 5}, Color::white(), &b);

  const auto& batches = Renderer::batches2D();
  ASSERT_EQ(batches.size(), 5u);
  struct Expected {
    const TextureBase* texture;
    size_t quads;
    bool clipped;
    Rect clip;
  };
  const Expected expected[] = {
      {nullptr, 2, false, {}},         {&a, 2, false, {}}, {&a, 1, true, {0, 0, 100, 100}},
      {&b, 1, true, {50, 50, 50, 50}}, {&b, 1, false, {}},
  };
  for (size_t i = 0; i < batches.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(batches[i].texture, expected[i].texture);
    // Each quad is stored as two separate triangles, six vertices.
    EXPECT_EQ(batches[i].vertices.size(), expected[i].quads * 6);
    EXPECT_EQ(batches[i].clipped, expected[i].clipped);
    if (expected[i].clipped) {
      EXPECT_EQ(batches[i].clip, expected[i].clip);
    }
  }
  // Vertex colours and corners of the first quad.
  EXPECT_EQ(batches[0].vertices[0].color, Color::red());
  EXPECT_EQ(batches[0].vertices[0].position, (Vector2{0, 0}));
  // Vertex 2 is the corner opposite vertex 0.
  EXPECT_EQ(batches[0].vertices[2].position, (Vector2{10, 10}));

  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().batches2D, 5);
  // Seven quads of two triangles each.
  EXPECT_EQ(Renderer::stats().triangles2D, 14);
  // The next frame collects afresh.
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().batches2D, 0);
}

TEST_F(FrameTest, OverlayHandlersDrawInTheSameFrame) {
  auto id = Renderer::drawOverlay().Add([] { Renderer::DrawQuad2D({1, 1, 2, 2}, Color::blue()); });
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().batches2D, 1);
  // Without the removal the handler would go on drawing in later frames.
  Renderer::drawOverlay().Remove(id);
}

TEST_F(FrameTest, TrianglesAndUnbalancedClipsAreHandled) {
  UIVertex tri[4] = {{{0, 0}, {}, Color::white()},
                     {{1, 0}, {}, Color::white()},
                     {{0, 1}, {}, Color::white()},
                     {{5, 5}, {}, Color::white()}};
  // Only whole triangles are taken, so the fourth vertex is dropped.
  Renderer::DrawTriangles2D(tri, nullptr);
  ASSERT_EQ(Renderer::batches2D().size(), 1u);
  EXPECT_EQ(Renderer::batches2D()[0].vertices.size(), 3u);
  LogCapture log;
  // Popping an empty stack warns and carries on.
  Renderer::PopClipRect();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Renderer::PopClipRect: no clip rectangle to pop"));
}

TEST_F(FrameTest, MeshesOutsideTheViewOrLayerAreNotDrawn) {
  Camera* cam = MakeCamera({0, 0, -10});
  CreatePrimitive(PrimitiveType::Cube, Color::red())->transform()->SetPosition({0, 0, 0});
  CreatePrimitive(PrimitiveType::Cube, Color::red())->transform()->SetPosition({0, 0, -30});     // behind
  CreatePrimitive(PrimitiveType::Sphere, Color::red())->transform()->SetPosition({500, 0, 10});  // far right
  // This cube and the next stay at the origin, in plain view, so only the layer and the disabled
  // drawer keep them out.
  SceneObject* hidden = CreatePrimitive(PrimitiveType::Cube, Color::red());
  hidden->SetLayer(5);
  SceneObject* off = CreatePrimitive(PrimitiveType::Cube, Color::red());
  off->Get<MeshDrawer>()->SetEnabled(false);
  // All layers but 5.
  cam->cullingMask = ~(1 << 5);
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().meshDraws, 1);
  // Only the cube behind and the sphere far right count as culled. Meshes left out by layer or by
  // a disabled drawer are not tested against the view, so they appear in neither count.
  EXPECT_EQ(Renderer::stats().culledMeshes, 2);
}

// Resolution counts samples a side, one more than the quads. Untouched heights are zero, and a
// sample of 1.0 stands 10 units high.
std::shared_ptr<TerrainData> FlatTerrain(int resolution, float size) {
  auto d = std::make_shared<TerrainData>();
  d->SetHeightmapResolution(resolution);
  d->SetSize({size, 10, size});
  return d;
}

TEST_F(FrameTest, TerrainIsChunkedAndCulledPerChunk) {
  auto data = FlatTerrain(129, 256);  // 128 quads a side: 4 x 4 chunks of 32
  SceneObject* t = SceneObject::Create("Terrain");
  TerrainRenderer* tr = t->Add<TerrainRenderer>();
  tr->SetTerrainData(data);
  // Looking straight down at one corner from low height sees only a few chunks.
  Camera* cam = MakeCamera({10, 20, 10}, {90, 0, 0});
  cam->fieldOfView = 40;
  Runtime::Step(0.016f);
  int drawn = Renderer::stats().terrainChunksDrawn, culled = Renderer::stats().terrainChunksCulled;
  // Each chunk is counted once, as drawn or as culled.
  EXPECT_EQ(drawn + culled, 16);
  EXPECT_GE(drawn, 1);
  // From 20 up, a 40 degree view reaches about 7 units to each side in its narrower direction,
  // well inside one 64 unit chunk. The bound of 4 leaves slack for neighbours at the corner.
  EXPECT_LE(drawn, 4);
  // From high above the centre every chunk is in view.
  cam->transform()->SetPosition({128, 600, 128});
  Runtime::Step(0.016f);
  // 600 * tan(20 degrees) is about 218, past the 128 units from the centre to each edge.
  EXPECT_EQ(Renderer::stats().terrainChunksDrawn, 16);
  EXPECT_EQ(Renderer::stats().terrainChunksCulled, 0);
}

TEST_F(FrameTest, TerrainChunksFollowHeightChanges) {
  auto data = FlatTerrain(65, 64);
  SceneObject* t = SceneObject::Create("Terrain");
  t->transform()->SetPosition({-32, 0, -32});
  TerrainRenderer* tr = t->Add<TerrainRenderer>();
  tr->SetTerrainData(data);
  const auto& chunks = tr->UpdatedChunks();
  // 64 quads a side in chunks of 32 give 2 x 2.
  ASSERT_EQ(chunks.size(), 4u);
  std::vector<const Mesh*> meshes;
  // A mesh's version rises when it is rebuilt, so comparing versions shows which chunks were
  // touched.
  std::vector<uint64_t> versions;
  for (const auto& c : chunks) {
    meshes.push_back(c.mesh().get());
    versions.push_back(c.mesh()->version());
    // 32 quads need 33 samples, so neighbouring chunks each hold their own copy of the shared
    // edge.
    EXPECT_EQ(c.mesh()->vertices.size(), 33u * 33u);
    EXPECT_NEAR(c.localBounds.max().y, 0.0f, 1e-5f);
  }
  // Raise one sample inside the first chunk only.
  data->SetHeights(5, 5, FloatGrid(1, 1, 1.0f));
  const auto& after = tr->UpdatedChunks();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_GT(after[0].mesh()->version(), versions[0]);
  // The bounds must follow the heights, or culling would drop a chunk whose raised part is still
  // in view.
  EXPECT_NEAR(after[0].localBounds.max().y, 10.0f, 1e-4f);
  // Sample (5, 5) is away from the shared edges, so no neighbour has to change.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(after[i].mesh()->version(), versions[i]) << "chunk " << i << " rebuilt";
  // A new resolution rebuilds the layout.
  data->SetHeightmapResolution(33);
  // 32 quads a side fit in one chunk.
  EXPECT_EQ(tr->UpdatedChunks().size(), 1u);
}

TEST_F(FrameTest, TerrainWithoutDataDrawsNothing) {
  SceneObject* t = SceneObject::Create("Terrain");
  t->Add<TerrainRenderer>();
  // The camera makes sure a pass is built, so the zero comes from the missing data.
  MakeCamera({0, 10, 0});
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().terrainChunksDrawn, 0);
}

TEST_F(FrameTest, MeshValidationDropsBadTriangles) {
  Mesh m;
  m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.triangles = {0, 1, 2, 0, 1, 7};
  LogCapture log;
  EXPECT_FALSE(m.Validate());
  // Validation repairs the mesh in place: the triangle that names vertex 7 of 3 goes and the good
  // one stays. That is why the second call below succeeds.
  EXPECT_EQ(m.triangles.size(), 3u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(m.Validate());
}

TEST_F(FrameTest, PrimitivesAreUnitSizedAndShared) {
  struct Case {
    PrimitiveType type;
    Vector3 size;
  };
  const Case cases[] = {{PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}},
                        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Cone, {1, 1, 1}},
                        {PrimitiveType::Capsule, {1, 2, 1}},  {PrimitiveType::Plane, {10, 0, 10}},
                        {PrimitiveType::Quad, {1, 1, 0}}};
  for (const Case& c : cases) {
    auto mesh = Mesh::Primitive(c.type);
    SCOPED_TRACE(static_cast<int>(c.type));
    // The same mesh object comes back on each call, so editing a primitive's mesh would change its
    // other users too.
    EXPECT_EQ(mesh, Mesh::Primitive(c.type));
    // The tolerance is for round shapes, whose flat facets may fall just short of the full width.
    EXPECT_NEAR(mesh->bounds().size().x, c.size.x, 0.02f);
    EXPECT_NEAR(mesh->bounds().size().y, c.size.y, 0.02f);
    EXPECT_NEAR(mesh->bounds().size().z, c.size.z, 0.02f);
    EXPECT_EQ(mesh->bounds().center, Vector3::zero());
    EXPECT_EQ(mesh->triangles.size() % 3, 0u);
    for (uint32_t i : mesh->triangles) ASSERT_LT(i, mesh->vertices.size());
  }
}

TEST_F(FrameTest, OwnMaterialIsCopiedOnFirstUse) {
  SceneObject* a = CreatePrimitive(PrimitiveType::Cube, Color::red());
  MeshDrawer* ra = a->Get<MeshDrawer>();
  auto shared = Material::Create(ShaderKind::Lit, Color::blue());
  ra->SetSharedMaterial(shared);
  SceneObject* b = CreatePrimitive(PrimitiveType::Cube);
  b->Get<MeshDrawer>()->SetSharedMaterial(shared);
  // Calling material() gives this drawer a copy of its own before the change, so the blue material
  // and the other cube keep their colour.
  ra->material().color = Color::green();
  EXPECT_EQ(shared->color, Color::blue());
  EXPECT_EQ(b->Get<MeshDrawer>()->sharedMaterial()->color, Color::blue());
  // From then on sharedMaterial() returns the drawer's own copy as well.
  EXPECT_EQ(ra->sharedMaterial()->color, Color::green());
}

}  // namespace
