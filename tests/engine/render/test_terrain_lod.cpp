// Terrain levels of detail: every level covers its chunk exactly, keeps the full-detail border
// (so neighbours at different levels meet without cracks), and is chosen by on-screen error.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/core/random.h"
#include "engine/input/screen.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"

namespace {
using namespace engine;

std::shared_ptr<TerrainData> HillyTerrain(int resolution, float size, float height) {
  auto d = std::make_shared<TerrainData>();
  d->SetHeightmapResolution(resolution);
  d->SetSize({size, height, size});
  FloatGrid g(resolution, resolution);
  for (int r = 0; r < resolution; ++r)
    for (int c = 0; c < resolution; ++c)
      g(r, c) = 0.45f + 0.3f * std::sin(static_cast<float>(c) * 0.21f) * std::cos(static_cast<float>(r) * 0.17f) +
                0.05f * std::sin(static_cast<float>(c * 7 + r * 3));
  d->SetHeights(0, 0, g);
  return d;
}

class TerrainLod : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Random::InitState(3);
    Renderer::EnsureHooks();
    Screen::SetResolution(640, 360);
  }
  void TearDown() override { Runtime::Reset(); }

  Camera* MakeCamera(Vector3 pos, Vector3 euler) {
    SceneObject* go = SceneObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    Camera* cam = go->Add<Camera>();
    cam->farClipPlane = 2000;
    return cam;
  }
};

// Twice the signed area of a triangle seen from above (x, z).
double Area2(const Vector3& a, const Vector3& b, const Vector3& c) {
  return static_cast<double>(b.x - a.x) * (c.z - a.z) - static_cast<double>(b.z - a.z) * (c.x - a.x);
}

struct LayoutCase {
  int resolution;
  int chunkQuads;
  size_t finestToCoarsest;  // levels of the first chunk
};

TEST_F(TerrainLod, EveryLevelCoversItsChunkAndKeepsTheFullDetailBorder) {
  const LayoutCase cases[] = {
      {65, 32, 6},  // 2 x 2 chunks, steps 1..32
      {65, 16, 5},
      {41, 12, 3},   // steps 1, 2, 4 divide 12; the last chunk of each row is 4 quads
      {100, 32, 6},  // 99 quads: the last chunk is 3 quads and has no coarser level
  };
  for (const LayoutCase& lc : cases) {
    SCOPED_TRACE("resolution " + std::to_string(lc.resolution) + ", chunk " + std::to_string(lc.chunkQuads));
    auto data = HillyTerrain(lc.resolution, 200, 30);
    SceneObject* go = SceneObject::Create("Terrain");
    TerrainRenderer* tr = go->Add<TerrainRenderer>();
    tr->SetChunkQuads(lc.chunkQuads);
    tr->SetTerrainData(data);
    const auto& chunks = tr->UpdatedChunks();
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().levels.size(), lc.finestToCoarsest);
    Vector3 s = data->heightmapScale();
    int quads = lc.resolution - 1;
    for (const auto& c : chunks) {
      int c1 = std::min(c.col0 + lc.chunkQuads, quads), r1 = std::min(c.row0 + lc.chunkQuads, quads);
      double chunkArea2 = 2.0 * (c1 - c.col0) * s.x * (r1 - c.row0) * s.z;
      ASSERT_EQ(c.levels.front().step, 1) << "the first level is the full-detail mesh";
      for (const auto& level : c.levels) {
        SCOPED_TRACE("chunk " + std::to_string(c.col0) + "," + std::to_string(c.row0) + " step " +
                     std::to_string(level.step));
        const Mesh& m = *level.mesh;
        ASSERT_EQ(m.triangles.size() % 3, 0u);
        // Same winding everywhere and exactly the chunk's area: no holes, no overlaps.
        double area2 = 0;
        for (size_t t = 0; t < m.triangles.size(); t += 3) {
          double a = Area2(m.vertices[m.triangles[t]], m.vertices[m.triangles[t + 1]], m.vertices[m.triangles[t + 2]]);
          ASSERT_LT(a, 0.0) << "triangle " << t / 3 << " winds the other way or is degenerate";
          area2 -= a;
        }
        EXPECT_NEAR(area2, chunkArea2, chunkArea2 * 1e-5);
        // Every border sample is a vertex at its true height, and each border segment between
        // neighbouring samples is an edge of some triangle.
        std::set<std::pair<int, int>> edges;
        auto key = [&](const Vector3& v) {
          return std::pair<int, int>{static_cast<int>(std::lround(v.x / s.x)),
                                     static_cast<int>(std::lround(v.z / s.z))};
        };
        std::map<std::pair<int, int>, float> heightAt;
        for (const Vector3& v : m.vertices) heightAt[key(v)] = v.y;
        auto edgeId = [&](std::pair<int, int> p, std::pair<int, int> q) {
          if (q < p) std::swap(p, q);
          return std::pair<int, int>{p.first * 100000 + p.second, q.first * 100000 + q.second};
        };
        for (size_t t = 0; t < m.triangles.size(); t += 3)
          for (int k = 0; k < 3; ++k)
            edges.insert(edgeId(key(m.vertices[m.triangles[t + k]]), key(m.vertices[m.triangles[t + (k + 1) % 3]])));
        auto checkSegment = [&](int x0, int z0, int x1, int z1) {
          for (auto p : {std::pair<int, int>{x0, z0}, std::pair<int, int>{x1, z1}}) {
            auto it = heightAt.find(p);
            ASSERT_NE(it, heightAt.end()) << "border sample " << p.first << "," << p.second << " missing";
            EXPECT_NEAR(it->second, data->GetHeight(p.first, p.second), 1e-4f);
          }
          EXPECT_TRUE(edges.count(edgeId({x0, z0}, {x1, z1})))
              << "border segment " << x0 << "," << z0 << " - " << x1 << "," << z1 << " is not an edge";
        };
        for (int x = c.col0; x < c1; ++x) {
          checkSegment(x, c.row0, x + 1, c.row0);
          checkSegment(x, r1, x + 1, r1);
        }
        for (int z = c.row0; z < r1; ++z) {
          checkSegment(c.col0, z, c.col0, z + 1);
          checkSegment(c1, z, c1, z + 1);
        }
      }
      // Coarser levels have fewer triangles and bound their error.
      for (size_t i = 1; i < c.levels.size(); ++i) {
        EXPECT_LT(c.levels[i].mesh->triangles.size(), c.levels[i - 1].mesh->triangles.size());
        EXPECT_GE(c.levels[i].error, 0.0f);
      }
      EXPECT_EQ(c.levels.front().error, 0.0f);
    }
    Object::DestroyNow(go);
  }
}

TEST_F(TerrainLod, FlatTerrainCoarsensExactlyAndHillsOnlyFarAway) {
  auto hills = HillyTerrain(257, 512, 40);
  SceneObject* go = SceneObject::Create("Terrain");
  TerrainRenderer* tr = go->Add<TerrainRenderer>();
  tr->SetTerrainData(hills);
  int fullTriangles = 0;
  for (const auto& c : tr->UpdatedChunks()) fullTriangles += static_cast<int>(c.mesh()->triangles.size() / 3);
  // From high above, everything in view.
  Camera* cam = MakeCamera({256, 900, 256}, {90, 0, 0});
  tr->lodPixelError = 0;
  Runtime::Step(0.016f);
  EXPECT_EQ(Renderer::stats().terrainChunksDrawn, 64);
  EXPECT_EQ(Renderer::stats().terrainTriangles, fullTriangles) << "no tolerance draws full detail";
  tr->lodPixelError = 0.75f;
  Runtime::Step(0.016f);
  int fromAbove = Renderer::stats().terrainTriangles;
  EXPECT_LT(fromAbove, fullTriangles);
  // Close to the ground the chunk under the camera stays at full detail.
  cam->transform()->SetPosition({40, 45, 40});
  cam->transform()->SetEulerAngles({60, 45, 0});
  Runtime::Step(0.016f);
  const auto& chunks = tr->UpdatedChunks();
  EXPECT_EQ(Renderer::stats().terrainChunksDrawn + Renderer::stats().terrainChunksCulled, 64);
  EXPECT_GT(Renderer::stats().terrainTriangles, static_cast<int>(chunks.front().mesh()->triangles.size() / 3) - 1);
  // A flat terrain is exact at every level: each chunk draws its coarsest level even up close.
  auto flat = std::make_shared<TerrainData>();
  flat->SetHeightmapResolution(257);
  flat->SetSize({512, 40, 512});
  tr->SetTerrainData(flat);
  tr->lodPixelError = 0;
  Runtime::Step(0.016f);
  int coarsest = 0;
  for (const auto& c : tr->UpdatedChunks())
    if (c.levels.back().error == 0) ++coarsest;
  EXPECT_EQ(coarsest, 64);
  EXPECT_LT(Renderer::stats().terrainTriangles, Renderer::stats().terrainChunksDrawn * 200);
}

TEST_F(TerrainLod, HeightChangeRebuildsEveryLevelOfTheTouchedChunk) {
  auto data = HillyTerrain(65, 64, 10);
  SceneObject* go = SceneObject::Create("Terrain");
  TerrainRenderer* tr = go->Add<TerrainRenderer>();
  tr->SetTerrainData(data);
  std::vector<uint64_t> before;
  for (const auto& l : tr->UpdatedChunks().front().levels) before.push_back(l.mesh->version());
  // Sample 16,16 is the centre of the first chunk: a vertex of every level.
  data->SetHeights(16, 16, FloatGrid(1, 1, 1.0f));
  const auto& levels = tr->UpdatedChunks().front().levels;
  ASSERT_EQ(levels.size(), before.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_GT(levels[i].mesh->version(), before[i]) << "step " << levels[i].step;
    float top = -1;
    for (const Vector3& v : levels[i].mesh->vertices) top = std::max(top, v.y);
    EXPECT_NEAR(top, 10.0f, 1e-3f) << "step " << levels[i].step;
  }
}

// The point of the levels is that a player cannot tell: a drive-like view renders (almost) the
// same pixels with and without them, and the view still shows terrain up to the horizon.
TEST(TerrainLodOffscreen, ViewLooksLikeFullDetail) {
  Runtime::Reset();
  ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, 320, 180)) << "surfaceless EGL did not start";
  auto data = HillyTerrain(257, 1000, 60);
  SceneObject* go = SceneObject::Create("Terrain");
  go->transform()->SetPosition({-500, -30, -500});
  TerrainRenderer* tr = go->Add<TerrainRenderer>();
  tr->SetTerrainData(data);
  SceneObject* cam = SceneObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 25, -30});
  cam->transform()->SetEulerAngles({12, 0, 0});
  cam->Add<Camera>()->farClipPlane = 1500;
  auto render = [&](float tolerance, int& triangles) {
    tr->lodPixelError = tolerance;
    Runtime::Step(0.016f);
    triangles = Renderer::stats().terrainTriangles;
    return Renderer::CaptureScreen();
  };
  int fullTriangles = 0, lodTriangles = 0;
  auto full = render(0, fullTriangles);
  auto lod = render(0.75f, lodTriangles);
  ASSERT_TRUE(full && lod);
  EXPECT_LT(lodTriangles, fullTriangles * 3 / 4);
  const auto& a = full->pixelsRgba8();
  const auto& b = lod->pixelsRgba8();
  ASSERT_EQ(a.size(), b.size());
  size_t differ = 0;
  long total = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
    total += d;
    if (d > 24) ++differ;
  }
  EXPECT_LT(differ, a.size() / 200) << "pixels that change visibly";
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(a.size()), 1.0) << "mean change per pixel";
  // The bottom row is terrain, not the sky's colour below the horizon.
  Rgba8 sky = RenderSettings::current().skyBottomColor.ToRgba8();
  Rgba8 ground = b[static_cast<size_t>(160)];
  EXPECT_GT(std::abs(ground.r - sky.r) + std::abs(ground.g - sky.g) + std::abs(ground.b - sky.b), 12);
  Renderer::Shutdown();
  Runtime::Reset();
}

}  // namespace
