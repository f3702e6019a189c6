#include "game/content/levels/road_surface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/path/vertex_path.h"
#include "engine/render/texture.h"

namespace content::levels {

namespace {
constexpr float kTau = 6.28318531f;
constexpr float kKerbPeriod = 6.0f;   // metres of one red and one white kerb block
constexpr float kDashPeriod = 10.0f;  // metres of one centre dash and its gap
constexpr float kReach = 2.0f;        // half-widths: where the field saturates

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Per texel: the distance in half-widths to the nearest stretch of road (red), and the kerb (green)
// and centre-dash (blue) phases of how far along the road that stretch is.
void PaintRoadField(const std::vector<engine::Vector3>& pts, const std::vector<float>& cum,
                    const std::vector<float>& scales, engine::Vector2 origin, engine::Vector2 size, float halfWidth,
                    int resolution, std::vector<engine::Rgba8>& px) {
  const size_t n = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
  std::vector<float> best(n, kReach);
  std::vector<float> along(n, 0.0f);
  if (size.x > 0 && size.y > 0 && halfWidth > 0 && pts.size() >= 2) {
    const float cellX = size.x / static_cast<float>(resolution), cellZ = size.y / static_cast<float>(resolution);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const float ax = pts[i].x, az = pts[i].z, bx = pts[i + 1].x, bz = pts[i + 1].z;
      const float s0 = i < cum.size() ? cum[i] : 0.0f;
      const float w0 = halfWidth * (i < scales.size() ? std::max(scales[i], 0.05f) : 1.0f);
      const float w1 = halfWidth * (i + 1 < scales.size() ? std::max(scales[i + 1], 0.05f) : 1.0f);
      const float reach = kReach * std::max(w0, w1);
      const int c0 = std::max(0, static_cast<int>(std::floor((std::min(ax, bx) - reach - origin.x) / cellX)));
      const int c1 =
          std::min(resolution - 1, static_cast<int>(std::ceil((std::max(ax, bx) + reach - origin.x) / cellX)));
      const int r0 = std::max(0, static_cast<int>(std::floor((std::min(az, bz) - reach - origin.y) / cellZ)));
      const int r1 =
          std::min(resolution - 1, static_cast<int>(std::ceil((std::max(az, bz) + reach - origin.y) / cellZ)));
      const float dx = bx - ax, dz = bz - az;
      const float len2 = dx * dx + dz * dz;
      const float len = std::sqrt(len2);
      for (int r = r0; r <= r1; ++r) {
        const float z = origin.y + (static_cast<float>(r) + 0.5f) * cellZ;
        for (int c = c0; c <= c1; ++c) {
          const float x = origin.x + (static_cast<float>(c) + 0.5f) * cellX;
          const float t = len2 > 0 ? std::clamp(((x - ax) * dx + (z - az) * dz) / len2, 0.0f, 1.0f) : 0.0f;
          const float px = ax + dx * t - x, pz = az + dz * t - z;
          const float w = w0 + (w1 - w0) * t;
          const float d = std::sqrt(px * px + pz * pz) / w;
          const size_t k = static_cast<size_t>(r) * static_cast<size_t>(resolution) + static_cast<size_t>(c);
          if (d < best[k]) {
            best[k] = d;
            along[k] = s0 + len * t;
          }
        }
      }
    }
  }
  for (size_t k = 0; k < n; ++k) {
    const float s = along[k];
    px[k] = engine::Rgba8{Byte(best[k] / kReach), Byte(0.5f + 0.5f * std::cos(kTau * s / kKerbPeriod)),
                          Byte(0.5f + 0.5f * std::sin(kTau * s / kDashPeriod)), 255};
  }
}
}  // namespace

RoadSurface BuildRoadSurface(const engine::VertexPath& path, engine::Vector2 origin, engine::Vector2 size,
                             float halfWidth, int resolution) {
  resolution = std::clamp(resolution, 2, 4096);
  RoadSurface out;
  out.origin = origin;
  out.size = size;
  // Painted when first drawn or read, and again whenever the device has let the CPU copy go: a
  // run that draws nothing never pays for it.
  auto tex = std::make_shared<engine::Texture>(resolution, resolution);
  tex->FillLater([pts = path.localPoints(), cum = path.cumulativeLengthAtEachVertex(), scales = path.scales(), origin,
                  size, halfWidth, resolution](std::vector<engine::Rgba8>& px) {
    PaintRoadField(pts, cum, scales, origin, size, halfWidth, resolution, px);
  });
  tex->SetWrapMode(engine::TextureWrapMode::Clamp);
  tex->SetName("RoadSurface");
  out.field = tex;
  return out;
}

}  // namespace content::levels
