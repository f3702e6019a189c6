/*
 * Generates the built-in primitive meshes and maintains a mesh's bounds, identity and index
 * validity. Primitive asks Build for a shape on first use; Build fills vertices, uvs and
 * triangles, then sets the culling flag and the bounds, and the result is cached as const.
 * Triangles wind so that (b - a) x (c - a) points outwards. A change to a mesh's data has to raise
 * m_version to be uploaded again, which RecalculateBounds does, as does Validate when it repairs
 * something.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {
// Starts at 1 and only counts up, so an id isn't reused after its mesh is gone; the atomic keeps
// ids distinct across threads.
std::atomic<uint64_t> g_nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

void AddTri(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  m.triangles.push_back(a);
  m.triangles.push_back(b);
  m.triangles.push_back(c);
}
uint32_t AddV(Mesh& m, Vector3 v) {
  m.vertices.push_back(v);
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

void BuildCube(Mesh& m) {
  // Each face has its own four corners so that uvs run across every face.
  const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& f : n) {
    // u must not be parallel to f or the cross product would vanish, so the y faces take the x
    // axis instead. With v = f x u, u x v is f again, which turns both triangles outwards.
    Vector3 u = std::fabs(f.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 v = Vector3::Cross(f, u);
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : s) {
      m.vertices.push_back((f + u * c[0] + v * c[1]) * 0.5f);
      m.uv.push_back({(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f});
    }
    AddTri(m, base, base + 1, base + 2);
    AddTri(m, base, base + 2, base + 3);
  }
}

// A surface of revolution around y: `profile` lists (radius, y) from bottom to top.
void BuildLathe(Mesh& m, const std::vector<Vector2>& profile, int sides) {
  uint32_t base = static_cast<uint32_t>(m.vertices.size());
  for (const Vector2& p : profile)
    for (int s = 0; s <= sides; ++s) {
      // The loop includes s == sides, repeating the first position so that u can end at 1 there
      // instead of jumping back to 0.
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
      m.vertices.push_back({std::cos(a) * p.x, p.y, std::sin(a) * p.x});
      m.uv.push_back({static_cast<float>(s) / static_cast<float>(sides), p.y + 0.5f});
    }
  uint32_t row = static_cast<uint32_t>(sides + 1);
  for (uint32_t r = 0; r + 1 < profile.size(); ++r)
    for (uint32_t s = 0; s < static_cast<uint32_t>(sides); ++s) {
      uint32_t a = base + r * row + s, b = a + 1, c = a + row, d = c + 1;
      // Edge a-b lies on the lower ring and c-d on the upper. Where a ring shrinks to a pole its
      // edge has no length, so that triangle is skipped: the cone, ending at radius 0, keeps only
      // a, c, b. The tolerance absorbs cosines that miss zero by rounding.
      if (profile[r].x > 1e-6f) AddTri(m, a, c, b);
      if (profile[r + 1].x > 1e-6f) AddTri(m, b, c, d);
    }
}

// A disc closing a lathe; `up` faces it towards +y (a top), otherwise towards -y.
void Cap(Mesh& m, float y, float radius, int sides, bool up) {
  // The rim isn't shared with the wall because its uvs map a disc.
  uint32_t centre = AddV(m, {0, y, 0});
  m.uv.push_back({0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.vertices.size());
  for (int s = 0; s <= sides; ++s) {
    float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
    AddV(m, {std::cos(a) * radius, y, std::sin(a) * radius});
    m.uv.push_back({0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
  }
  for (int s = 0; s < sides; ++s) {
    uint32_t a = first + static_cast<uint32_t>(s);
    if (up)
      AddTri(m, centre, a + 1, a);
    else
      AddTri(m, centre, a, a + 1);
  }
}

std::shared_ptr<const Mesh> Build(PrimitiveType type) {
  auto m = std::make_shared<Mesh>();
  constexpr int kSides = 16;
  switch (type) {
    case PrimitiveType::Cube: BuildCube(*m); break;
    case PrimitiveType::Sphere: {
      std::vector<Vector2> profile;
      constexpr int kRings = 8;
      for (int r = 0; r <= kRings; ++r) {
        float a = -kPi / 2 + kPi * static_cast<float>(r) / kRings;
        profile.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
      }
      BuildLathe(*m, profile, kSides);
      break;
    }
    case PrimitiveType::Cylinder:
      // Two units tall like the usual engine primitive, one across.
      BuildLathe(*m, {{0.5f, -1.0f}, {0.5f, 1.0f}}, kSides);
      Cap(*m, -1.0f, 0.5f, kSides, false);
      Cap(*m, 1.0f, 0.5f, kSides, true);
      break;
    case PrimitiveType::Cone:
      BuildLathe(*m, {{0.5f, -0.5f}, {0.0f, 0.5f}}, kSides);
      Cap(*m, -0.5f, 0.5f, kSides, false);
      break;
    case PrimitiveType::Capsule: {
      std::vector<Vector2> profile;
      constexpr int kHalfRings = 4;
      for (int r = 0; r <= kHalfRings; ++r) {
        float a = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / kHalfRings;
        profile.push_back({0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a)});
      }
      // Both halves include a ring of radius 0.5, at y = -0.5 and y = 0.5; the strip the lathe
      // builds between those two is the straight wall.
      for (int r = 0; r <= kHalfRings; ++r) {
        float a = (kPi / 2) * static_cast<float>(r) / kHalfRings;
        profile.push_back({0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
      }
      BuildLathe(*m, profile, kSides);
      break;
    }
    case PrimitiveType::Plane: {
      constexpr int kCells = 10;
      for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
          AddV(*m, {static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f});
          m->uv.push_back({static_cast<float>(x) / kCells, static_cast<float>(z) / kCells});
        }
      for (uint32_t z = 0; z < kCells; ++z)
        for (uint32_t x = 0; x < kCells; ++x) {
          uint32_t a = z * (kCells + 1) + x;
          // A row holds 11 vertices, so a + 11 is the neighbour along z; this order gives a normal
          // towards +y.
          AddTri(*m, a, a + kCells + 1, a + 1);
          AddTri(*m, a + 1, a + kCells + 1, a + kCells + 2);
        }
      break;
    }
    case PrimitiveType::Quad:
      AddV(*m, {-0.5f, -0.5f, 0});
      AddV(*m, {0.5f, -0.5f, 0});
      AddV(*m, {0.5f, 0.5f, 0});
      AddV(*m, {-0.5f, 0.5f, 0});
      m->uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      AddTri(*m, 0, 2, 1);
      AddTri(*m, 0, 3, 2);
      break;
  }
  // The plane and the quad are open sheets that can be seen from behind, so they can't promise
  // hidden back faces.
  m->cullBackFaces = type != PrimitiveType::Plane && type != PrimitiveType::Quad;
  m->RecalculateBounds();
  return m;
}
}  // namespace

Mesh::Mesh() : m_id(g_nextMeshId++) {}
Mesh::~Mesh() { RenderDevice::ForgetMeshId(m_id); }

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    m_bounds = Bounds{};
  } else {
    // Starting from a real vertex, not zero, keeps the origin out of the bounds of a mesh that
    // lies away from it.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const Vector3& v : vertices) {
      mn = Vector3::Min(mn, v);
      mx = Vector3::Max(mx, v);
    }
    m_bounds.SetMinMax(mn, mx);
  }
  ++m_version;
}

bool Mesh::Validate() {
  size_t n = vertices.size();
  std::vector<uint32_t> kept;
  kept.reserve(triangles.size());
  // One or two leftover indices count as an error; the loop stops before them, so they aren't
  // kept.
  bool ok = triangles.size() % 3 == 0;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    if (triangles[i] < n && triangles[i + 1] < n && triangles[i + 2] < n) {
      kept.insert(kept.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
    } else {
      ok = false;
    }
  }
  if (!colors.empty() && colors.size() != n) {
    colors.clear();
    ok = false;
  }
  if (!uv.empty() && uv.size() != n) {
    uv.clear();
    ok = false;
  }
  if (!ok) {
    Log::Error("Mesh: " + std::to_string((triangles.size() - kept.size()) / 3) +
               " bad triangles dropped (indices past " + std::to_string(n) + " vertices, or mismatched colours/uvs)");
    triangles = std::move(kept);
    ++m_version;
  }
  return ok;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  // One slot per PrimitiveType value, so a new value needs a larger array. The cache's own
  // reference keeps a primitive alive after its users drop it.
  static std::shared_ptr<const Mesh> cache[7];
  auto& slot = cache[static_cast<int>(type)];
  if (!slot) slot = Build(type);
  return slot;
}

}  // namespace engine
