#include "engine/ui/sprite_factory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "engine/core/math.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<Sprite>>& Cache() {
  static std::map<std::string, std::shared_ptr<Sprite>> c;
  return c;
}

// Signed distance (pixels, negative inside) sampled at pixel centres, turned into coverage.
using Sdf = std::function<float(float x, float y)>;

// Whether a shape is the same mirrored left to right and top to bottom about the image's centre.
// A mirrored shape's distance is worked out for one quarter of the pixels and copied to the other
// three: a pixel centre and its mirror image lie at exactly the same float distance from the
// centre, so the copies are the very values the distance would give there.
enum class Mirror { No, BothAxes };

// Coverage in [0, 1] as an alpha byte, rounded half away from zero as std::lround rounds: the
// float is exact as a double and so is adding a half to it, so the floor is lround's answer
// without a call to it for every pixel.
uint8_t AlphaByte(float coverage) {
  return static_cast<uint8_t>(static_cast<double>(coverage * 255.0f) + 0.5);  // NOLINT(bugprone-incorrect-roundings)
}

// `sdf` is any callable, so that a shape's distance is compiled into the pixel loop.
template <class F>
std::shared_ptr<Sprite> FromSdf(const std::string& key, int w, int h, const F& sdf, Mirror mirror = Mirror::No) {
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  w = std::max(1, w);
  h = std::max(1, h);
  auto tex = Texture::Create(w, h);
  tex->FillLater([w, h, sdf, mirror](std::vector<Rgba8>& px) {
    const int xs = mirror == Mirror::BothAxes ? (w + 1) / 2 : w;
    const int ys = mirror == Mirror::BothAxes ? (h + 1) / 2 : h;
    for (int y = 0; y < ys; ++y)
      for (int x = 0; x < xs; ++x) {
        const float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        const float a = math::Clamp01(0.5f - d);
        const Rgba8 c{255, 255, 255, AlphaByte(a)};
        px[static_cast<size_t>(y) * w + x] = c;
        if (mirror == Mirror::No) continue;
        const int mx = w - 1 - x, my = h - 1 - y;
        px[static_cast<size_t>(y) * w + mx] = c;
        px[static_cast<size_t>(my) * w + x] = c;
        px[static_cast<size_t>(my) * w + mx] = c;
      }
  });
  tex->SetWrapMode(TextureWrapMode::Clamp);
  tex->SetName(key);
  auto s = Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)});
  s->name = key;
  cache[key] = s;
  return s;
}

// Folds the point into one quadrant and measures from a box shrunk by r, then takes r off again,
// which rounds the corners. With hx = hy = 10, r = 2 and a point 12 right of the centre, qx = 4
// and qy = -8, so the result is 4 + 0 - 2 = 2 pixels outside.
float BoxSdf(float px, float py, float cx, float cy, float hx, float hy, float r) {
  const float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SegmentSdf(float px, float py, float ax, float ay, float bx, float by, float r) {
  const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
  // How far along the segment the nearest point lies, clamped to 0..1 so that the stroke ends in
  // round caps. The two ends must differ, since the divisor is the squared length.
  const float h = math::Clamp01((pax * bax + pay * bay) / (bax * bax + bay * bay));
  const float dx = pax - bax * h, dy = pay - bay * h;
  return std::sqrt(dx * dx + dy * dy) - r;
}

// Convex polygon (counter-clockwise points): the largest signed distance to its edges. Called
// for every pixel of an icon, so the points are never copied to the heap.
float PolySdf(float px, float py, const Vector2* pts, size_t n) {
  float d = -math::Infinity;
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = pts[i], b = pts[(i + 1) % n];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float len = std::sqrt(ex * ex + ey * ey);
    d = std::max(d, ((px - a.x) * ey - (py - a.y) * ex) / len);
  }
  return d;
}

float PolySdf(float px, float py, std::initializer_list<Vector2> pts) {
  return PolySdf(px, py, pts.begin(), pts.size());
}

}  // namespace

std::shared_ptr<Sprite> SpriteFactory::RoundedRect(int w, int h, int radius) {
  const float r = static_cast<float>(std::clamp(radius, 0, std::min(w, h) / 2));
  return FromSdf(
      "rounded " + std::to_string(w) + "x" + std::to_string(h) + " r" + std::to_string(radius), w, h,
      [=](float x, float y) { return BoxSdf(x, y, w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, r); }, Mirror::BothAxes);
}

std::shared_ptr<Sprite> SpriteFactory::Circle(int d) {
  const float r = d * 0.5f;
  return FromSdf(
      "circle " + std::to_string(d), d, d, [=](float x, float y) { return std::hypot(x - r, y - r) - r; },
      Mirror::BothAxes);
}

std::shared_ptr<Sprite> SpriteFactory::Ring(int d, int thickness) {
  const float r = d * 0.5f, t = static_cast<float>(thickness);
  return FromSdf(
      "ring " + std::to_string(d) + " " + std::to_string(thickness), d, d,
      [=](float x, float y) { return std::fabs(std::hypot(x - r, y - r) - (r - t * 0.5f)) - t * 0.5f; },
      Mirror::BothAxes);
}

std::shared_ptr<Sprite> SpriteFactory::VerticalGradient(int w, int h, const Color& bottom, const Color& top) {
  const std::string key =
      "gradient " + std::to_string(w) + "x" + std::to_string(h) + " " + bottom.ToHex() + top.ToHex();
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  w = std::max(1, w);
  h = std::max(1, h);
  auto tex = Texture::Create(w, h);
  tex->FillLater([w, h, bottom, top](std::vector<Rgba8>& px) {
    for (int y = 0; y < h; ++y) {
      const Rgba8 c = Color::Lerp(bottom, top, h > 1 ? static_cast<float>(y) / (h - 1) : 0.0f).ToRgba8();
      for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = c;
    }
  });
  tex->SetWrapMode(TextureWrapMode::Clamp);
  auto s = Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)});
  s->name = key;
  cache[key] = s;
  return s;
}

std::shared_ptr<Sprite> SpriteFactory::White() {
  // A constant distance deep inside the shape makes each pixel fully opaque.
  return FromSdf("white", 4, 4, [](float, float) { return -10.0f; });
}

std::shared_ptr<Sprite> SpriteFactory::MakeIcon(Icon icon, int size) {
  const float s = static_cast<float>(size);
  const float line = std::max(1.0f, s * 0.07f);  // stroke half-width, pixels
  Sdf f;
  switch (icon) {
    case Icon::Check:
      f = [=](float x, float y) {
        return std::min(SegmentSdf(x, y, s * 0.2f, s * 0.5f, s * 0.42f, s * 0.28f, line),
                        SegmentSdf(x, y, s * 0.42f, s * 0.28f, s * 0.8f, s * 0.72f, line));
      };
      break;
    case Icon::Cross:
      f = [=](float x, float y) {
        return std::min(SegmentSdf(x, y, s * 0.25f, s * 0.25f, s * 0.75f, s * 0.75f, line),
                        SegmentSdf(x, y, s * 0.25f, s * 0.75f, s * 0.75f, s * 0.25f, line));
      };
      break;
    case Icon::ArrowLeft:
      f = [=](float x, float y) {
        return PolySdf(x, y, {{s * 0.7f, s * 0.15f}, {s * 0.7f, s * 0.85f}, {s * 0.25f, s * 0.5f}});
      };
      break;
    case Icon::ArrowRight:
    case Icon::Play:
      f = [=](float x, float y) {
        return PolySdf(x, y, {{s * 0.3f, s * 0.15f}, {s * 0.75f, s * 0.5f}, {s * 0.3f, s * 0.85f}});
      };
      break;
    case Icon::Pause:
      f = [=](float x, float y) {
        return std::min(BoxSdf(x, y, s * 0.35f, s * 0.5f, s * 0.09f, s * 0.32f, 0),
                        BoxSdf(x, y, s * 0.65f, s * 0.5f, s * 0.09f, s * 0.32f, 0));
      };
      break;
    case Icon::Star: {
      // A five-pointed star as the union of five thin quadrilaterals from the centre, their
      // corners worked out once rather than for every pixel.
      std::array<std::array<Vector2, 4>, 5> arms;
      for (int k = 0; k < 5; ++k) {
        const float a = math::PI * 0.5f + k * 2.0f * math::PI / 5.0f;
        const float l = a - math::PI / 5.0f, rr = a + math::PI / 5.0f;
        const float ro = s * 0.45f, ri = s * 0.18f;
        arms[static_cast<size_t>(k)] = {{{s * 0.5f + ri * std::cos(l), s * 0.5f + ri * std::sin(l)},
                                         {s * 0.5f + ro * std::cos(a), s * 0.5f + ro * std::sin(a)},
                                         {s * 0.5f + ri * std::cos(rr), s * 0.5f + ri * std::sin(rr)},
                                         {s * 0.5f, s * 0.5f}}};
      }
      f = [arms](float x, float y) {
        float d = math::Infinity;
        for (const auto& arm : arms) d = std::min(d, PolySdf(x, y, arm.data(), arm.size()));
        return d;
      };
    } break;
    case Icon::Coin:
      f = [=](float x, float y) {
        const float d = std::hypot(x - s * 0.5f, y - s * 0.5f);
        // A disc with an engraved inner ring.
        return std::max(d - s * 0.45f, -(std::fabs(d - s * 0.32f) - line * 0.5f));
      };
      break;
    case Icon::Speaker:
    case Icon::SpeakerOff:
      f = [=](float x, float y) {
        float d = std::min(
            BoxSdf(x, y, s * 0.22f, s * 0.5f, s * 0.08f, s * 0.12f, 0),
            PolySdf(x, y,
                    {{s * 0.28f, s * 0.38f}, {s * 0.5f, s * 0.18f}, {s * 0.5f, s * 0.82f}, {s * 0.28f, s * 0.62f}}));
        if (icon == Icon::Speaker) {
          const float r = std::hypot(x - s * 0.5f, y - s * 0.5f);
          const float wave = std::max(std::fabs(r - s * 0.25f) - line * 0.6f, s * 0.56f - x);
          d = std::min(d, std::max(wave, std::fabs(y - s * 0.5f) - s * 0.2f));
        } else {
          d = std::min(d, std::min(SegmentSdf(x, y, s * 0.6f, s * 0.38f, s * 0.82f, s * 0.62f, line * 0.8f),
                                   SegmentSdf(x, y, s * 0.6f, s * 0.62f, s * 0.82f, s * 0.38f, line * 0.8f)));
        }
        return d;
      };
      break;
    case Icon::Vibrate:
      f = [=](float x, float y) {
        const float body = std::max(BoxSdf(x, y, s * 0.5f, s * 0.5f, s * 0.17f, s * 0.3f, s * 0.04f),
                                    -BoxSdf(x, y, s * 0.5f, s * 0.5f, s * 0.11f, s * 0.22f, 0));
        const float lines = std::min(SegmentSdf(x, y, s * 0.2f, s * 0.38f, s * 0.2f, s * 0.62f, line * 0.6f),
                                     SegmentSdf(x, y, s * 0.8f, s * 0.38f, s * 0.8f, s * 0.62f, line * 0.6f));
        return std::min(body, lines);
      };
      break;
    case Icon::Gear:
      f = [=](float x, float y) {
        const float dx = x - s * 0.5f, dy = y - s * 0.5f;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        const float teeth = s * 0.36f + s * 0.07f * (std::cos(a * 8.0f) > 0 ? 1.0f : 0.0f);
        return std::max(r - teeth, -(r - s * 0.14f));
      };
      break;
    case Icon::SteeringWheel:
      f = [=](float x, float y) {
        // A rim, a hub and three spokes (left, right, down).
        const float r = std::hypot(x - s * 0.5f, y - s * 0.5f);
        float d = std::min(std::fabs(r - s * 0.38f) - line, r - s * 0.1f);
        d = std::min(d, SegmentSdf(x, y, s * 0.12f, s * 0.52f, s * 0.88f, s * 0.52f, line * 0.8f));
        d = std::min(d, SegmentSdf(x, y, s * 0.5f, s * 0.5f, s * 0.5f, s * 0.12f, line * 0.8f));
        return d;
      };
      break;
    case Icon::Retry:
      f = [=](float x, float y) {
        // Three quarters of a ring, open at the top right, with an arrow head at its top end.
        const float dx = x - s * 0.5f, dy = y - s * 0.5f;
        const float arc = (dx > 0 && dy > 0) ? math::Infinity : std::fabs(std::hypot(dx, dy) - s * 0.3f) - line;
        return std::min(arc, PolySdf(x, y, {{s * 0.46f, s * 0.95f}, {s * 0.46f, s * 0.65f}, {s * 0.68f, s * 0.8f}}));
      };
      break;
  }
  return FromSdf("icon " + std::to_string(static_cast<int>(icon)) + " " + std::to_string(size), size, size, f);
}

// Drops only the cache's references: sprites held elsewhere live on, and the next request draws a
// new one.
void SpriteFactory::ClearCache() { Cache().clear(); }

}  // namespace engine
