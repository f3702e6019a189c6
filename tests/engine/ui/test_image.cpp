/*
 * Checks the vertex lists an Image builds for its filled, simple and sliced modes, and the pixels
 * of generated sprites. The ImageFill tests change fields on one 100 x 100 image, ask it for a
 * mesh and judge that mesh by area and by which points it contains, so nothing has to be drawn.
 * Fields set in one pass of a loop stay set for the next, so each case writes the ones it depends
 * on. The SpriteFactory tests need no scene and read the textures directly.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/ui/image.h"
#include "engine/ui/sprite_factory.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class ImageFill : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    image = MakeImage("img", MakeCanvas()->transform(), 0, 0, 100, 100);
    // With the pivot in the middle, local (0, 0) is the point radial fills turn about, so the
    // probe points below read as offsets from the centre.
    image->rectTransform()->pivot = {0.5f, 0.5f};  // local rect -50..50
    image->type = ImageType::Filled;
  }
  // Builds a new mesh from the image's fields as they are now. Call it after the settings of a
  // case are in place; a mesh kept from earlier does not follow later changes.
  std::vector<UIVertex> Mesh() const {
    std::vector<UIVertex> m;
    image->PopulateMesh(m);
    return m;
  }
  Image* image = nullptr;
};

// Each probe tests one side of the sweep's end. For 0.3 clockwise from the top the end is at 108
// degrees: (45, -10) lies at about 102.5 and is filled, (45, -25) at about 119 and is not. For
// 0.99 the end is at 356.4 degrees, and (-2, 45) lies at about 357.5, inside the gap.
TEST_F(ImageFill, RadialFillCoversTheSweptSector) {
  struct Case {
    float amount;
    Origin360 origin;
    bool clockwise;
    Vector2 probe;  // local point, centre = origin
    bool filled;
  } cases[] = {
      // From the top, clockwise: a quarter is the top-right quadrant.
      {0.25f, Origin360::Top, true, {20, 40}, true},
      {0.25f, Origin360::Top, true, {-20, 40}, false},
      {0.25f, Origin360::Top, true, {40, -5}, false},
      {0.25f, Origin360::Top, false, {-20, 40}, true},
      // 0.3 from the top clockwise ends 108 degrees round: just below the right-hand middle.
      {0.3f, Origin360::Top, true, {45, -10}, true},
      {0.3f, Origin360::Top, true, {45, -25}, false},
      // From the bottom, half way clockwise: the left half.
      {0.5f, Origin360::Bottom, true, {-30, 30}, true},
      {0.5f, Origin360::Bottom, true, {30, -30}, false},
      {0.5f, Origin360::Left, true, {10, 30}, true},
      {0.5f, Origin360::Right, false, {10, 30}, true},
      {0.5f, Origin360::Right, true, {10, 30}, false},
      {0.99f, Origin360::Top, true, {-2, 45}, false},  // the last sliver is still open
      {0.99f, Origin360::Top, true, {-45, 45}, true},
  };
  for (const Case& c : cases) {
    image->fillMethod = FillMethod::Radial360;
    // The origin is stored as a plain int because its meaning depends on the fill method:
    // Origin360 here, OriginHorizontal or OriginVertical for the linear fills.
    image->fillOrigin = static_cast<int>(c.origin);
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    EXPECT_EQ(uimesh::Contains(Mesh(), c.probe), c.filled)
        << c.amount << " origin " << static_cast<int>(c.origin) << (c.clockwise ? " cw" : " ccw") << " at " << c.probe.x
        << "," << c.probe.y;
  }
}

TEST_F(ImageFill, RadialFillAreaAndBounds) {
  image->fillMethod = FillMethod::Radial360;
  image->fillOrigin = static_cast<int>(Origin360::Top);
  struct Case {
    float amount, area;
  } cases[] = {{0.0f, 0}, {0.125f, 1250}, {0.25f, 2500}, {0.5f, 5000}, {0.75f, 7500}, {1.0f, 10000}};
  for (const Case& c : cases) {
    image->SetFillAmount(c.amount);
    const auto m = Mesh();
    EXPECT_NEAR(uimesh::Area(m), c.area, 0.5f) << c.amount;  // octants of a square are exact
    // The outer vertices must lie on the rect's sides, not beyond them. An amount of 0 yields no
    // vertices to visit.
    for (const UIVertex& v : m) {
      ASSERT_LE(std::fabs(v.position.x), 50.0f + 1e-3f);
      ASSERT_LE(std::fabs(v.position.y), 50.0f + 1e-3f);
      // uv follows position across the whole rect
      EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-5f);
    }
  }
  // A sector of a wide rect: 0.25 from the top is still the top-right quadrant.
  image->rectTransform()->sizeDelta = {200, 50};
  // The quadrant is now 100 x 25, which is 2500 again, although the rect's corners no longer lie
  // at 45 degrees.
  image->SetFillAmount(0.25f);
  EXPECT_NEAR(uimesh::Area(Mesh()), 2500, 0.5f);
}

TEST_F(ImageFill, FillAmountIsClamped) {
  image->SetFillAmount(1.7f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(-3);
  EXPECT_EQ(image->fillAmount(), 0.0f);
  // A fill of 0 gives no vertices at all, not triangles of zero area.
  EXPECT_TRUE(Mesh().empty());
}

// 0.4 of 100 is a strip 40 wide, so Left covers x from -50 to -10: -45 is inside and -5 outside.
// The strip's area is 40 x 100 = 4000 whichever side it starts from.
TEST_F(ImageFill, LinearFillsCropFromTheirOrigin) {
  auto sprite = SpriteFactory::White();
  image->sprite = sprite;
  struct Case {
    FillMethod method;
    int origin;
    Vector2 inside, outside;
  } cases[] = {
      {FillMethod::Horizontal, static_cast<int>(OriginHorizontal::Left), {-45, 0}, {-5, 0}},
      {FillMethod::Horizontal, static_cast<int>(OriginHorizontal::Right), {45, 0}, {5, 0}},
      {FillMethod::Vertical, static_cast<int>(OriginVertical::Bottom), {0, -45}, {0, -5}},
      {FillMethod::Vertical, static_cast<int>(OriginVertical::Top), {0, 45}, {0, 5}},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(0.4f);
    const auto m = Mesh();
    EXPECT_TRUE(uimesh::Contains(m, c.inside));
    EXPECT_FALSE(uimesh::Contains(m, c.outside));
    EXPECT_NEAR(uimesh::Area(m), 4000, 1e-2f);
  }
}

TEST_F(ImageFill, SimpleSlicedAndAspectPreservingImages) {
  image->type = ImageType::Simple;
  EXPECT_NEAR(uimesh::Area(Mesh()), 10000, 1e-2f);

  // The 40 x 20 sprite is limited by the square's width, so it is drawn 100 wide and 50 high.
  image->sprite = SpriteFactory::RoundedRect(40, 20, 8);
  image->preserveAspect = true;
  EXPECT_NEAR(uimesh::Area(Mesh()), 100 * 50, 1e-2f) << "a 2:1 sprite in a square";
  image->preserveAspect = false;

  image->type = ImageType::Sliced;
  // The loop variable is a reference so that the borders on the image itself are written, not
  // copies.
  for (float& b : image->sliceBorder) b = 8;
  const auto m = Mesh();
  // Nine patches of two triangles, with three vertices written out for each triangle: 54.
  EXPECT_EQ(m.size(), 9u * 6u);
  // The corner pieces keep the sprite's 8 px borders while the middle stretches.
  EXPECT_TRUE(uimesh::Contains(m, {-49, -49}));
  bool hasCornerEdge = false;
  // The left border ends at x = -50 + 8 = -42 and must carry u = 8 / 40 = 0.2. Plain stretching
  // would give u = 0.08 there.
  for (const UIVertex& v : m)
    if (std::fabs(v.position.x - (-42)) < 1e-4f && std::fabs(v.uv.x - 8.0f / 40.0f) < 1e-5f) hasCornerEdge = true;
  EXPECT_TRUE(hasCornerEdge);
}

TEST(SpriteFactory, ShapesHaveSoftEdgesAndAreCached) {
  auto c = SpriteFactory::Circle(32);
  EXPECT_EQ(c, SpriteFactory::Circle(32));
  const Texture& t = *c->texture;
  EXPECT_EQ(t.GetPixel32(16, 16).a, 255);
  EXPECT_EQ(t.GetPixel32(0, 0).a, 0);
  int partial = 0;
  for (const Rgba8& p : t.pixelsRgba8())
    if (p.a > 0 && p.a < 255) ++partial;
  EXPECT_GT(partial, 20) << "anti-aliased rim";
  auto ring = SpriteFactory::Ring(64, 8);
  EXPECT_EQ(ring->texture->GetPixel32(32, 32).a, 0) << "a ring is hollow";
  // The band runs from radius 24 to 32, and this pixel's centre is about 28.5 from the middle,
  // well clear of both soft edges.
  EXPECT_EQ(ring->texture->GetPixel32(32, 60).a, 255);
  auto g = SpriteFactory::VerticalGradient(4, 16, Color::black(), Color::white());
  EXPECT_LT(g->texture->GetPixel32(1, 0).r, g->texture->GetPixel32(1, 15).r);
  // Walks the enum by number, so it relies on values without gaps from 0 and on Gear being the
  // last; an icon added after Gear would not be visited.
  for (int i = 0; i <= static_cast<int>(Icon::Gear); ++i) {
    auto icon = SpriteFactory::MakeIcon(static_cast<Icon>(i), 48);
    int ink = 0;
    for (const Rgba8& p : icon->texture->pixelsRgba8()) ink += p.a > 128;
    EXPECT_GT(ink, 30) << "icon " << i;
    EXPECT_LT(ink, 48 * 48 * 3 / 4) << "icon " << i;
  }
}

// Every pixel of a shape, at odd and even sizes, is covered by how far its centre lies inside
// the outline: solid half a pixel inside, clear half a pixel outside, soft only on the rim.
TEST(SpriteFactory, ShapesCoverEveryPixelByItsDistanceFromTheOutline) {
  struct Case {
    const char* name;
    std::shared_ptr<Sprite> sprite;
    std::function<float(float x, float y)> inside;  // signed distance inside the outline, pixels
  };
  // Returns the distance function for one rounded rect. dx and dy measure how far the point lies
  // beyond the inner rect left after shrinking by r. For 41 x 20 with r = 8, the first pixel
  // centre (0.5, 0.5) gives dx = dy = 7.5, so 8 - 10.6 = -2.6: outside, and the pixel must be
  // clear.
  const auto rounded = [](float w, float h, float r) {
    // Captures by value because w, h and r are gone by the time the returned function is called.
    return [=](float x, float y) {
      const float dx = std::max(std::fabs(x - w / 2) - (w / 2 - r), 0.0f),
                  dy = std::max(std::fabs(y - h / 2) - (h / 2 - r), 0.0f);
      if (dx > 0 || dy > 0) return r - std::hypot(dx, dy);  // beside or beyond a corner's circle
      return std::min(w / 2 - std::fabs(x - w / 2), h / 2 - std::fabs(y - h / 2));
    };
  };
  // The ring of size 40 and width 6 spans radii 14 to 20, so its distance is 3 minus the offset
  // from the middle radius 17.
  const Case cases[] = {
      {"rounded 41x20 r8", SpriteFactory::RoundedRect(41, 20, 8), rounded(41, 20, 8)},
      {"rounded 30x31 r15", SpriteFactory::RoundedRect(30, 31, 15), rounded(30, 31, 15)},
      {"rounded 17x9 r0", SpriteFactory::RoundedRect(17, 9, 0), rounded(17, 9, 0)},
      {"circle 33", SpriteFactory::Circle(33),
       [](float x, float y) { return 16.5f - std::hypot(x - 16.5f, y - 16.5f); }},
      {"ring 40 6", SpriteFactory::Ring(40, 6),
       [](float x, float y) { return 3.0f - std::fabs(std::hypot(x - 20.0f, y - 20.0f) - 17.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Texture& t = *c.sprite->texture;
    int wrong = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const float d = c.inside(x + 0.5f, y + 0.5f);
        const int a = t.GetPixel32(x, y).a;
        // Distances between 0.49 and 0.51 are not judged, since rounding may tip them either way.
        // The square-cornered 17 x 9 rect needs this: its edge pixels have centres exactly 0.5
        // inside.
        if ((d >= 0.51f && a != 255) || (d <= -0.51f && a != 0) || (std::fabs(d) < 0.49f && (a == 0 || a == 255)))
          ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
