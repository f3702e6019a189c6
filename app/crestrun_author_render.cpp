/*
 * Builds a level's scene in the engine runtime, films it with a camera of its own and reads one
 * frame back as a picture. The order matters: the scene is built and stepped before its path and
 * terrain are looked up, and the camera is placed and stepped before world positions are projected
 * through it. The top view's markers, outlines and labels are 2D quads in screen pixels, submitted
 * before the frame is rendered. A session object undoes the global changes on each way out.
 */
#include "app/crestrun_author_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/quaternion.h"
#include "engine/core/rect.h"
#include "engine/core/vector2.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/terrain.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/font.h"
#include "game/content/levels/level_scenes.h"
#include "game/progression/performance_tune_area.h"

namespace crestrun_author {

namespace {

using engine::Color;
using engine::Rect;
using engine::Renderer;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

constexpr int kTopSize = 1024;  // pixels per side of the top view
constexpr int kViewWidth = 1280, kViewHeight = 720;

const Color kLoseColor{0.95f, 0.20f, 0.15f, 1.0f};
const Color kWinColor{0.20f, 0.90f, 0.35f, 1.0f};
const Color kFlagColor{1.00f, 0.60f, 0.10f, 1.0f};
const Color kFinishFlagColor{1.0f, 1.0f, 1.0f, 1.0f};
const Color kMinorColor{0.55f, 0.35f, 0.20f, 1.0f};
const Color kOuterColor{0.35f, 0.35f, 0.38f, 1.0f};
const Color kPropColor{0.85f, 0.75f, 0.55f, 1.0f};
const Color kCoinColor{1.00f, 0.85f, 0.10f, 1.0f};
const Color kInk{0.05f, 0.05f, 0.07f, 1.0f};

// Keeps the runtime and the device as they were found.
struct RenderSession {
  // Stays false when the caller already had a device, which is then left running.
  bool startedDevice = false;
  // Read when the session is constructed, so it holds the caller's setting from before the top
  // view turns fog off.
  bool fog = engine::RenderSettings::current().fog;
  ~RenderSession() {
    engine::RenderSettings::current().fog = fog;
    engine::Runtime::Reset(true);
    if (startedDevice) Renderer::Shutdown();
  }
};

void Square(const Vector2& at, float size, const Color& color) {
  Renderer::DrawQuad2D(Rect(at.x - size * 0.5f, at.y - size * 0.5f, size, size), color);
}

void Line(const Vector2& a, const Vector2& b, float width, const Color& color) {
  Vector2 d{b.x - a.x, b.y - a.y};
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (length <= 0.0f) return;
  // The normal of the line, scaled to half the width. From (0,0) to (10,0) with width 2 it is
  // (0,1), giving the corners (0,-1), (10,-1), (10,1) and (0,1). A line of zero length has no
  // normal, hence the early return.
  const Vector2 n{-d.y / length * width * 0.5f, d.x / length * width * 0.5f};
  const Vector2 corners[4] = {
      {a.x - n.x, a.y - n.y}, {b.x - n.x, b.y - n.y}, {b.x + n.x, b.y + n.y}, {a.x + n.x, a.y + n.y}};
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Renderer::DrawQuad2D(corners, uvs, color, nullptr);
}

void Text(const std::string& text, Vector2 pen, int px, const Color& color) {
  engine::FontFace* face = engine::Font::Regular();
  // Without a font the text is left out and the picture still succeeds.
  if (!face) return;
  const engine::Texture* atlas = face->Atlas(px);
  // DecodeUtf8 moves i past the character it reads, so the loop has no increment of its own.
  for (size_t i = 0; i < text.size();) {
    const engine::GlyphInfo& g = face->Glyph(engine::DecodeUtf8(text, i), px);
    // A glyph without area, such as a space, draws nothing but still moves the pen.
    if (g.x1 > g.x0 && g.y1 > g.y0)
      Renderer::DrawQuad2D(Rect::MinMaxRect(pen.x + g.x0, pen.y + g.y0, pen.x + g.x1, pen.y + g.y1), color, atlas,
                           Rect::MinMaxRect(g.u0, g.v0, g.u1, g.v1));
    pen.x += g.advance;
  }
}

void Label(const std::string& text, Vector2 pen, int px) {
  // A dark copy, slightly right and below, goes first so that the white text stays readable on
  // bright ground.
  Text(text, {pen.x + 1.5f, pen.y - 1.5f}, px, kInk);
  Text(text, pen, px, Color::white());
}

// The footprint of a box shape, seen from above, as a closed outline.
void Outline(const engine::Camera& camera, const Transform& t, const engine::BoxShape& box, const Color& color) {
  const Vector3 c = box.center(), h = box.size() * 0.5f;
  // The corners go round the perimeter in the shape's local space, so neighbours form edges and
  // the object's rotation and scale come in through TransformPoint.
  const Vector3 local[4] = {{c.x - h.x, c.y, c.z - h.z},
                            {c.x + h.x, c.y, c.z - h.z},
                            {c.x + h.x, c.y, c.z + h.z},
                            {c.x - h.x, c.y, c.z + h.z}};
  Vector2 p[4];
  for (int i = 0; i < 4; ++i) {
    const Vector3 s = camera.WorldToScreenPoint(t.TransformPoint(local[i]));
    p[i] = {s.x, s.y};
  }
  // The modulo joins corner 3 back to corner 0.
  for (int i = 0; i < 4; ++i) Line(p[i], p[(i + 1) % 4], 2.0f, color);
}

Vector2 OnScreen(const engine::Camera& camera, const Vector3& world) {
  const Vector3 s = camera.WorldToScreenPoint(world);
  return {s.x, s.y};
}

// A strip as wide as the painted road along the whole path, a little above the ground.
void BuildRoadStrip(const engine::VertexPath& path, float width, const engine::Terrain& ground) {
  auto mesh = std::make_shared<engine::Mesh>();
  const float step = 1.0f;  // metres between cross sections
  // A path of 10.4 m gets 12 sections: one at each metre from 0 to 10 and the last clamped to
  // 10.4. The minimum of two gives even a very short path one quad.
  const int sections = std::max(2, static_cast<int>(std::ceil(path.length() / step)) + 1);
  for (int i = 0; i < sections; ++i) {
    const float d = std::min(path.length(), static_cast<float>(i) * step);
    const Vector3 p = path.GetPointAtDistance(d, engine::EndOfPathInstruction::Stop);
    const Vector3 dir = path.GetDirectionAtDistance(d, engine::EndOfPathInstruction::Stop);
    // Flattening the direction keeps the cross section level on slopes. A vertical direction
    // flattens to zero, so world right stands in for it before normalizing.
    Vector3 right = Vector3::Cross(Vector3::up(), Vector3{dir.x, 0.0f, dir.z});
    if (right.sqrMagnitude() < 1e-8f) right = Vector3::right();
    right = right.normalized() * (width * 0.5f * path.GetScaleAtDistance(d, engine::EndOfPathInstruction::Stop));
    for (const Vector3& side : {p - right, p + right}) {
      Vector3 v = side;
      // Each edge takes the higher of the path and the ground beneath that edge, so that a cross
      // slope does not bury one side.
      v.y = std::max(p.y, ground.SampleHeight(side)) + 0.3f;
      mesh->vertices.push_back(v);
    }
    if (i > 0) {
      // Each section adds two vertices, so the previous section starts at 2 * (i - 1). For i = 3
      // that is 4, and the triangles are 4, 6, 5 and 5, 6, 7.
      const uint32_t a = static_cast<uint32_t>(2 * (i - 1));
      mesh->triangles.insert(mesh->triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
  }
  mesh->RecalculateBounds();
  SceneObject* road = SceneObject::Create("RoadStrip");
  road->Add<engine::MeshSource>()->SetSharedMesh(mesh);
  road->Add<engine::MeshDrawer>(engine::Material::Create(engine::ShaderKind::Unlit, kRoadColor));
}

// The children of a root object, or of its child `holder`.
std::vector<Transform*> Children(const std::string& root, const std::string& holder = "") {
  // A missing root or holder gives an empty list, so a level without coins, for example, simply
  // draws none.
  SceneObject* object = SceneObject::Find(root);
  Transform* t = object ? object->transform() : nullptr;
  if (t && !holder.empty()) t = t->Find(holder);
  return t ? t->children() : std::vector<Transform*>{};
}

// A round length for a bar about a fifth of the picture wide.
float ScaleBarMetres(float metresAcross) {
  // The list must stay in ascending order, because the last length that fits wins: 400 m across
  // wants 80 m and gets 50 m. Pictures under 5 m across still get a 1 m bar, and the longest is
  // 2000 m.
  const float wanted = metresAcross * 0.2f;
  float best = 1.0f;
  for (float m : {1.0f, 2.0f, 5.0f, 10.0f, 20.0f, 25.0f, 50.0f, 100.0f, 200.0f, 250.0f, 500.0f, 1000.0f, 2000.0f})
    if (m <= wanted) best = m;
  return best;
}

std::string Metres(float m) {
  char text[32];
  // No decimals are printed, which suits the round lengths from ScaleBarMetres: 250 becomes "250
  // m" and 2000 becomes "2 km".
  std::snprintf(text, sizeof text, m >= 1000.0f ? "%.0f km" : "%.0f m", m >= 1000.0f ? m / 1000.0f : m);
  return text;
}

}  // namespace

// Both picture and error must be non-null, as they are written without a check. After a failed
// read-back the picture's summary and bounds may already be filled in, so only a true result makes
// it usable.
bool RenderLevel(const Quorvel::Crestrun::TrackLevel& level,
                 std::shared_ptr<Quorvel::Crestrun::TerrainHeightSaveFile> heights, View view, Picture* picture,
                 std::string* error) {
  engine::Runtime::Reset(true);
  // Declared ahead of the log capture and the path, so it is destroyed after them.
  RenderSession session;
  const int width = view == View::Top ? kTopSize : kViewWidth;
  const int height = view == View::Top ? kTopSize : kViewHeight;
  if (!Renderer::hasDevice()) {
    if (!Renderer::Initialize(engine::RenderBackend::Offscreen, width, height)) {
      *error = "no graphics device (the offscreen renderer did not start)";
      return false;
    }
    session.startedDevice = true;
  }
  // Collects what the scene builder logs, so that its error messages can be added to the reason
  // returned.
  engine::LogCapture log;
  if (!content::levels::BuildLevelScene(level, heights, level.name.empty() ? "level" : level.name)) {
    *error = "the level scene cannot be built";
    for (const engine::LogEntry& e : log.entries())
      if (e.level == engine::LogLevel::Error) *error += ": " + e.message;
    return false;
  }
  // A frame of zero seconds lets the new scene settle before the lookups without advancing game
  // time.
  engine::Runtime::Step(0.0f);

  auto* creator = SceneObject::FindFirst<engine::PathComponent>();
  const std::shared_ptr<const engine::VertexPath> path = creator ? creator->sharedPath() : nullptr;
  auto* ground = SceneObject::FindFirst<engine::Terrain>();
  if (!path || !ground) {
    *error = "the level scene has no road or no terrain";
    return false;
  }
  // This must come before the authoring camera is created, or that camera would be switched off
  // too. The terrain's pixel error of zero then asks for full detail.
  for (engine::Camera* c : engine::Camera::allCameras()) c->SetEnabled(false);
  if (auto* terrainRenderer = SceneObject::FindFirst<engine::TerrainRenderer>()) terrainRenderer->lodPixelError = 0.0f;
  const Vector3 size = level.size;
  const Vector3 start =
      path->GetPointAtDistance(content::levels::kCarStartDistance, engine::EndOfPathInstruction::Stop);
  const Vector3 startDir =
      path->GetDirectionAtDistance(content::levels::kCarStartDistance, engine::EndOfPathInstruction::Stop);
  // The end of the path is the fallback; an object tagged "Finish" takes precedence.
  Vector3 finish = path->GetPointAtDistance(path->length(), engine::EndOfPathInstruction::Stop);
  if (SceneObject* f = SceneObject::FindWithTag("Finish")) finish = f->transform()->position();

  SceneObject* eye = SceneObject::Create("AuthoringCamera");
  auto* camera = eye->Add<engine::Camera>();
  camera->depth = 100.0f;
  if (view == View::Top) {
    engine::RenderSettings::current().fog = false;
    camera->orthographic = true;
    // Half the longer side, so the whole terrain fits a square picture. A terrain of 300 by 500 m
    // gives 250, and x then runs from -100 to 400.
    camera->orthographicSize = std::max(size.x, size.z) * 0.5f;
    camera->nearClipPlane = 1.0f;
    // The camera hangs 200 m above the terrain's full height, so this range reaches 200 m below
    // zero.
    camera->farClipPlane = size.y + 400.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = Color{0.12f, 0.13f, 0.16f, 1.0f};
    eye->transform()->SetPositionAndRotation({size.x * 0.5f, size.y + 200.0f, size.z * 0.5f},
                                             engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    // The width is rounded to whole map cells and then turned into metres. A minimum width of 0.01
    // on a 512 map is 5.12, so 5 cells, which on 400 m of terrain is about 3.9 m.
    const float painted = std::nearbyint(level.roadSettings.roadWidthMin * static_cast<float>(level.mapsResolution));
    BuildRoadStrip(*path, painted * size.x / static_cast<float>(std::max(1, level.mapsResolution)), *ground);
  } else {
    // Dropping the slope from the heading keeps the camera 8 m back horizontally and 3.5 m above
    // the start on any gradient.
    const Vector3 flat = Vector3{startDir.x, 0.0f, startDir.z}.normalized();
    const Vector3 from = start - flat * 8.0f + Vector3{0.0f, 3.5f, 0.0f};
    // Aiming at a point 30 m further along the path turns the view into a bend; on a shorter path,
    // Stop holds the point at the end.
    const Vector3 at =
        path->GetPointAtDistance(content::levels::kCarStartDistance + 30.0f, engine::EndOfPathInstruction::Stop) +
        Vector3{0.0f, 1.0f, 0.0f};
    eye->transform()->SetPositionAndRotation(from, engine::Quaternion::LookRotation(at - from, Vector3::up()));
    camera->fieldOfView = 60.0f;
    camera->farClipPlane = 2000.0f;
  }
  // The new camera and road take their place in one frame; the picture is the next.
  engine::Runtime::Step(0.0f);

  picture->summary = std::to_string(width) + " x " + std::to_string(height) + " px";
  if (view == View::Top) {
    // The orthographic size is half the picture's height in metres; the aspect ratio turns it into
    // half the width.
    const float half = camera->orthographicSize;
    picture->minX = size.x * 0.5f - half * camera->aspect();
    picture->maxX = size.x * 0.5f + half * camera->aspect();
    picture->minZ = size.z * 0.5f - half;
    picture->maxZ = size.z * 0.5f + half;
    const std::string root = level.name.empty() ? "Track" : level.name;
    auto points = [&](const std::string& holder, float px, const Color& color) {
      for (Transform* t : Children(root, holder)) Square(OnScreen(*camera, t->position()), px, color);
    };
    for (Transform* t : Children("TuneAreas")) {
      auto* box = t->sceneObject()->Get<engine::BoxShape>();
      auto* area = t->sceneObject()->Get<PerformanceTuneArea>();
      // Red needs a tune area that is explicitly not positive; a box without that component is
      // outlined in green.
      if (box) Outline(*camera, *t, *box, area && !area->m_isPositive ? kLoseColor : kWinColor);
    }
    // Later shapes cover earlier ones, so the order from here on runs from obstacles to colliders,
    // flags and finally the markers.
    points("OuterObstacles", 5.0f, kOuterColor);
    points("MinorObstacles", 4.0f, kMinorColor);
    // One square per direct child of Props, at that child's own position, not one for each object
    // below it.
    for (Transform* group : Children(root, "Props")) Square(OnScreen(*camera, group->position()), 6.0f, kPropColor);
    for (Transform* t : Children("Coins")) Square(OnScreen(*camera, t->position()), 3.0f, kCoinColor);
    for (Transform* t : Children(root, "Colliders")) {
      auto* box = t->sceneObject()->Get<engine::BoxShape>();
      // The tag alone decides between win and lose colours. A collider without a box shape gets a
      // small square, as there is no footprint to outline.
      const bool win = t->sceneObject()->HasTag("Finish");
      if (box)
        Outline(*camera, *t, *box, win ? kWinColor : kLoseColor);
      else
        Square(OnScreen(*camera, t->position()), 3.0f, win ? kWinColor : kLoseColor);
    }
    for (Transform* t : Children(root, "Flags")) {
      // Finish flags are recognised by "Finish" in the object's name, matched with case, so
      // renaming them changes their size and colour here.
      const bool finishFlag = t->sceneObject()->name().find("Finish") != std::string::npos;
      Square(OnScreen(*camera, t->position()), finishFlag ? 5.0f : 3.0f, finishFlag ? kFinishFlagColor : kFlagColor);
    }
    // Start and finish on top of everything, white-rimmed so that they read on any ground.
    for (const auto& [where, color] : {std::pair{start, kStartMarkerColor}, std::pair{finish, kFinishMarkerColor}}) {
      const Vector2 p = OnScreen(*camera, where);
      // The 12 px square on top leaves a white rim of 2 px on each side.
      Square(p, 16.0f, Color::white());
      Square(p, 12.0f, color);
    }
    // The marker reaches 8 px from its centre, so an offset of 11 leaves a 3 px gap before the
    // text.
    Label("start", OnScreen(*camera, start) + Vector2{11.0f, -5.0f}, 14);
    Label("finish", OnScreen(*camera, finish) + Vector2{11.0f, -5.0f}, 14);

    // Scale bar, bottom left.
    const float metresPerPixel = (picture->maxX - picture->minX) / static_cast<float>(width);
    const float metres = ScaleBarMetres(picture->maxX - picture->minX);
    // With 400 m across 1024 px, a pixel is about 0.39 m and the 50 m bar is 128 px long.
    const float barPx = metres / metresPerPixel;
    const Vector2 origin{20.0f, 24.0f};
    Renderer::DrawQuad2D(Rect(origin.x - 2.0f, origin.y - 2.0f, barPx + 4.0f, 10.0f), kInk);
    // The white and grey halves let half the bar's length be read off as well, inside the 2 px ink
    // border.
    Renderer::DrawQuad2D(Rect(origin.x, origin.y, barPx * 0.5f, 6.0f), Color::white());
    Renderer::DrawQuad2D(Rect(origin.x + barPx * 0.5f, origin.y, barPx * 0.5f, 6.0f), Color{0.6f, 0.6f, 0.6f, 1.0f});
    Label(Metres(metres), {origin.x, origin.y + 14.0f}, 16);
    Label(level.name, {20.0f, static_cast<float>(height) - 32.0f}, 20);
    char mpp[64];
    std::snprintf(mpp, sizeof mpp, ", %.2f m per px, scale bar %s", metresPerPixel, Metres(metres).c_str());
    picture->summary += mpp;
  }
  // The 2D quads have to be submitted before this call to appear in the captured frame.
  Renderer::RenderFrame();
  picture->image = Renderer::CaptureScreen();
  if (!picture->image) {
    *error = "the frame could not be read back";
    return false;
  }
  return true;
}

}  // namespace crestrun_author
