// Layout of the upgrade menu: wallet, shop button, play area and the three upgrade cards.
#include <tuple>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/screens/menu_view.h"
#include "game/screens/wallet_label.h"

using engine::Icon;
using engine::Image;
using engine::SceneObject;
using engine::Text;

namespace content::screens {

namespace {

// With the row's spacing of 6, n pips take 36n - 6 units: 11 pips need 390 and fit the 400-unit
// row on a card, 12 would need 426. Change the width, the spacing and the row's size together.
constexpr float kPipWidth = 30.0f, kPipHeight = 34.0f;  // canvas units

// Describes one progress pip without creating it. Each call of build makes a fresh, parentless
// object: a dark pill with a white fill stretched over it that grows from the bottom up. The fill
// amount is not set here, so whoever creates the pip has to set it.
engine::Template PipTemplate() {
  engine::Template t;
  t.name = "UpgradePip";
  t.build = [] {
    Image* back = Box("Pip", nullptr, Anchor::At(0.5f, 0.5f), {0, 0}, {kPipWidth, kPipHeight}, palette::kNight, 10);
    // Neither layer is a raycast target, so pips lying over a card do not take the presses meant
    // for the card's button.
    back->raycastTarget = false;
    Image* fill = Box("Fill", back->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, palette::kWhite, 10);
    fill->type = engine::ImageType::Filled;
    fill->fillMethod = engine::FillMethod::Vertical;
    fill->fillOrigin = static_cast<int>(engine::OriginVertical::Bottom);
    fill->raycastTarget = false;
    return back->sceneObject();
  };
  return t;
}

// The parts of one upgrade card that BuildMenu hands to the view. The pointers do not own
// anything; the objects belong to the scene.
struct Card {
  Image* back;
  engine::Button* button;
  Text* level;
  Text* cost;
  engine::Transform* pips;
  SceneObject* hint;
};

// Builds one card centred at x in the row. The whole card is the button, with its background as
// the target graphic. No click handler is attached here, because the view it calls does not exist
// yet; BuildMenu adds it afterwards.
Card MakeCard(engine::Transform* row, const char* name, const char* title, Icon icon, float x) {
  Card card{};
  card.back = Box(name, row, Anchor::At(0.5f, 0.5f), {x, 0}, {430, 640}, palette::kCardLight, 56);
  card.button = card.back->sceneObject()->Add<engine::Button>();
  card.button->targetGraphic = card.back;
  card.button->pressedScale = kPressedScale;
  engine::Transform* c = card.back->transform();
  // The corner radius of 95 is half of the 190 side, which makes the backing a circle.
  Box("IconBack", c, Anchor::At(0.5f, 1), {0, -140}, {190, 190}, palette::kNight, 95)->raycastTarget = false;
  IconImage("Icon", c, Anchor::At(0.5f, 1), {0, -140}, 130, icon, palette::kWhite);
  Label("Title", c, Anchor::At(0.5f, 1), {0, -290}, {420, 80}, title, 54);
  card.level = Label("Level", c, Anchor::At(0.5f, 1), {0, -370}, {420, 70}, "LVL 0/0", 48, palette::kMuted);
  // Starts empty: this is only the parent for the pips, whose number is not known at layout time.
  // It is exactly one pip high.
  SceneObject* pips = Node("Pips", c, Anchor::At(0.5f, 1), {0, -445}, {400, kPipHeight});
  auto* layout = pips->Add<engine::RowLayout>();
  layout->spacing = 6;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  // Without forced expansion the pips keep their own size and gather in the centre instead of
  // spreading across the 400 units.
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  card.pips = pips->transform();
  IconImage("Coin", c, Anchor::At(0.5f, 0), {-110, 80}, 76, Icon::Coin, palette::kGold);
  // Left-aligned so that the number starts beside the coin whatever its length: the label's left
  // edge is at 60 - 110 = -50, the coin's right edge at -110 + 38 = -72.
  card.cost = Label("Cost", c, Anchor::At(0.5f, 0), {60, 80}, {220, 90}, "0", 64, palette::kWhite,
                    engine::TextAnchor::MiddleLeft);
  // The pointing hint hangs above the card, pointing down at it.
  Image* hint =
      IconImage(std::string(name) + "Hint", row, Anchor::At(0.5f, 0.5f), {x, 420}, 150, Icon::Play, palette::kGold);
  // The play icon points right; a turn of -90 degrees about z points it down. The hint is a child
  // of the row, not of the card, so the card's pressed scale does not reach it, while the row's
  // punch does.
  hint->transform()->SetLocalEulerAngles({0, 0, -90});
  AddAnimation(hint->sceneObject(), PulseClip(1.18f, 0.8f), true);
  // The hint starts hidden; the view receives the object and decides when to show it.
  hint->sceneObject()->SetShown(false);
  card.hint = hint->sceneObject();
  return card;
}

}  // namespace

// Builds the menu from back to front, since later siblings draw over earlier ones: play area, dim
// overlay, then the column of controls. The view is added once the parts it refers to exist, and
// the handlers that call it come after that. The view's _settingsView is not set here;
// BuildLevelScreens assigns it once the settings panel is built.
MenuView* BuildMenu(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("MenuView", parent);

  // The play area covers the screen behind the controls; a press anywhere else starts the drive.
  Image* playArea = Node("PlayArea", root->transform(), Anchor::Stretch(), {0, 0}, {0, 0})->Add<Image>();
  // Invisible, yet the image is still needed: it is what gives the play area a surface to press.
  playArea->color = palette::kClear;
  auto* relay = playArea->sceneObject()->Add<PointerDownRelay>();

  // Being after the play area and before the column, the shown overlay dims the former and leaves
  // the controls drawn above it.
  Image* overlay = Node("TutorialBack", root->transform(), Anchor::Stretch(), {0, 0}, {0, 0})->Add<Image>();
  overlay->color = palette::kDim;
  overlay->sceneObject()->SetShown(false);

  engine::Transform* col = ScreenColumn(root);
  Text* money = MakeWalletPill(col).money;
  money->sceneObject()->Add<WalletLabel>();

  // A dark pill behind the prompt keeps it readable over a light car or sky.
  // Between the car and the upgrade cards, clear of both.
  Image* holdPill = Box("HoldToDrivePill", col, Anchor::At(0.5f, 0.5f), {0, -450}, {900, 150},
                        engine::Color{palette::kCard.r, palette::kCard.g, palette::kCard.b, 0.55f}, 85);
  // Lets a press on the pill's background through to the play area behind it.
  holdPill->raycastTarget = false;
  Label("HoldToDrive", holdPill->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, {1000, 130}, "HOLD TO DRIVE", 96);
  AddAnimation(holdPill->sceneObject(), PulseClip(1.08f, 1.2f), true);
  // On a landscape screen the prompt stays under the car, low in the middle.
  Landscape(holdPill, Anchor::At(0.5f, 0), {0, 170});

  // The cards stand in a frame of their own, so that a landscape screen can draw them smaller
  // at its right side, beside the car, while the row's punch animates the row itself.
  SceneObject* frame = Node("UpgradeCardsFrame", col, Anchor::At(0.5f, 0), {0, 520}, {1380, 640});
  Landscape(frame, Anchor::At(1, 0.5f), {-640, -150}, {-1, -1}, 0.8f);
  // Fills the frame, so the cards' centre anchors are measured from the frame's centre. Cards 430
  // wide at -460, 0 and 460 leave gaps of 30 and span 1350 of the 1380 units.
  SceneObject* row = Node("UpgradeCards", frame->transform(), Anchor::Stretch(), {0, 0}, {0, 0});
  Card power = MakeCard(row->transform(), "Power", "ENGINE", Icon::Gear, -460);
  Card susp = MakeCard(row->transform(), "Suspension", "SUSPENSION", Icon::Vibrate, 0);
  Card steer = MakeCard(row->transform(), "Steering", "STEERING", Icon::SteeringWheel, 460);

  MenuView* view = root->Add<MenuView>();
  view->_colorUpgrades = kTierBands;
  view->_templateProgress = PipTemplate();
  view->_upgradeAnim = AddAnimation(row, PunchClip(1.08f, 0.45f), false);
  view->_backPower = power.back;
  view->_backSusp = susp.back;
  view->_backSteer = steer.back;
  // One card's sprite serves for all three, since MakeCard gives each the same size and corner
  // radius.
  view->_spriteBackMoney = power.back->sprite;
  view->_spriteBackMax = engine::SpriteFactory::RoundedRect(128, 128, 56);  // same border as the cards
  view->_colorBackMoney = palette::kCardLight;
  view->_colorBackMax = engine::Color::FromBytes(30, 112, 80);
  view->_levelPower = power.level;
  view->_levelSusp = susp.level;
  view->_levelSteer = steer.level;
  view->_costPower = power.cost;
  view->_costSusp = susp.cost;
  view->_costSteer = steer.cost;
  view->_buttonPower = power.button;
  view->_buttonSusp = susp.button;
  view->_buttonSteer = steer.button;
  view->_parentProgressPower = power.pips;
  view->_parentProgressSusp = susp.pips;
  view->_parentProgressSteer = steer.pips;
  // The same text also carries the WalletLabel added above, so two components hold on to it.
  view->_moneyCounter = money;
  view->_tutorialBack = overlay->sceneObject();
  view->_powerAnimation = power.hint;
  view->_suspAnimation = susp.hint;
  view->_steerAnimation = steer.hint;
  // One play control: the prompt, hidden while a forced tutorial covers the play area.
  view->_playButton = holdPill->sceneObject();

  const engine::Ref<MenuView> ref = view;
  // Wired to pointer down, not to a click, so the drive can start while the finger is still held.
  relay->onDown = Call(ref, &MenuView::OnPointerEnter);
  power.button->onClick.AddListener(Call(ref, &MenuView::Action_PowerUpgrade));
  susp.button->onClick.AddListener(Call(ref, &MenuView::Action_SuspencionUpgrade));
  steer.button->onClick.AddListener(Call(ref, &MenuView::Action_SteeringUpgrade));

  engine::Button* shop = MakeButton("ShopButton", col, Anchor::At(0, 1), {210, -170}, {320, 120}, palette::kAccent,
                                    "CARS", 64, Call(ref, &MenuView::OpenShopView));
  // The centre lies 10 units inside the button's top right corner, so the 64-unit badge sticks out
  // 22 units past both edges.
  Image* attention = Box("NewCar", shop->transform(), Anchor::At(1, 1), {-10, -10}, {64, 64}, palette::kRed, 32);
  attention->raycastTarget = false;
  Label("Mark", attention->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "!", 48);
  AddAnimation(attention->sceneObject(), PulseClip(1.25f, 0.7f), true);
  attention->sceneObject()->SetShown(false);
  view->_animationButtonShop = attention->sceneObject();

  // The shop button ends at -230 and this one begins at -260, which leaves a gap of 30 between
  // them.
  engine::Button* settings = MakeButton("SettingsButton", col, Anchor::At(0, 1), {210, -320}, {140, 120},
                                        palette::kCardLight, "", 10, Call(ref, &MenuView::OpenSettings));
  IconImage("Icon", settings->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 90, Icon::Gear, palette::kWhite);
  return view;
}

}  // namespace content::screens
