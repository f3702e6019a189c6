/*
 * Checks the triangles an Image generates for filled, simple and sliced drawing, and the pixels of
 * sprites made in code. The fixture puts one 100 x 100 image on a canvas; a test changes its
 * settings and then calls Mesh(), which regenerates the vertices from whatever is set at that
 * moment. Fills are judged by geometry, through point containment and total area, so the way a
 * shape is cut into triangles may change without breaking them. The sprite test at the end uses no
 * canvas and reads the textures directly.
 */
#include <cmath>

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
    // Mesh positions are relative to the pivot, so centring it lets the probe points be written as
    // offsets from the middle of the image.
    image->rectTransform()->pivot = {0.5f, 0.5f};  // local rect -50..50
    image->type = ImageType::Filled;
  }
  // Starts from an empty vector on every call, so vertices from an earlier setting cannot satisfy
  // a later check.
  std::vector<UIVertex> Mesh() const {
    std::vector<UIVertex> m;
    image->PopulateMesh(m);
    return m;
  }
  Image* image = nullptr;
};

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
    image->fillOrigin = static_cast<int>(c.origin);
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    EXPECT_EQ(uimesh::Contains(Mesh(), c.probe), c.filled)
        << c.amount << " origin " << static_cast<int>(c.origin) << (c.clockwise ? " cw" : " ccw") << " at "
        << c.probe.x << "," << c.probe.y;
  }
}

// An eighth of a turn from the top ends at the corner (50, 50), giving a triangle of 50 x 50 / 2 =
// 1250; the other amounts are multiples of that.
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
    // The sector has to be cut off at the rectangle's edges; a vertex placed on a circle through
    // the corners would land outside them.
    for (const UIVertex& v : m) {
      ASSERT_LE(std::fabs(v.position.x), 50.0f + 1e-3f);
      ASSERT_LE(std::fabs(v.position.y), 50.0f + 1e-3f);
      // uv follows position across the whole rect
      EXPECT_NEAR(v.uv.x, (v.position.x + 50) / 100, 1e-5f);
    }
  }
  // A sector of a wide rect: 0.25 from the top is still the top-right quadrant.
  image->rectTransform()->sizeDelta = {200, 50};
  // The quadrant is now 100 x 25, which is 2500 again although the shape differs.
  image->SetFillAmount(0.25f);
  EXPECT_NEAR(uimesh::Area(Mesh()), 2500, 0.5f);
}

TEST_F(ImageFill, FillAmountIsClamped) {
  image->SetFillAmount(1.7f);
  EXPECT_EQ(image->fillAmount(), 1.0f);
  image->SetFillAmount(-3);
  EXPECT_EQ(image->fillAmount(), 0.0f);
  // An amount of zero must give no vertices at all, not a set of triangles with zero area.
  EXPECT_TRUE(Mesh().empty());
}

// An amount of 0.4 leaves a strip 40 units deep at the origin side. From the left it covers x from
// -50 to -10, so -45 is inside and -5 is not, and its area is 40 x 100 = 4000.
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

  image->sprite = SpriteFactory::RoundedRect(40, 20, 8);
  image->preserveAspect = true;
  EXPECT_NEAR(uimesh::Area(Mesh()), 100 * 50, 1e-2f) << "a 2:1 sprite in a square";
  image->preserveAspect = false;

  image->type = ImageType::Sliced;
  // The border is set by hand on all four sides and matches the corner radius of 8 given to the
  // sprite.
  for (float& b : image->sliceBorder) b = 8;
  const auto m = Mesh();
  // Three columns by three rows make nine quads, each drawn as two separate triangles of three
  // vertices.
  EXPECT_EQ(m.size(), 9u * 6u);
  // The corner pieces keep the sprite's 8 px borders while the middle stretches.
  EXPECT_TRUE(uimesh::Contains(m, {-49, -49}));
  // Looks for a vertex 8 units in from the left edge (-50 + 8 = -42) whose u is 8 / 40 = 0.2.
  // Plain stretching would put u at 0.08 there, so both conditions on one vertex show that the
  // border kept its size.
  bool hasCornerEdge = false;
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
  // This pixel is 28 from the centre, the middle of an 8 pixel band that ends at radius 32.
  EXPECT_EQ(ring->texture->GetPixel32(32, 60).a, 255);
  auto g = SpriteFactory::VerticalGradient(4, 16, Color::black(), Color::white());
  EXPECT_LT(g->texture->GetPixel32(1, 0).r, g->texture->GetPixel32(1, 15).r);
  // Relies on the icon values running without gaps from 0 to Gear. An icon added after Gear is not
  // covered until this bound moves.
  for (int i = 0; i <= static_cast<int>(Icon::Gear); ++i) {
    auto icon = SpriteFactory::MakeIcon(static_cast<Icon>(i), 48);
    int ink = 0;
    // The comparison adds 0 or 1, so this counts pixels that are more than about half opaque. The
    // limits reject both a blank icon and a nearly solid one: 48 x 48 x 3 / 4 = 1728 of 2304
    // pixels.
    for (const Rgba8& p : icon->texture->pixelsRgba8()) ink += p.a > 128;
    EXPECT_GT(ink, 30) << "icon " << i;
    EXPECT_LT(ink, 48 * 48 * 3 / 4) << "icon " << i;
  }
}

}  // namespace
