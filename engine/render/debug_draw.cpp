/*
 * Collects coloured line segments in one shared list and hands them to the renderer as a single
 * batch of lines. Rays, spheres and cubes all reduce to DrawLine, whose first call installs the
 * geometry source and the hooks. A hook that runs after rendering drops expired lines.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/render/immediate.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/time.h"

namespace engine {
namespace {
std::vector<DebugDraw::Line>& Lines() {
  static std::vector<DebugDraw::Line> lines;
  return lines;
}

class DebugSource final : public ImmediateSource {
 public:
  void AppendGeometry(const Camera&, CameraPass& pass, RenderStats&) override {
    ImmediateBatch batch;
    batch.lines = true;
    for (const DebugDraw::Line& l : Lines()) {
      batch.vertices.push_back({l.from, {}, l.color});
      batch.vertices.push_back({l.to, {}, l.color});
    }
    pass.immediate.push_back(std::move(batch));
  }
  bool drawsNow() const override { return DebugDraw::visible() && !Lines().empty(); }
  // Cameras whose culling mask leaves out layer 0 do not draw these lines.
  int layerOfSource() const override { return 0; }
};

void EnsureSource() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Constructing the source registers it through its base class; being static, it stays registered
  // from then on.
  static DebugSource source;
  Renderer::EnsureHooks();
  // After the frame is drawn, one-frame shapes go and timed ones that ran out follow.
  Runtime::AddHook(
      FramePhase::Render,
      [] {
        // The hook order one above the renderer's matters: run earlier, one-frame lines would
        // vanish undrawn. Their expiry of -1 lies below any game time from 0 up. A line drawn at
        // time 2 for 0.5 seconds expires at 2.5 and goes at the first purge after that.
        auto& v = Lines();
        v.erase(std::remove_if(v.begin(), v.end(), [](const DebugDraw::Line& l) { return l.expires < Time::time; }),
                v.end());
      },
      Renderer::kRenderHookOrder + 1);
  Runtime::AddResetHook([](bool before) {
    if (!before) Lines().clear();
  });
}
}  // namespace

void DebugDraw::DrawLine(const Vector3& from, const Vector3& to, const Color& color, float duration) {
  EnsureSource();
  Lines().push_back({from, to, color, duration > 0 ? Time::time + duration : -1.0f});
}

void DebugDraw::DrawRay(const Vector3& origin, const Vector3& direction, const Color& color, float duration) {
  DrawLine(origin, origin + direction, color, duration);
}

void DebugDraw::DrawWireSphere(const Vector3& c, float r, const Color& color, float duration, int segments) {
  // Fewer than three segments enclose no area, and zero would divide by zero below.
  segments = std::max(3, segments);
  for (int axis = 0; axis < 3; ++axis)
    for (int i = 0; i < segments; ++i) {
      auto at = [&](int k) {
        float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
        float s = std::sin(a) * r, q = std::cos(a) * r;
        return axis == 0 ? c + Vector3{0, s, q} : axis == 1 ? c + Vector3{s, 0, q} : c + Vector3{s, q, 0};
      };
      // At i = segments - 1 the second point is a full turn, which closes the circle.
      DrawLine(at(i), at(i + 1), color, duration);
    }
}

void DebugDraw::DrawWireCube(const Vector3& c, const Vector3& size, const Color& color, float duration) {
  Vector3 h = size * 0.5f;
  // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is +x, -y, +z.
  auto corner = [&](int i) { return c + Vector3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z}; };
  // Joins corners that differ in one bit, and only from the clear bit to the set one, so each of
  // the 12 edges is drawn once.
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) DrawLine(corner(i), corner(i | bit), color, duration);
}

bool DebugDraw::visible() { return !App::isPlaying || showInGame; }
const std::vector<DebugDraw::Line>& DebugDraw::lines() { return Lines(); }
void DebugDraw::Clear() { Lines().clear(); }

}  // namespace engine
