// Layout of the car shop: podium pictures, gauges, action buttons, the carousel of car items and
// the purchased panel.
#include <string>

#include "engine/runtime/scene_object.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/clip_rect.h"
#include "engine/ui/scroll_view.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/screens/car_shop_item.h"
#include "game/screens/car_shop_podium_view.h"
#include "game/screens/shop_upgrade_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/snap_scrolling.h"
#include "game/screens/wallet_label.h"

using engine::SceneObject;
using engine::Icon;
using engine::Image;
using engine::Text;

namespace content::screens {

namespace {

constexpr float kItemWidth = 260.0f, kItemHeight = 300.0f;  // canvas units
const engine::Color kSegmentIdle = engine::Color::FromBytes(62, 74, 112);

engine::Template SegmentTemplate() {
  engine::Template t;
  t.name = "GaugeSegment";
  t.build = [] {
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

engine::Template ItemTemplate() {
  engine::Template t;
  t.name = "CarShopItem";
  t.build = [] {
    SceneObject* root = Node("CarItem", nullptr, Anchor::At(0.5f, 0.5f), {0, 0}, {kItemWidth, kItemHeight});
    Image* hit = root->Add<Image>();
    hit->color = palette::kClear;
    auto* button = root->Add<engine::Button>();
    button->transition = engine::Transition::None;
    button->pressedScale = kPressedScale;
    engine::Transform* r = root->transform();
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
    Image* checked = Box("NotSeen", purchase->transform(), Anchor::At(1, 1), {-30, -30}, {44, 44}, palette::kRed, 22);
    checked->raycastTarget = false;
    SceneObject* locked = Node("Locked", r, Anchor::Stretch(), {0, 0}, {0, 0});
    Image* lockedIcon = picture(locked->transform());
    Text* lockedLevel = Label("Level", locked->transform(), Anchor::At(0.5f, 0), {0, 60}, {220, 60}, "LVL 0", 44,
                              palette::kMuted);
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

engine::Template PodiumTemplate() {
  engine::Template t;
  t.name = "CarShopPodium";
  t.build = [] {
    SceneObject* root = Node("Podium", nullptr, Anchor::At(0.5f, 0.5f), {0, 0}, {1100, 640});
    engine::Transform* r = root->transform();
    Image* disc = Node("Disc", r, Anchor::At(0.5f, 0), {0, 90}, {1000, 170})->Add<Image>();
    disc->sprite = engine::SpriteFactory::Circle(256);
    disc->color = palette::kCardLight;
    disc->raycastTarget = false;
    Image* icon = Node("Car", r, Anchor::At(0.5f, 0.5f), {0, 60}, {960, 480})->Add<Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    // Shown over cars not owned yet, for sale or locked alike: the car is still a mystery.
    Image* lock = Box("Lock", r, Anchor::At(0.5f, 0.5f), {0, 110}, {180, 180}, palette::kNight, 90);
    lock->raycastTarget = false;
    Label("Caption", lock->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "?", 120, palette::kMuted);
    CarShopPodiumView* view = root->Add<CarShopPodiumView>();
    view->_icon = icon;
    view->_lockedObj = lock->sceneObject();
    return root;
  };
  return t;
}

ShopUpgradeView* MakeGauge(engine::Transform* parent, const char* caption, float x) {
  SceneObject* go = Node(std::string("Gauge") + caption, parent, Anchor::At(0.5f, 0.5f), {x, 0}, {330, 400});
  Image* ring = Node("Ring", go->transform(), Anchor::At(0.5f, 1), {0, -165}, {300, 300})->Add<Image>();
  ring->sprite = engine::SpriteFactory::Ring(256, 40);
  ring->color = palette::kNight;
  ring->raycastTarget = false;
  SceneObject* fills = Node("Fills", go->transform(), Anchor::At(0.5f, 1), {0, -165}, {300, 300});
  Text* level = Label("Level", go->transform(), Anchor::At(0.5f, 1), {0, -165}, {300, 300}, "0", 100);
  Label("Caption", go->transform(), Anchor::At(0.5f, 0), {0, 30}, {330, 60}, caption, 44, palette::kMuted);
  ShopUpgradeView* view = go->Add<ShopUpgradeView>();
  view->_level = level;
  view->_parentFills = fills->transform();
  return view;
}

}  // namespace

ShopView* BuildShop(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("ShopView", parent);
  Image* background = root->Add<Image>();
  background->sprite = engine::SpriteFactory::VerticalGradient(8, 256, palette::kNight,
                                                               engine::Color::FromBytes(44, 58, 104));
  engine::Transform* col = ScreenColumn(root);

  Label("Title", col, Anchor::At(0.5f, 1), {0, -170}, {900, 140}, "GARAGE", 110);

  SceneObject* podiums = Node("Podiums", root->transform(), Anchor::Stretch(), {0, 0}, {0, 0});
  SceneObject* middle = Node("MiddlePoint", col, Anchor::At(0.5f, 1), {0, -820}, {10, 10});
  SceneObject* left = Node("LeftPoint", col, Anchor::At(0.5f, 1), {-kRefWidth, -820}, {10, 10});
  SceneObject* right = Node("RightPoint", col, Anchor::At(0.5f, 1), {kRefWidth, -820}, {10, 10});

  Text* carName = Label("CarName", col, Anchor::At(0.5f, 1), {0, -1230}, {1300, 140}, "", 110);
  SceneObject* gauges = Node("Gauges", col, Anchor::At(0.5f, 1), {0, -1560}, {1300, 400});
  // On a landscape screen the car stands on the left over the carousel, its name, gauges and
  // button on the right; the podiums wait beyond the screen's edges.
  const float podiumY = 200.0f, sideX = 740.0f;
  Landscape(middle, Anchor::At(0.5f, 0.5f), {-sideX, podiumY});
  Landscape(left, Anchor::At(0, 0.5f), {-700, podiumY});
  Landscape(right, Anchor::At(1, 0.5f), {700, podiumY});
  Landscape(carName, Anchor::At(0.5f, 0.5f), {sideX, 470});
  Landscape(gauges, Anchor::At(0.5f, 0.5f), {sideX, 170});
  ShopUpgradeView* g1 = MakeGauge(gauges->transform(), "ENGINE", -420);
  ShopUpgradeView* g2 = MakeGauge(gauges->transform(), "SUSPENSION", 0);
  ShopUpgradeView* g3 = MakeGauge(gauges->transform(), "STEERING", 420);

  const engine::Vector2 actionPos{0, 860}, actionSize{760, 210};
  engine::Button* current = MakeButton("InUse", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kCardLight,
                                       "IN USE", 96);
  engine::Button* use = MakeButton("Use", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kGreen, "USE", 96);
  // The price is on the button that spends it.
  engine::Button* purchase = MakeButton("Purchase", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kAccent,
                                        "", 10);
  Label("Caption", purchase->transform(), Anchor::At(0.5f, 0.5f), {-150, 0}, {400, 200}, "BUY", 96);
  // A dark pill under the price keeps the warning colour readable on the button.
  Box("PricePill", purchase->transform(), Anchor::At(0.5f, 0.5f), {180, 0}, {330, 140}, palette::kNight, 70)
      ->raycastTarget = false;
  // The price starts clear of the coin and ends inside the pill for the dearest car (4 digits).
  IconImage("Coin", purchase->transform(), Anchor::At(0.5f, 0.5f), {75, 0}, 90, Icon::Coin, palette::kGold);
  Text* price = Label("Price", purchase->transform(), Anchor::At(0.5f, 0.5f), {235, 0}, {200, 200}, "0", 88,
                      palette::kWhite, engine::TextAnchor::MiddleLeft);
  Text* refused = Label("NotEnoughCoins", purchase->transform(), Anchor::At(0.5f, 0), {0, -70}, {1300, 80}, "", 56,
                        palette::kRed);
  refused->sceneObject()->SetShown(false);
  Text* wallet = MakeWalletPill(col).money;
  wallet->sceneObject()->Add<WalletLabel>();
  engine::Button* locked = MakeButton("Locked", col, Anchor::At(0.5f, 0), actionPos, actionSize, palette::kCard,
                                      "LOCKED", 96);
  for (engine::Button* action : {current, use, purchase, locked})
    Landscape(action, Anchor::At(0.5f, 0.5f), {sideX, -170});
  Text* lockedText = Label("UnlockCondition", locked->transform(), Anchor::At(0.5f, 0), {0, -70}, {1200, 80}, "", 56,
                           palette::kMuted);

  // Carousel of items at the bottom.
  SceneObject* scrollGo = Node("Carousel", col, Anchor::At(0.5f, 0), {0, 380}, {kRefWidth, 340});
  Landscape(scrollGo, Anchor::At(0.5f, 0), {-sideX, 190});
  Image* scrollBack = scrollGo->Add<Image>();
  scrollBack->color = engine::Color{0, 0, 0, 0.25f};
  scrollGo->Add<engine::ClipRect>();
  auto* scroll = scrollGo->Add<engine::ScrollView>();
  scroll->vertical = false;
  scroll->movementType = engine::MovementType::Unrestricted;
  SceneObject* content = Node("Content", scrollGo->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, {kItemWidth, kItemHeight},
                             {0, 0.5f});
  auto* layout = content->Add<engine::RowLayout>();
  layout->spacing = 30;
  layout->padding.left = layout->padding.right = 30;
  layout->childAlignment = engine::TextAnchor::MiddleLeft;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  scroll->content = content->rectTransform();
  auto* snap = scrollGo->Add<SnapScrolling>();
  snap->snapSpeed = 10.0f;
  // The strip starts with its first card at the left, not centred after half a strip of nothing.
  snap->keepEdgesInView = true;
  snap->scrollRect = scroll;
  const engine::Ref<SnapScrolling> snapRef = snap;
  scroll->onBeginDrag.AddListener(Call(snapRef, &SnapScrolling::Scrolling, true));
  scroll->onEndDrag.AddListener(Call(snapRef, &SnapScrolling::Scrolling, false));

  ShopView* view = nullptr;
  SceneObject* leftArrow = nullptr;
  SceneObject* rightArrow = nullptr;
  SceneObject* purchasedPanel = Node("Purchased", root->transform(), Anchor::Stretch(), {0, 0}, {0, 0});
  {
    Image* dim = purchasedPanel->Add<Image>();
    dim->color = palette::kDim;
  }
  engine::Transform* pc = ScreenColumn(purchasedPanel);
  Image* card = Box("Card", pc, Anchor::At(0.5f, 0.5f), {0, 0}, {1240, 1700}, palette::kCard, 80);
  // Landscape: a wide card, the car on the left and its name and figures on the right.
  Landscape(card, Anchor::At(0.5f, 0.5f), {0, 0}, {2000, 1200});
  engine::Transform* c = card->transform();
  Label("Title", c, Anchor::At(0.5f, 1), {0, -130}, {1100, 140}, "PURCHASED!", 110, palette::kGold);
  Image* pIcon = Node("Icon", c, Anchor::At(0.5f, 1), {0, -470}, {1000, 500})->Add<Image>();
  pIcon->preserveAspect = true;
  pIcon->raycastTarget = false;
  Landscape(pIcon, Anchor::At(0.5f, 1), {-450, -520}, {900, 450});
  Text* pName = Label("Name", c, Anchor::At(0.5f, 1), {0, -780}, {1100, 130}, "", 100);
  Landscape(pName, Anchor::At(0.5f, 1), {450, -330}, {900, 130});
  Text* pStats[3];
  const char* statNames[] = {"ENGINE", "SUSPENSION", "STEERING"};
  for (int i = 0; i < 3; ++i) {
    const float y = -920.0f - 100.0f * static_cast<float>(i);
    Text* name = Label(std::string("StatName") + statNames[i], c, Anchor::At(0.5f, 1), {-150, y}, {600, 90},
                       statNames[i], 56, palette::kMuted, engine::TextAnchor::MiddleLeft);
    pStats[i] = Label(std::string("Stat") + statNames[i], c, Anchor::At(0.5f, 1), {330, y}, {200, 90}, "0", 64,
                      palette::kWhite, engine::TextAnchor::MiddleRight);
    const float wideY = -480.0f - 100.0f * static_cast<float>(i);
    Landscape(name, Anchor::At(0.5f, 1), {300, wideY});
    Landscape(pStats[i], Anchor::At(0.5f, 1), {780, wideY});
  }

  view = root->Add<ShopView>();
  const engine::Ref<ShopView> ref = view;
  MakeButton("Select", c, Anchor::At(0.5f, 0), {-280, 170}, {500, 180}, palette::kGreen, "SELECT", 80,
             Call(ref, &ShopView::SelectCarPurchasedView));
  MakeButton("Close", c, Anchor::At(0.5f, 0), {280, 170}, {500, 180}, palette::kCardLight, "CLOSE", 80,
             Call(ref, &ShopView::ClosePurchasedView));
  purchasedPanel->SetShown(false);

  leftArrow = MakeButton("LeftArrow", col, Anchor::At(0, 1), {120, -820}, {170, 170}, palette::kCardLight, "", 10,
                         Call(ref, &ShopView::PreviousCarArrow))->sceneObject();
  Landscape(leftArrow, Anchor::At(0, 0.5f), {120, podiumY});
  IconImage("Icon", leftArrow->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 110, Icon::ArrowLeft, palette::kWhite);
  rightArrow = MakeButton("RightArrow", col, Anchor::At(1, 1), {-120, -820}, {170, 170}, palette::kCardLight, "", 10,
                          Call(ref, &ShopView::NextCarArrow))->sceneObject();
  Landscape(rightArrow, Anchor::At(0.5f, 0.5f), {-60, podiumY});
  IconImage("Icon", rightArrow->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 110, Icon::ArrowRight, palette::kWhite);
  engine::Button* close = MakeButton("CloseShop", col, Anchor::At(0, 1), {130, -170}, {170, 140}, palette::kCardLight,
                                     "", 10, Call(ref, &ShopView::CloseView));
  IconImage("Icon", close->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 90, Icon::Cross, palette::kWhite);
  use->onClick.AddListener(Call(ref, &ShopView::OnUseButton));
  purchase->onClick.AddListener(Call(ref, &ShopView::OnPurchaseButton));
  current->SetInteractable(false);
  locked->SetInteractable(false);
  // The purchased panel draws over everything else of the shop.
  purchasedPanel->transform()->SetSiblingIndex(root->transform()->childCount() - 1);

  view->_colorUpgrades = kTierBands;
  view->_carName = carName;
  view->_snaoScrolling = snap;
  view->_templateFillUpgrade = SegmentTemplate();
  view->_upgrade1 = g1;
  view->_upgrade2 = g2;
  view->_upgrade3 = g3;
  view->_currentButton = current;
  view->_useButton = use;
  view->_purchaseButton = purchase;
  view->_lockedButton = locked;
  view->_horizontalLayout = layout;
  view->_scrollPanel = content->rectTransform();
  view->_scrollRect = scroll;
  view->_parentCarItems = content->transform();
  view->_templateCarItem = ItemTemplate();
  view->_lockedText = lockedText;
  view->_moneyCounter = wallet;
  view->_priceText = price;
  view->_refusedText = refused;
  view->_priceColor = palette::kWhite;
  view->_warningColor = palette::kRed;
  view->_leftArrow = leftArrow;
  view->_rightArrow = rightArrow;
  view->_purchasedView = purchasedPanel;
  view->_purchasedIconCar = pIcon;
  view->_purchasedNameCar = pName;
  view->_purchasedUpgrade1 = pStats[0];
  view->_purchasedUpgrade2 = pStats[1];
  view->_purchasedUpgrade3 = pStats[2];
  view->_parentPodium = podiums->transform();
  view->_leftPoint = left->transform();
  view->_middlePoint = middle->transform();
  view->_rightPoint = right->transform();
  view->_templatePodiumView = PodiumTemplate();
  root->SetShown(false);
  return view;
}

}  // namespace content::screens
