// Layout of the car shop: podium pictures, gauges, action buttons, the carousel of car items and
// the purchased panel.
#include <string>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/screens/car_shop_item.h"
#include "game/screens/car_shop_podium_view.h"
#include "game/screens/shop_upgrade_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/snap_scrolling.h"
#include "game/screens/wallet_label.h"

using engine::Icon;
using engine::Image;
using engine::SceneObject;
using engine::Text;

namespace content::screens {

namespace {

// The carousel's content node starts out at this size too, one item wide, before it holds any
// item.
constexpr float kItemWidth = 260.0f, kItemHeight = 300.0f;  // canvas units
const engine::Color kSegmentIdle = engine::Color::FromBytes(62, 74, 112);

// One coloured arc of a gauge. It uses the same ring sprite as the dark ring in MakeGauge, so the
// two line up when both fill a 300 x 300 square. The fill starts at the top and runs clockwise;
// how much of the circle it covers is not set here, so whoever instantiates the template has to
// set it along with the colour.
engine::Template SegmentTemplate() {
  engine::Template t;
  t.name = "GaugeSegment";
  t.build = [] {
    // Stretched anchors with a zero size delta make the segment take on the rect of whatever
    // parent it is put under.
    SceneObject* go = Node("Segment", nullptr, Anchor::Stretch(), {0, 0}, {0, 0});
    Image* image = go->Add<Image>();
    image->sprite = engine::SpriteFactory::Ring(256, 40);
    image->type = engine::ImageType::Filled;
    image->fillMethod = engine::FillMethod::Radial360;
    image->fillOrigin = static_cast<int>(engine::Origin360::Top);
    image->fillClockwise = true;
    image->color = kSegmentIdle;
    image->raycastTarget = false;
    return go;
  };
  return t;
}

// One card of the carousel. Unlocked, Purchase and Locked are three full-size views lying on each
// other, each with an icon of its own, so a whole state can be switched by showing one node and
// hiding the other two. The build leaves all three shown and hands them to CarShopItem.
engine::Template ItemTemplate() {
  engine::Template t;
  t.name = "CarShopItem";
  t.build = [] {
    SceneObject* root = Node("CarItem", nullptr, Anchor::At(0.5f, 0.5f), {0, 0}, {kItemWidth, kItemHeight});
    // Fully transparent, yet needed: it is the one graphic of the item whose raycastTarget is not
    // switched off, so it is what gives the button a surface to be pressed on.
    Image* hit = root->Add<Image>();
    hit->color = palette::kClear;
    auto* button = root->Add<engine::Button>();
    // The button has no target graphic to tint, so the shrink to kPressedScale is its press
    // feedback.
    button->transition = engine::Transition::None;
    button->pressedScale = kPressedScale;
    engine::Transform* r = root->transform();
    // The highlight fills the item's 260 x 300 and the card after it is 20 smaller each way, 240 x
    // 280, so a rim 10 units wide stays visible around the card. The order matters: made the other
    // way round, the highlight would cover the card.
    Image* back = Box("Highlight", r, Anchor::Stretch(), {0, 0}, {0, 0}, palette::kAccent, 44);
    back->raycastTarget = false;
    Box("Card", r, Anchor::Stretch(), {0, 0}, {-20, -20}, palette::kCard, 36)->raycastTarget = false;

    auto picture = [](engine::Transform* parent) {
      Image* icon = Node("Icon", parent, Anchor::At(0.5f, 0.5f), {0, 30}, {220, 110})->Add<Image>();
      icon->preserveAspect = true;
      icon->raycastTarget = false;
      return icon;
    };
    SceneObject* unlocked = Node("Unlocked", r, Anchor::Stretch(), {0, 0}, {0, 0});
    Image* unlockedIcon = picture(unlocked->transform());
    SceneObject* purchase = Node("Purchase", r, Anchor::Stretch(), {0, 0}, {0, 0});
    Image* purchaseIcon = picture(purchase->transform());
    Label("Buy", purchase->transform(), Anchor::At(0.5f, 0), {0, 60}, {220, 60}, "BUY", 44, palette::kGold);
    // A 44-unit square with a corner radius of 22 comes out as a round dot. It hangs under the
    // Purchase view, so it disappears with that view.
    Image* checked = Box("NotSeen", purchase->transform(), Anchor::At(1, 1), {-30, -30}, {44, 44}, palette::kRed, 22);
    checked->raycastTarget = false;
    SceneObject* locked = Node("Locked", r, Anchor::Stretch(), {0, 0}, {0, 0});
    Image* lockedIcon = picture(locked->transform());
    Text* lockedLevel =
        Label("Level", locked->transform(), Anchor::At(0.5f, 0), {0, 60}, {220, 60}, "LVL 0", 44, palette::kMuted);
    // A child of the item's root and made after the three views, so it draws over them and can be
    // shown or hidden apart from them.
    Image* inUse = IconImage("InUse", r, Anchor::At(0, 1), {40, -40}, 56, Icon::Check, palette::kGreen);

    CarShopItem* item = root->Add<CarShopItem>();
    item->_back = back;
    item->_clickBut = button;
    item->_unlockedView = unlocked;
    item->_unlockedIcon = unlockedIcon;
    item->_currentCarIcon = inUse->sceneObject();
    item->_purchaseView = purchase;
    item->_checkedPoint = checked->sceneObject();
    item->_purchaseIcon = purchaseIcon;
    item->_lockedView = locked;
    item->_lockedIcon = lockedIcon;
    item->_lockedLevel = lockedLevel;
    return root;
  };
  return t;
}

// A podium with its car, 1100 x 640. The children are made from back to front: disc, car, then the
// lock badge over the car. The width counts outside this template, because the waiting points in
// MakeShowroom are placed to keep a podium this wide off the screen.
engine::Template PodiumTemplate() {
  engine::Template t;
  t.name = "CarShopPodium";
  t.build = [] {
    SceneObject* root = Node("Podium", nullptr, Anchor::At(0.5f, 0.5f), {0, 0}, {1100, 640});
    engine::Transform* r = root->transform();
    Image* disc = Node("Disc", r, Anchor::At(0.5f, 0), {0, 90}, {1000, 170})->Add<Image>();
    // The circle is stretched over 1000 x 170 without preserving its aspect, which turns it into
    // the flat ellipse the car stands on.
    disc->sprite = engine::SpriteFactory::Circle(256);
    disc->color = palette::kCardLight;
    disc->raycastTarget = false;
    Image* icon = Node("Car", r, Anchor::At(0.5f, 0.5f), {0, 60}, {960, 480})->Add<Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // Shown over cars not owned yet, for sale or locked alike: the car is still a mystery.
    Image* lock = Box("Lock", r, Anchor::At(0.5f, 0.5f), {0, 110}, {180, 180}, palette::kNight, 90);
    lock->raycastTarget = false;
    // The question mark is a child of the badge, so toggling _lockedObj takes both.
    Label("Caption", lock->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "?", 120, palette::kMuted);
    CarShopPodiumView* view = root->Add<CarShopPodiumView>();
    view->_icon = icon;
    view->_lockedObj = lock->sceneObject();
    return root;
  };
  return t;
}

// Builds one gauge, with x measured from the centre of the gauge row. At -420, 0 and 420 the
// 330-unit gauges leave gaps of 90 and end 585 from the centre, inside the row's half width of
// 650.
ShopUpgradeView* MakeGauge(engine::Transform* parent, const char* caption, float x) {
  SceneObject* go = Node(std::string("Gauge") + caption, parent, Anchor::At(0.5f, 0.5f), {x, 0}, {330, 400});
  Image* ring = Node("Ring", go->transform(), Anchor::At(0.5f, 1), {0, -165}, {300, 300})->Add<Image>();
  ring->sprite = engine::SpriteFactory::Ring(256, 40);
  ring->color = palette::kNight;
  ring->raycastTarget = false;
  // Left empty as the parent for segments. It sits between the ring and the number, so what is put
  // in it draws over the dark ring and under the level.
  SceneObject* fills = Node("Fills", go->transform(), Anchor::At(0.5f, 1), {0, -165}, {300, 300});
  Text* level = Label("Level", go->transform(), Anchor::At(0.5f, 1), {0, -165}, {300, 300}, "0", 100);
  Label("Caption", go->transform(), Anchor::At(0.5f, 0), {0, 30}, {330, 60}, caption, 44, palette::kMuted);
  ShopUpgradeView* view = go->Add<ShopUpgradeView>();
  view->_level = level;
  view->_parentFills = fills->transform();
  return view;
}

// On a landscape screen the car stands on the left over the carousel, its name, gauges and button
// on the right; the podiums wait beyond the screen's edges.
constexpr float kLandscapePodiumY = 200.0f, kLandscapeSideX = 740.0f;

// What the shop's builders make and the view is wired to at the end.
struct ShopParts {
  // All of these are plain pointers that stay null until the builder making the node has run,
  // which is why WireView has to come after the others.
  SceneObject* podiums = nullptr;
  SceneObject* left = nullptr;
  SceneObject* middle = nullptr;
  SceneObject* right = nullptr;
  Text* carName = nullptr;
  // Indexed engine, suspension, steering. The purchased stats below keep the same order, and
  // WireView maps indexes 0 to 2 to the view's upgrades 1 to 3.
  ShopUpgradeView* gauges[3] = {};
  engine::Button* current = nullptr;
  engine::Button* use = nullptr;
  engine::Button* purchase = nullptr;
  engine::Button* locked = nullptr;
  Text* price = nullptr;
  Text* refused = nullptr;
  Text* wallet = nullptr;
  Text* lockedText = nullptr;
  SceneObject* content = nullptr;
  engine::ScrollView* scroll = nullptr;
  engine::RowLayout* layout = nullptr;
  SnapScrolling* snap = nullptr;
  SceneObject* purchasedPanel = nullptr;
  engine::Transform* purchasedCard = nullptr;
  Image* purchasedIcon = nullptr;
  Text* purchasedName = nullptr;
  Text* purchasedStats[3] = {};
  // The arrows are filled in by ConnectButtons, not by the earlier builders, because their clicks
  // need the view.
  SceneObject* leftArrow = nullptr;
  SceneObject* rightArrow = nullptr;
};

// The title, the podium points the cars stand on, the car's name and its three gauges.
void MakeShowroom(SceneObject* root, engine::Transform* col, ShopParts& p) {
  Label("Title", col, Anchor::At(0.5f, 1), {0, -170}, {900, 140}, "GARAGE", 110);

  // The podiums' parent hangs from the root, while the three points hang from the column, so a
  // point's anchored offset is measured from another parent than the podiums' own.
  p.podiums = Node("Podiums", root->transform(), Anchor::Stretch(), {0, 0}, {0, 0});
  p.middle = Node("MiddlePoint", col, Anchor::At(0.5f, 1), {0, -820}, {10, 10});
  // The side points lie a whole reference width from the middle. A podium reaches 550 to either
  // side of its point, so its near edge is 1440 - 550 = 890 from the centre, past the column's
  // half width of 720.
  p.left = Node("LeftPoint", col, Anchor::At(0.5f, 1), {-kRefWidth, -820}, {10, 10});
  p.right = Node("RightPoint", col, Anchor::At(0.5f, 1), {kRefWidth, -820}, {10, 10});

  p.carName = Label("CarName", col, Anchor::At(0.5f, 1), {0, -1230}, {1300, 140}, "", 110);
  SceneObject* gauges = Node("Gauges", col, Anchor::At(0.5f, 1), {0, -1560}, {1300, 400});
  Landscape(p.middle, Anchor::At(0.5f, 0.5f), {-kLandscapeSideX, kLandscapePodiumY});
  // On a landscape screen the side points are tied to the screen's edges instead of its centre. At
  // 700 beyond the edge a podium of half width 550 stays 150 clear of the screen, however wide
  // that is.
  Landscape(p.left, Anchor::At(0, 0.5f), {-700, kLandscapePodiumY});
  Landscape(p.right, Anchor::At(1, 0.5f), {700, kLandscapePodiumY});
  Landscape(p.carName, Anchor::At(0.5f, 0.5f), {kLandscapeSideX, 470});
  Landscape(gauges, Anchor::At(0.5f, 0.5f), {kLandscapeSideX, 170});
  p.gauges[0] = MakeGauge(gauges->transform(), "ENGINE", -420);
  p.gauges[1] = MakeGauge(gauges->transform(), "SUSPENSION", 0);
  p.gauges[2] = MakeGauge(gauges->transform(), "STEERING", 420);
}

// The action buttons that share one place (in use, use, buy, locked) and the wallet.
void MakeActions(engine::Transform* col, ShopParts& p) {
  // One place for four buttons, which therefore cover each other exactly. None of them is hidden
  // here, so the view has to show just the one that fits the selected car.
  const engine::Vector2 actionPos{0, 860}, actionSize{760, 210};
  p.current = MakeButton("InUse", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kCardLight, "IN USE", 96);
  p.use = MakeButton("Use", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kGreen, "USE", 96);
  // The price is on the button that spends it.
  p.purchase = MakeButton("Purchase", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kAccent, "", 10);
  Label("Caption", p.purchase->transform(), Anchor::At(0.5f, 0.5f), {-150, 0}, {400, 200}, "BUY", 96);
  // A dark pill under the price keeps the warning colour readable on the button.
  Box("PricePill", p.purchase->transform(), Anchor::At(0.5f, 0.5f), {180, 0}, {330, 140}, palette::kNight, 70)
      ->raycastTarget = false;
  // The price starts clear of the coin and ends inside the pill for the dearest car (4 digits).
  IconImage("Coin", p.purchase->transform(), Anchor::At(0.5f, 0.5f), {75, 0}, 90, Icon::Coin, palette::kGold);
  // Measured from the button's centre, the coin spans 30 to 120, the price 135 to 335 and the pill
  // 15 to 345. The text is left-aligned, so a longer price grows to the right, towards the pill's
  // end.
  p.price = Label("Price", p.purchase->transform(), Anchor::At(0.5f, 0.5f), {235, 0}, {200, 200}, "0", 88,
                  palette::kWhite, engine::TextAnchor::MiddleLeft);
  // Hangs 30 to 110 units below the button's lower edge. In portrait that is 645 to 725 above the
  // bottom of the column, clear of the carousel, whose top is at 550. As a child of the button it
  // is hidden along with it.
  p.refused = Label("NotEnoughCoins", p.purchase->transform(), Anchor::At(0.5f, 0), {0, -70}, {1300, 80}, "", 56,
                    palette::kRed);
  p.refused->sceneObject()->SetShown(false);
  p.wallet = MakeWalletPill(col).money;
  p.wallet->sceneObject()->Add<WalletLabel>();
  p.locked = MakeButton("Locked", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kCard, "LOCKED", 96);
  // The four must get the same landscape placement too, or the action would jump when the button
  // changes. Their 760 x 210 size is kept.
  for (engine::Button* action : {p.current, p.use, p.purchase, p.locked})
    Landscape(action, Anchor::At(0.5f, 0.5f), {kLandscapeSideX, -170});
  p.lockedText = Label("UnlockCondition", p.locked->transform(), Anchor::At(0.5f, 0), {0, -70}, {1200, 80}, "", 56,
                       palette::kMuted);
}

// The carousel of car items at the bottom, snapping to the nearest item after a drag.
void MakeCarousel(engine::Transform* col, ShopParts& p) {
  SceneObject* scrollGo = Node("Carousel", col, Anchor::At(0.5f, 0), {0, 380}, {kRefWidth, 340});
  // Keeps its 1440 width, so in landscape it runs from 1460 to 20 left of the centre and stays out
  // of the half that holds the name, gauges and buttons.
  Landscape(scrollGo, Anchor::At(0.5f, 0), {-kLandscapeSideX, 190});
  Image* scrollBack = scrollGo->Add<Image>();
  scrollBack->color = engine::Color{0, 0, 0, 0.25f};
  scrollGo->Add<engine::ClipRect>();
  p.scroll = scrollGo->Add<engine::ScrollView>();
  p.scroll->vertical = false;
  // The scroll view itself sets no limit to the drag; bringing the strip back to an item is left
  // to SnapScrolling.
  p.scroll->movementType = engine::MovementType::Unrestricted;
  // The pivot is on the left edge, so when the content gets wider for more items it grows to the
  // right and the first one keeps its place.
  p.content =
      Node("Content", scrollGo->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, {kItemWidth, kItemHeight}, {0, 0.5f});
  p.layout = p.content->Add<engine::RowLayout>();
  // With 30 between items and 30 at both ends, neighbours are 290 apart and n items need 290n + 30
  // units: four take 1190 and fit the 1440 strip, five take 1480 and do not.
  p.layout->spacing = 30;
  p.layout->padding.left = p.layout->padding.right = 30;
  p.layout->childAlignment = engine::TextAnchor::MiddleLeft;
  p.layout->childForceExpandWidth = false;
  p.layout->childForceExpandHeight = false;
  p.scroll->content = p.content->rectTransform();
  p.snap = scrollGo->Add<SnapScrolling>();
  p.snap->snapSpeed = 10.0f;
  // The strip starts with its first card at the left, not centred after half a strip of nothing.
  p.snap->keepEdgesInView = true;
  p.snap->scrollRect = p.scroll;
  // Call deduces its type from a Ref, which a plain pointer would not match. The Ref also turns
  // both listeners into no-ops once the snapping component is destroyed.
  const engine::Ref<SnapScrolling> snapRef = p.snap;
  p.scroll->onBeginDrag.AddListener(Call(snapRef, &SnapScrolling::Scrolling, true));
  p.scroll->onEndDrag.AddListener(Call(snapRef, &SnapScrolling::Scrolling, false));
}

// The card shown after a purchase: the car's picture, name and stats (its buttons come once the
// view exists).
void MakePurchasedPanel(SceneObject* root, ShopParts& p) {
  // Placed on the root and not in the shop's column, so that the dimming covers the whole screen,
  // also beside the column in portrait.
  p.purchasedPanel = Node("Purchased", root->transform(), Anchor::Stretch(), {0, 0}, {0, 0});
  {
    Image* dim = p.purchasedPanel->Add<Image>();
    dim->color = palette::kDim;
  }
  engine::Transform* pc = ScreenColumn(p.purchasedPanel);
  Image* card = Box("Card", pc, Anchor::At(0.5f, 0.5f), {0, 0}, {1240, 1700}, palette::kCard, 80);
  // Landscape: a wide card, the car on the left and its name and figures on the right.
  Landscape(card, Anchor::At(0.5f, 0.5f), {0, 0}, {2000, 1200});
  engine::Transform* c = card->transform();
  // Kept for ConnectButtons, which puts the card's two buttons on it.
  p.purchasedCard = c;
  Label("Title", c, Anchor::At(0.5f, 1), {0, -130}, {1100, 140}, "PURCHASED!", 110, palette::kGold);
  p.purchasedIcon = Node("Icon", c, Anchor::At(0.5f, 1), {0, -470}, {1000, 500})->Add<Image>();
  p.purchasedIcon->preserveAspect = true;
  p.purchasedIcon->raycastTarget = false;
  Landscape(p.purchasedIcon, Anchor::At(0.5f, 1), {-450, -520}, {900, 450});
  p.purchasedName = Label("Name", c, Anchor::At(0.5f, 1), {0, -780}, {1100, 130}, "", 100);
  Landscape(p.purchasedName, Anchor::At(0.5f, 1), {450, -330}, {900, 130});
  const char* statNames[] = {"ENGINE", "SUSPENSION", "STEERING"};
  // Rows are 100 apart, centred at 920, 1020 and 1120 below the card's top in portrait and at 480,
  // 580 and 680 in landscape, where they move into the right half beside the car.
  for (int i = 0; i < 3; ++i) {
    const float y = -920.0f - 100.0f * static_cast<float>(i);
    Text* name = Label(std::string("StatName") + statNames[i], c, Anchor::At(0.5f, 1), {-150, y}, {600, 90},
                       statNames[i], 56, palette::kMuted, engine::TextAnchor::MiddleLeft);
    p.purchasedStats[i] = Label(std::string("Stat") + statNames[i], c, Anchor::At(0.5f, 1), {330, y}, {200, 90}, "0",
                                64, palette::kWhite, engine::TextAnchor::MiddleRight);
    const float wideY = -480.0f - 100.0f * static_cast<float>(i);
    Landscape(name, Anchor::At(0.5f, 1), {300, wideY});
    Landscape(p.purchasedStats[i], Anchor::At(0.5f, 1), {780, wideY});
  }
}

// Every button's click, now that the view exists: the purchased card's, the arrows, the close
// button and the actions.
void ConnectButtons(SceneObject* root, engine::Transform* col, const engine::Ref<ShopView>& ref, ShopParts& p) {
  // Needs MakeActions and MakePurchasedPanel to have run: it dereferences the card, the panel and
  // the action buttons without a check.
  engine::Transform* c = p.purchasedCard;
  // Select and Close have no landscape placement because the bottom edge suits both shapes. Their
  // tops are 260 above it, which is 940 below the top of the 1200-high landscape card, while the
  // last stat ends at 725.
  MakeButton("Select", c, Anchor::At(0.5f, 0), {-280, 170}, {500, 180}, palette::kGreen, "SELECT", 80,
             Call(ref, &ShopView::SelectCarPurchasedView));
  MakeButton("Close", c, Anchor::At(0.5f, 0), {280, 170}, {500, 180}, palette::kCardLight, "CLOSE", 80,
             Call(ref, &ShopView::ClosePurchasedView));
  p.purchasedPanel->SetShown(false);

  p.leftArrow = MakeButton("LeftArrow", col, Anchor::At(0, 1), {120, -820}, {170, 170}, palette::kCardLight, "", 10,
                           Call(ref, &ShopView::PreviousCarArrow))
                    ->sceneObject();
  Landscape(p.leftArrow, Anchor::At(0, 0.5f), {120, kLandscapePodiumY});
  IconImage("Icon", p.leftArrow->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 110, Icon::ArrowLeft, palette::kWhite);
  p.rightArrow = MakeButton("RightArrow", col, Anchor::At(1, 1), {-120, -820}, {170, 170}, palette::kCardLight, "", 10,
                            Call(ref, &ShopView::NextCarArrow))
                     ->sceneObject();
  // In landscape the right arrow leaves the screen's edge for the centre, because the car stands
  // in the left half. It spans -145 to 25 there, and the podium, centred at -740, ends at -190.
  Landscape(p.rightArrow, Anchor::At(0.5f, 0.5f), {-60, kLandscapePodiumY});
  IconImage("Icon", p.rightArrow->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 110, Icon::ArrowRight, palette::kWhite);
  engine::Button* close = MakeButton("CloseShop", col, Anchor::At(0, 1), {130, -170}, {170, 140}, palette::kCardLight,
                                     "", 10, Call(ref, &ShopView::CloseView));
  IconImage("Icon", close->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 90, Icon::Cross, palette::kWhite);
  // These two were made without a callback, as the view did not exist yet. In use and locked only
  // tell a state, so they get no click and are made inert.
  p.use->onClick.AddListener(Call(ref, &ShopView::OnUseButton));
  p.purchase->onClick.AddListener(Call(ref, &ShopView::OnPurchaseButton));
  p.current->SetInteractable(false);
  p.locked->SetInteractable(false);
  // The purchased panel draws over everything else of the shop.
  p.purchasedPanel->transform()->SetSiblingIndex(root->transform()->childCount() - 1);
}

// Copies the finished parts into the view's fields. It must follow ConnectButtons, since the
// arrows are still null before it.
void WireView(ShopView* view, const ShopParts& p) {
  view->_colorUpgrades = kTierBands;
  view->_carName = p.carName;
  view->_snaoScrolling = p.snap;
  view->_templateFillUpgrade = SegmentTemplate();
  view->_upgrade1 = p.gauges[0];
  view->_upgrade2 = p.gauges[1];
  view->_upgrade3 = p.gauges[2];
  view->_currentButton = p.current;
  view->_useButton = p.use;
  view->_purchaseButton = p.purchase;
  view->_lockedButton = p.locked;
  view->_horizontalLayout = p.layout;
  // The content node serves twice: its rect is the panel that scrolls, and its transform is the
  // parent the car items go under.
  view->_scrollPanel = p.content->rectTransform();
  view->_scrollRect = p.scroll;
  view->_parentCarItems = p.content->transform();
  view->_templateCarItem = ItemTemplate();
  view->_lockedText = p.lockedText;
  view->_moneyCounter = p.wallet;
  view->_priceText = p.price;
  view->_refusedText = p.refused;
  // The same white the price label was built with, so returning to it restores the label's first
  // look.
  view->_priceColor = palette::kWhite;
  view->_warningColor = palette::kRed;
  view->_leftArrow = p.leftArrow;
  view->_rightArrow = p.rightArrow;
  view->_purchasedView = p.purchasedPanel;
  view->_purchasedIconCar = p.purchasedIcon;
  view->_purchasedNameCar = p.purchasedName;
  view->_purchasedUpgrade1 = p.purchasedStats[0];
  view->_purchasedUpgrade2 = p.purchasedStats[1];
  view->_purchasedUpgrade3 = p.purchasedStats[2];
  view->_parentPodium = p.podiums->transform();
  // The points are passed as nodes, not as coordinates, because each has both a portrait and a
  // landscape placement.
  view->_leftPoint = p.left->transform();
  view->_middlePoint = p.middle->transform();
  view->_rightPoint = p.right->transform();
  view->_templatePodiumView = PodiumTemplate();
}

}  // namespace

// Builds the whole shop hidden and returns its view. The order is fixed: the builders fill the
// parts, the view is added, ConnectButtons binds clicks to it and makes the arrows, and WireView
// copies everything over. The column is made before the podiums, so the podiums draw over its
// controls.
ShopView* BuildShop(engine::Transform* parent) {
  // Lives until the function returns, so it spans the wiring and the hiding of the root as well as
  // the building.
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("ShopView", parent);
  Image* background = root->Add<Image>();
  background->sprite =
      engine::SpriteFactory::VerticalGradient(8, 256, palette::kNight, engine::Color::FromBytes(44, 58, 104));
  engine::Transform* col = ScreenColumn(root);

  ShopParts parts;
  MakeShowroom(root, col, parts);
  MakeActions(col, parts);
  MakeCarousel(col, parts);
  MakePurchasedPanel(root, parts);
  ShopView* view = root->Add<ShopView>();
  // The view converts to a Ref here, so a click that comes after its destruction does nothing.
  ConnectButtons(root, col, view, parts);
  WireView(view, parts);
  root->SetShown(false);
  return view;
}

}  // namespace content::screens
