// The car shop: browsing by arrows, items and swipes, the action button per car state, the
// gauges, the podium pictures and the purchase panel.
#include <optional>

#include "engine/input/scripted_input.h"
#include "engine/runtime/template.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/content/screens/screen_layouts.h"
#include "game/screens/car_shop_item.h"
#include "game/screens/car_shop_podium_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/shop_upgrade_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/snap_scrolling.h"
#include "screens_fixture.h"

using namespace screenstest;
using engine::Color;

namespace {

// The tests open the car shop, browse it by clicks, arrows, swipes and drags, and check the
// buttons, labels, pictures and requests that result. The shop asks for purchases and car changes
// through progression requests, which the manager carries out and a log records, so both sides can
// be checked. Store changes made after the manager exists need a Reload before the shop sees them.
// Browsing animates the carousel and swipes are ignored while it moves, so tests let time run
// between moves. Two further fixtures cover a strip of eight owned cars and a gauge on its own.
class ShopTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Car 0 owned, car 1 for sale, cars 2 and 3 locked.
    engine::Preferences::SetInt(car_keys::Unlocked(1), 1);
    // After the name come the level that unlocks the car and its lowest and highest tier, so
    // Ranger unlocks at level 12 and runs from tier 2 to 7. Only car 1 has its unlock stored,
    // which leaves cars 2 and 3 locked.
    manager = CreateManager(
        Tables({{"Rookie", 0, 0, 5}, {"Scout", 5, 1, 6}, {"Ranger", 12, 2, 7}, {"Raptor", 15, 2, 7}}), 1000);
    shop = content::screens::BuildShop(Canvas());
    requests.emplace();
    engine::Runtime::Step(kDt);
  }
  // The log goes before the base fixture tears down the rest, the reverse of the order in which
  // SetUp built them.
  void TearDown() override {
    requests.reset();
    ScreensTest::TearDown();
  }
  // The callback only counts, so a test can tell whether the shop closed and that it did so once.
  // The step gives the opened shop a frame before anything is read.
  void Open() {
    shop->ShowView([this] { ++closes; });
    engine::Runtime::Step(kDt);
  }
  bool Active(const engine::Ref<engine::Button>& b) const { return b->sceneObject()->shownSelf(); }
  // Waits for the carousel's move by code to end, so the next browse is not ignored.
  void Settle() { Run(0.6f); }

  UpgradesManager* manager = nullptr;
  ShopView* shop = nullptr;
  int closes = 0;
  std::optional<RequestLog> requests;  // taken after the manager, so it hears the shop first
};

TEST_F(ShopTest, OpensOnTheCarInUseWithOneItemAndPodiumPerCar) {
  Open();
  EXPECT_TRUE(shop->sceneObject()->shownSelf());
  EXPECT_EQ(shop->currentCarId(), 0);
  EXPECT_EQ(shop->_carName->text, "Rookie");
  EXPECT_EQ(shop->carShopItems().size(), 4u);
  EXPECT_EQ(shop->carPodiumViews().size(), 4u);
  EXPECT_TRUE(Active(shop->_currentButton));
  EXPECT_FALSE(Active(shop->_useButton));
  EXPECT_FALSE(Active(shop->_purchaseButton));
  EXPECT_FALSE(Active(shop->_lockedButton));
  EXPECT_TRUE(shop->_snaoScrolling->isInited());
  // Reopening reuses the items.
  shop->CloseView();
  EXPECT_EQ(closes, 1);
  Open();
  // Still four after the second opening; building the items again would have left eight.
  EXPECT_EQ(shop->_parentCarItems->childCount(), 4);
}

TEST_F(ShopTest, ArrowsHideAtTheEnds) {
  Open();
  EXPECT_FALSE(shop->_leftArrow->shownSelf());
  EXPECT_TRUE(shop->_rightArrow->shownSelf());
  // Three moves lead from car 0 to car 3. Each one has to settle first, as an arrow pressed while
  // the carousel is moving would be lost and the count would fall short.
  for (int i = 0; i < 3; ++i) {
    shop->NextCarArrow();
    Settle();
  }
  EXPECT_EQ(shop->currentCarId(), 3);
  EXPECT_TRUE(shop->_leftArrow->shownSelf());
  EXPECT_FALSE(shop->_rightArrow->shownSelf());
  shop->NextCarArrow();
  EXPECT_EQ(shop->currentCarId(), 3) << "guarded at the last car";
  // No wait is needed here, because the refused step past the last car set nothing in motion.
  shop->PreviousCarArrow();
  EXPECT_EQ(shop->currentCarId(), 2);
}

TEST_F(ShopTest, ActionButtonPerCarState) {
  Open();
  struct Case {
    int car;
    const char* name;
    bool inUse, use, purchase, locked;
  };
  // The flags follow the order of the fields: in use, use, purchase, locked. Exactly one is true
  // per car, since the four buttons stand for states that exclude each other.
  const Case cases[] = {{1, "Scout", false, false, true, false}, {2, "Ranger", false, false, false, true}};
  for (const Case& c : cases) {
    // Clicking an item takes effect at once, even straight after another click, so this loop needs
    // no Settle between its cars.
    shop->OnClickCarItem(c.car);
    EXPECT_EQ(shop->_carName->text, c.name);
    EXPECT_EQ(Active(shop->_currentButton), c.inUse) << c.name;
    EXPECT_EQ(Active(shop->_useButton), c.use) << c.name;
    EXPECT_EQ(Active(shop->_purchaseButton), c.purchase) << c.name;
    EXPECT_EQ(Active(shop->_lockedButton), c.locked) << c.name;
  }
  EXPECT_EQ(shop->_lockedText->text, "Reach level 12 to unlock");
  CarShopItem* locked = shop->carShopItems()[2].get();
  EXPECT_TRUE(locked->_lockedView->shownSelf());
  EXPECT_EQ(locked->_lockedLevel->text, "LVL 12");
  EXPECT_TRUE(locked->_back->sceneObject()->shownSelf()) << "the browsed item is highlighted";
  CarShopItem* forSale = shop->carShopItems()[1].get();
  EXPECT_TRUE(forSale->_purchaseView->shownSelf());
  EXPECT_TRUE(forSale->_checkedPoint->shownSelf()) << "not seen yet";
  EXPECT_TRUE(shop->carShopItems()[0]->_currentCarIcon->shownSelf());
}

TEST_F(ShopTest, PurchaseUseAndThePurchasedPanel) {
  Open();
  shop->OnClickCarItem(1);
  shop->_purchaseButton->Press();
  // The whole log is compared, so it also proves that opening on car 0 sent no request. The check
  // of the car comes ahead of its purchase.
  EXPECT_EQ(requests->lines, (std::vector<std::string>{"check 1", "purchase 1"}));
  EXPECT_TRUE(shop->_purchasedView->shownSelf());
  EXPECT_EQ(shop->_purchasedNameCar->text, "Scout");
  EXPECT_EQ(shop->_purchasedUpgrade1->text, "1");
  EXPECT_EQ(manager->Currency(), 900) << "the manager bought it";
  // Buying does not change the car in use; that takes this second step, which sends the swap and
  // closes the panel but leaves the shop open.
  shop->SelectCarPurchasedView();
  EXPECT_EQ(requests->lines.back(), "swap 1");
  EXPECT_FALSE(shop->_purchasedView->shownSelf());
  EXPECT_EQ(manager->CurrentCar(), 1);
  EXPECT_TRUE(Active(shop->_currentButton));

  shop->OnClickCarItem(0);
  EXPECT_TRUE(Active(shop->_useButton));
  shop->_useButton->Press();
  EXPECT_EQ(requests->lines.back(), "swap 0");
  EXPECT_EQ(manager->CurrentCar(), 0);
  EXPECT_FALSE(shop->sceneObject()->shownSelf()) << "use closes the shop";
  // The one close comes from the use button. Had picking the car in the purchased panel closed the
  // shop too, the count would be 2.
  EXPECT_EQ(closes, 1);
}

// The price is shown where the car is bought; the wallet counts down as it pays.
TEST_F(ShopTest, ThePriceIsShownAndTheWalletCountsDownOnAPurchase) {
  Open();
  EXPECT_EQ(shop->_moneyCounter->text, "1000");
  shop->OnClickCarItem(1);
  EXPECT_EQ(shop->_priceText->text, "100");
  EXPECT_EQ(shop->_priceText->color, shop->_priceColor);
  shop->_purchaseButton->Press();
  ASSERT_EQ(manager->Currency(), 900);
  // The manager already holds 900 at this point, while the label has only begun its way down from
  // 1000, so the text must still read higher.
  const int right = std::stoi(shop->_moneyCounter->text);
  EXPECT_GT(right, 900) << "counting, not jumping";
  Run(0.6f);
  EXPECT_EQ(shop->_moneyCounter->text, "900");
}

// A purchase the wallet cannot pay says why, and shakes the price, instead of the purchased
// panel; an unaffordable price reads in the warning colour.
TEST_F(ShopTest, ARefusedPurchaseSaysNotEnoughCoins) {
  // With 30 in the wallet and a price of 100, the refusal has to name the missing 70.
  engine::Preferences::SetInt("Currency", 30);
  ProgressionRequests::Target().Reload();  // the manager reloads from the store
  Open();
  shop->OnClickCarItem(1);
  EXPECT_EQ(shop->_priceText->color, shop->_warningColor);
  EXPECT_FALSE(shop->_refusedText->sceneObject()->shownSelf());
  // The resting place is taken before the press, since the shake moves the text. The price must
  // return to exactly this spot, or repeated refusals would make it drift.
  const engine::Vector3 at = shop->_priceText->transform()->localPosition();
  shop->_purchaseButton->Press();
  EXPECT_FALSE(shop->_purchasedView->shownSelf());
  EXPECT_TRUE(shop->_refusedText->sceneObject()->shownSelf());
  EXPECT_EQ(shop->_refusedText->text, "Not enough coins: 70 more needed");
  EXPECT_EQ(manager->Currency(), 30);
  EXPECT_TRUE(Active(shop->_purchaseButton)) << "still for sale";
  // A tenth of a second falls within the shake, and the half second after it is enough for the
  // shake to end.
  Run(0.1f);
  EXPECT_NE(shop->_priceText->transform()->localPosition(), at) << "the price shakes";
  Run(0.5f);
  EXPECT_EQ(shop->_priceText->transform()->localPosition(), at) << "and comes back to rest";
  // Browsing on clears the note.
  shop->OnClickCarItem(0);
  EXPECT_FALSE(shop->_refusedText->sceneObject()->shownSelf());
}

// The shop opens on the car in use, also when that is not the first car.
TEST_F(ShopTest, OpensOnTheCarInUseWhereverItStands) {
  engine::Preferences::SetInt(car_keys::Purchased(1), 1);
  engine::Preferences::SetInt("Current_Car", 1);
  ProgressionRequests::Target().Reload();  // the manager reloads from the store
  ASSERT_EQ(manager->CurrentCar(), 1);
  Open();
  Run(0.6f);
  EXPECT_EQ(shop->currentCarId(), 1);
  EXPECT_EQ(shop->_carName->text, "Scout");
  shop->CloseView();
  Open();
  // The wait gives the carousel time to report an item of its own; such a report must not move the
  // shop away from the car in use.
  Run(0.6f);
  EXPECT_EQ(shop->currentCarId(), 1);
}

TEST_F(ShopTest, PodiumPicturesSlideAtConstantSpeed) {
  Open();
  // The width of the screen in pixels. The picture of car i starts centred at (i + 0.5) widths, so
  // car 0 stands at 720 and car 3 at 5040, three widths off to the right.
  const float w = 1440.0f;
  std::vector<float> start;
  for (auto& p : shop->carPodiumViews()) start.push_back(p->transform()->position().x);
  EXPECT_FLOAT_EQ(start[0], w * 0.5f);
  EXPECT_FLOAT_EQ(start[3], w * 3.5f);
  shop->OnClickCarItem(3);
  // The targets are set as soon as the item is clicked, before any frame has run: every picture is
  // to move left by three widths, or 4320 pixels.
  for (size_t i = 0; i < start.size(); ++i) EXPECT_FLOAT_EQ(shop->carPodiumViews()[i]->target().x, start[i] - 3 * w);
  // 5 screen widths per second: every picture covers the same distance per frame.
  engine::Runtime::Step(0.1f);
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_NEAR(shop->carPodiumViews()[i]->transform()->position().x, start[i] - 0.5f * w, 0.5f) << i;
  engine::Runtime::Step(0.1f);
  // Two steps of 0.1 s at five widths per second make one full width. The speed stays the same
  // from step to step, with no easing in or out.
  EXPECT_NEAR(shop->carPodiumViews()[0]->transform()->position().x, start[0] - w, 0.5f);
  // Three widths take 0.6 s, and 0.7 s have passed after this run. The pictures must stop at their
  // targets and not overshoot by the spare tenth.
  Run(0.5f);
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_FLOAT_EQ(shop->carPodiumViews()[i]->transform()->position().x, start[i] - 3 * w) << "lands exactly";
  EXPECT_FLOAT_EQ(shop->carPodiumViews()[3]->transform()->position().x, w * 0.5f);
  EXPECT_FALSE(shop->carPodiumViews()[0]->_lockedObj->shownSelf());
  EXPECT_TRUE(shop->carPodiumViews()[3]->_lockedObj->shownSelf());
}

TEST_F(ShopTest, SwipesBeyondOneHundredPixelsChangeTheCar) {
  Open();
  // The cases run in one open shop, so each starts from the car the last one left: -100 stays on
  // car 0, -101 goes to car 1, 101 returns to car 0, and 100 stays there. Their order matters.
  struct Case {
    float dx;  // finger movement, pixels
    int expected;
  };
  // Moving left goes to the next car; a move of exactly 100 pixels is not a swipe.
  for (const Case& c : {Case{-100.0f, 0}, Case{-101.0f, 1}, Case{101.0f, 0}, Case{100.0f, 0}}) {
    SCOPED_TRACE(c.dx);
    auto input = std::make_unique<engine::ScriptedInput>();
    // High on the screen, over the podium row rather than the carousel.
    const engine::Vector2 from{720, 2100};
    input->Press(from).MoveTo({from.x + c.dx, from.y}).Release().Idle(2);
    engine::Input::SetBackend(std::move(input));
    Run(0.1f);
    EXPECT_EQ(shop->currentCarId(), c.expected);
    // The script is taken away before the wait, so that no input is left to act while the carousel
    // settles.
    engine::Input::SetBackend(nullptr);
    Settle();
  }
}

TEST_F(ShopTest, SwipesAreIgnoredWhileTheCarouselMoves) {
  Open();
  // The flag is set by hand to stand for a finger on the carousel. The swipe covers 320 pixels,
  // well over the limit, so only the flag can be what holds it back.
  shop->_snaoScrolling->isScrolling = true;
  auto input = std::make_unique<engine::ScriptedInput>();
  input->Press({720, 2100}).MoveTo({400, 2100}).Release().Idle(2);
  engine::Input::SetBackend(std::move(input));
  Run(0.1f);
  EXPECT_EQ(shop->currentCarId(), 0);
  // Cleared again so that the second half tests the move by code alone, not the leftover flag.
  shop->_snaoScrolling->isScrolling = false;

  shop->NextCarArrow();  // a move by code is running
  input = std::make_unique<engine::ScriptedInput>();
  input->Press({720, 2100}).MoveTo({400, 2100}).Release().Idle(2);
  engine::Input::SetBackend(std::move(input));
  Run(0.1f);
  // Car 1 comes from the arrow. Had the swipe counted as well, the shop would be on car 2.
  EXPECT_EQ(shop->currentCarId(), 1);
}

TEST_F(ShopTest, CarouselReportsBrowseTheShop) {
  Open();
  // Called directly, the way the carousel reports the item it has reached. The shop must follow
  // such a report just as it follows a click.
  shop->ScrollAndSnap(2);
  EXPECT_EQ(shop->currentCarId(), 2);
  EXPECT_EQ(shop->_carName->text, "Ranger");
  shop->ScrollAndSnap(2);  // repeats change nothing
  EXPECT_EQ(shop->currentCarId(), 2);
}

TEST_F(ShopTest, GaugeColourUsesTheLastReachedThreshold) {
  shop->_colorUpgrades = {{0.0f, Color::red()}, {0.5f, Color::green()}, {1.0f, Color::blue()}};
  // Progress is 3 / 5 = 0.6, which has reached 0 and 0.5 but not 1, so the middle colour applies.
  // The shop need not be open, as the lookup uses only the list set above.
  EXPECT_EQ(shop->GetColorInProgress(3, 0, 5), Color::green());  // p = 0.6
  EXPECT_EQ(shop->GetColorInProgress(0, 0, 5), Color::red());
  EXPECT_EQ(shop->GetColorInProgress(5, 0, 5), Color::blue());
}

// The garage's car strip with more cars than it shows at once: all eight owned, the car in use
// chosen per case.
class CarStripTest : public ScreensTest {
 protected:
  // Ownership and the car in use are written after the manager is created, so the reload must come
  // before the shop is built and shown. The closing run gives the strip time to take its place.
  void Build(int inUse) {
    std::vector<CarSpec> cars;
    cars.reserve(8);
    for (int i = 0; i < 8; ++i) cars.push_back({"Car" + std::to_string(i), 0, 0, 5});
    manager = CreateManager(Tables(cars), 1000);
    for (int i = 0; i < 8; ++i) Own(i);
    engine::Preferences::SetInt("Current_Car", inUse);
    ProgressionRequests::Target().Reload();  // the manager reloads from the store
    shop = content::screens::BuildShop(Canvas());
    engine::Runtime::Step(kDt);
    shop->ShowView([] {});
    Run(0.2f);
  }
  // Both the strip and the cards are measured in screen space, so their edges can be compared
  // directly although the cards sit inside a panel that scrolls.
  engine::Rect Strip() const { return engine::UI::ScreenRect(*shop->_scrollRect->sceneObject()->rectTransform()); }
  engine::Rect Card(int i) const {
    return engine::UI::ScreenRect(*shop->carShopItems()[static_cast<size_t>(i)]->sceneObject()->rectTransform());
  }

  UpgradesManager* manager = nullptr;
  ShopView* shop = nullptr;
};

// The strip starts at its left edge and opens on the car in use, wherever that stands.
TEST_F(CarStripTest, OpensAtItsLeftEdgeOrOnTheCarInUse) {
  // Both flags are false when the car in use lies mid-strip, as with car 4; then only the general
  // checks on visibility and empty space apply.
  struct Case {
    int inUse;
    bool firstAtLeft, lastAtRight;
  };
  constexpr float kMargin = 30.0f;  // the row's padding, canvas units (one to one on this canvas)
  for (const Case& c : {Case{0, true, false}, Case{1, true, false}, Case{4, false, false}, Case{7, false, true}}) {
    SCOPED_TRACE(testing::Message() << "car in use " << c.inUse);
    // Every case starts from a new runtime and an empty store, so neither the car in use nor the
    // strip's position carries over from the case before.
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    Build(c.inUse);
    ASSERT_EQ(shop->carShopItems().size(), 8u);
    EXPECT_EQ(shop->currentCarId(), c.inUse);
    const engine::Rect strip = Strip(), first = Card(0), last = Card(7), inUse = Card(c.inUse);
    if (c.firstAtLeft) {
      EXPECT_NEAR(first.x, strip.x + kMargin, 0.5f) << "the first card at the left";
    }
    if (c.lastAtRight) {
      EXPECT_NEAR(last.x + last.width, strip.x + strip.width - kMargin, 0.5f) << "the last card at the right";
    }
    EXPECT_GE(inUse.x, strip.x - 0.5f) << "the car in use is whole in view";
    EXPECT_LE(inUse.x + inUse.width, strip.x + strip.width + 0.5f) << "the car in use is whole in view";
    // These two checks hold in every case: the strip may move to show the car in use, but never so
    // far that more than the row's own margin opens up at either end.
    EXPECT_LE(first.x, strip.x + kMargin + 0.5f) << "no empty space before the first card";
    EXPECT_GE(last.x + last.width, strip.x + strip.width - kMargin - 0.5f) << "none after the last";
    // A strip that came to rest nearer to another card could report that card as browsed. A full
    // second at rest shows that this does not happen.
    Run(1.0f);
    EXPECT_EQ(shop->currentCarId(), c.inUse) << "the strip at rest keeps the car in use browsed";
  }
}

// A visit that browsed away leaves the strip there; the next visit opens on the car in use again.
TEST_F(CarStripTest, ReopensOnTheCarInUse) {
  Build(0);
  shop->OnClickCarItem(6);
  Run(0.8f);
  ASSERT_EQ(shop->currentCarId(), 6);
  // Taken before the shop closes, as the next opening moves the strip back. The last check uses it
  // to prove that there was a displacement to undo.
  const float browsedAway = Card(0).x;
  shop->CloseView();
  shop->ShowView([] {});
  Run(1.0f);
  EXPECT_EQ(shop->currentCarId(), 0);
  EXPECT_NEAR(Card(0).x, Strip().x + 30.0f, 0.5f);
  EXPECT_LT(browsedAway, Strip().x) << "the browse had moved the strip";
}

TEST_F(CarStripTest, DraggingTheCarouselDrivesTheSnapAndBrowses) {
  Build(0);
  const engine::Rect view = Strip();
  const engine::Vector2 from{view.x + view.width * 0.5f, view.y + view.height * 0.5f};
  engine::PointerRouter::PointerDown(from);
  engine::Runtime::Step(kDt);
  // The finger moves 29 units per frame for ten frames, 290 in all, so the drag is seen as a
  // movement over time and not as one jump. Positions are counted from the start, not from the
  // previous frame.
  for (int i = 1; i <= 10; ++i) {
    engine::PointerRouter::PointerMove({from.x - 29.0f * static_cast<float>(i), from.y});
    engine::Runtime::Step(kDt);
  }
  // 290 units left of the start brings the fourth card nearest the middle.
  EXPECT_TRUE(shop->_snaoScrolling->isScrolling) << "begin-drag reaches the carousel";
  EXPECT_EQ(shop->currentCarId(), 3) << "the carousel reports the nearest item while dragging";
  Run(0.5f);  // the finger rests, so the release throws nothing
  engine::PointerRouter::PointerUp({from.x - 290.0f, from.y});
  engine::Runtime::Step(kDt);
  EXPECT_FALSE(shop->_snaoScrolling->isScrolling) << "end-drag reaches the carousel";
  // Leaves time for the snap to finish, so that the positions below are those at rest.
  Run(2.0f);
  EXPECT_EQ(shop->currentCarId(), 3) << "it settles on the item nearest the release";
  // pansPos holds the panel position that belongs to each item, so at rest the panel must match
  // entry 3. The check after it confirms on screen that this entry really centres the card.
  EXPECT_NEAR(shop->_scrollPanel->anchoredPosition.x, shop->_snaoScrolling->pansPos()[3].x, 1.0f);
  const engine::Rect card = Card(3);
  EXPECT_NEAR(card.x + card.width * 0.5f, view.x + view.width * 0.5f, 1.0f) << "centred in the strip";
}

class GaugeTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // The batch lasts until SetUp returns, so the gauge has its label and its parent for the
    // segments before the batch closes.
    engine::ConstructionBatch batch;
    engine::SceneObject* go = engine::SceneObject::CreateUI("gauge", Canvas());
    gauge = go->Add<ShopUpgradeView>();
    gauge->_level = engine::SceneObject::CreateUI("level", go->transform())->Add<engine::Text>();
    gauge->_parentFills = engine::SceneObject::CreateUI("fills", go->transform())->transform();
    segment.name = "segment";
    // Each call makes a fresh segment with no parent; the gauge puts it under its own. Gray is the
    // template's colour, so a segment that is still gray was not coloured by the gauge.
    segment.build = [] {
      engine::SceneObject* s = engine::SceneObject::CreateUI("segment", nullptr);
      engine::Image* image = s->Add<engine::Image>();
      image->type = engine::ImageType::Filled;
      image->color = Color::gray();
      return s;
    };
  }
  ShopUpgradeView* gauge = nullptr;
  engine::Template segment;
};

TEST_F(GaugeTest, FiveSegmentsOfEighteenPercentFirstTwoColoured) {
  gauge->SetView(segment, 2, 0, 5, Color::red());
  EXPECT_EQ(gauge->_level->text, "2");
  engine::Transform* fills = gauge->_parentFills.get();
  ASSERT_EQ(fills->childCount(), 5);
  for (int i = 0; i < 5; ++i) {
    engine::Image* image = fills->GetChild(i)->sceneObject()->Get<engine::Image>();
    // Each of the five segments has a fifth of the circle, 0.2, and fills nine tenths of it, 0.18.
    // The remaining 0.02 is the gap, 7.2 degrees, half of which is the 3.6 used below.
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.18f) << i;
    // The number of coloured segments is the tier less the minimum, 2 - 0 = 2 here, counted from
    // the first.
    EXPECT_EQ(image->color, i < 2 ? Color::red() : Color::gray()) << i;
    // Clockwise by i fifths plus half the gap between segments.
    const float expected = 360.0f - (72.0f * static_cast<float>(i) + 3.6f);
    // Segment 1, for example, stands at 360 - (72 + 3.6) = 284.4 degrees.
    EXPECT_NEAR(fills->GetChild(i)->localEulerAngles().z, expected, 0.01f) << i;
  }
  // The new range 2..4 needs 4 - 2 = 2 segments; adding them to the five from before would give
  // seven.
  gauge->SetView(segment, 4, 2, 4, Color::green());
  EXPECT_EQ(fills->childCount(), 2) << "old segments are replaced";
}

TEST_F(GaugeTest, NoRangeNoSegmentsButTheTier) {
  gauge->SetView(segment, 2, 0, 5, Color::red());
  // The minimum equals the maximum, so there is no range to divide the circle by. The first call
  // left five segments behind, which makes the zero below prove that they were removed.
  gauge->SetView(segment, 3, 3, 3, Color::red());
  EXPECT_EQ(gauge->_parentFills->childCount(), 0);
  EXPECT_EQ(gauge->_level->text, "3");
}

}  // namespace
