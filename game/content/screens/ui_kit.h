#pragma once
// Builders shared by the screen layouts: rounded panels, labels, buttons and icons placed by
// anchor and offset in canvas units of the 1440 x 2960 reference layout, the palette, and small
// helper components (alpha following, pointer relays, looping pulses).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/vector2.h"
#include "engine/render/animation.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/sprite_factory.h"
#include "engine/ui/text.h"
#include "game/screens/color_upgrade_progress.h"

namespace engine {
class Button;
class SceneObject;
class Graphic;
class Image;
class Transform;
}  // namespace engine

namespace content::screens {

// Canvas units of the reference layout (a portrait phone).
inline constexpr float kRefWidth = 1440.0f;
inline constexpr float kRefHeight = 2960.0f;

namespace palette {
inline const engine::Color kNight = engine::Color::FromBytes(20, 26, 51);
inline const engine::Color kCard = engine::Color::FromBytes(31, 42, 77);
inline const engine::Color kCardLight = engine::Color::FromBytes(48, 63, 110);
inline const engine::Color kAccent = engine::Color::FromBytes(255, 138, 31);
inline const engine::Color kGreen = engine::Color::FromBytes(47, 203, 113);
inline const engine::Color kGold = engine::Color::FromBytes(255, 201, 40);
inline const engine::Color kRed = engine::Color::FromBytes(255, 77, 94);
inline const engine::Color kMuted = engine::Color::FromBytes(154, 166, 200);
inline const engine::Color kWhite = engine::Color::white();
inline const engine::Color kDim = engine::Color{0.03f, 0.04f, 0.09f, 0.72f};
inline const engine::Color kClear = engine::Color{1, 1, 1, 0};
}  // namespace palette

// The colour bands of a car's tier progress, shared by the menu's pips and the shop's gauges.
inline const std::vector<ColorUpgradeProgress> kTierBands = {
    {0.0f, palette::kAccent}, {0.5f, palette::kGold}, {0.9f, palette::kGreen}};

// Anchors of a node: one point (min = max) or a stretch.
struct Anchor {
  engine::Vector2 min{0.5f, 0.5f};
  engine::Vector2 max{0.5f, 0.5f};
  static Anchor At(float x, float y) { return {{x, y}, {x, y}}; }
  static Anchor Stretch() { return {{0, 0}, {1, 1}}; }
};

engine::SceneObject* Node(const std::string& name, engine::Transform* parent, Anchor anchor, engine::Vector2 pos,
                          engine::Vector2 size, engine::Vector2 pivot = {0.5f, 0.5f});
// A rounded panel (radius in canvas units; 0 = square).
engine::Image* Box(const std::string& name, engine::Transform* parent, Anchor anchor, engine::Vector2 pos,
                   engine::Vector2 size, const engine::Color& color, int radius = 40);
engine::Text* Label(const std::string& name, engine::Transform* parent, Anchor anchor, engine::Vector2 pos,
                    engine::Vector2 size, const std::string& text, int fontSize,
                    const engine::Color& color = palette::kWhite,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = true);
engine::Image* IconImage(const std::string& name, engine::Transform* parent, Anchor anchor, engine::Vector2 pos,
                         float size, engine::Icon icon, const engine::Color& color);
// Gives a node a placement of its own on a landscape screen; the placement it was built with
// stays its portrait one. `size` {-1, -1} keeps the node's size; `scale` shrinks it with its
// contents (a caption on a short screen).
void Landscape(engine::SceneObject* node, Anchor anchor, engine::Vector2 pos, engine::Vector2 size = {-1, -1},
               float scale = 1.0f);
void Landscape(const engine::Component* node, Anchor anchor, engine::Vector2 pos, engine::Vector2 size = {-1, -1},
               float scale = 1.0f);
// How far a pressed button shrinks (its caption with it).
inline constexpr float kPressedScale = 0.93f;
// A rounded button with a centred caption; `onClick` may be empty.
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, Anchor anchor, engine::Vector2 pos,
                           engine::Vector2 size, const engine::Color& color, const std::string& caption, int fontSize,
                           std::function<void()> onClick = {});
// A callback for a control that calls `fn` (with `arg`) on the object behind `ref` while that
// object lives, and does nothing once it is destroyed.
template <class T, class C>
auto Call(engine::Ref<T> ref, void (C::*fn)()) {
  return [ref, fn] {
    if (T* target = ref.get()) (target->*fn)();
  };
}
template <class T, class C, class A>
auto Call(engine::Ref<T> ref, void (C::*fn)(A), std::type_identity_t<A> arg) {
  return [ref, fn, arg] {
    if (T* target = ref.get()) (target->*fn)(arg);
  };
}

// A full-screen root for a screen, and the column every screen lays its controls in: on a
// portrait screen full height and reference width, centred; on a landscape one the whole screen,
// where each screen places its controls for the wide shape.
engine::SceneObject* BuildScreenRoot(const std::string& name, engine::Transform* parent);
engine::Transform* ScreenColumn(engine::SceneObject* root);

// The wallet in the top right corner of a screen's column: a pill with a coin and the amount.
struct WalletPill {
  engine::Image* coin = nullptr;
  engine::Text* money = nullptr;
};
WalletPill MakeWalletPill(engine::Transform* column);

// Copies the alpha of a graphic onto the graphics of this object (a banner's caption fading
// with the banner).
class AlphaFollower : public engine::Script {
 public:
  engine::Ref<engine::Graphic> source;
  void OnLateFrame() override;
};

// Runs a callback when a press lands on this object's graphic (a play area).
class PointerDownRelay : public engine::Script, public engine::PointerHandler {
 public:
  std::function<void()> onDown;
  bool executeAlways() const override { return true; }
  unsigned pointerHooks() const override { return engine::kPointerDown; }
  void OnPointerDown(engine::PointerEvent& e) override;
};

// A looping clip that scales between 1 and `peak` over `period` seconds.
std::shared_ptr<engine::AnimationClip> PulseClip(float peak, float period);
// A looping clip that swings the local x between -amplitude and +amplitude around `center`.
std::shared_ptr<engine::AnimationClip> SwingClip(engine::Vector2 center, float amplitude, float period);
// A one-shot punch of the scale to `peak` and back.
std::shared_ptr<engine::AnimationClip> PunchClip(float peak, float duration);
engine::Animation* AddAnimation(engine::SceneObject* go, std::shared_ptr<engine::AnimationClip> clip, bool autoPlay);

// A side-view car picture drawn in code in the paint of the car's model: body, cabin, windows,
// wheels; locked pictures are a dark silhouette.
std::shared_ptr<engine::Sprite> CarPicture(const engine::Color& body, const engine::Color& cabin, bool locked,
                                           int width = 512, int height = 256);

}  // namespace content::screens
