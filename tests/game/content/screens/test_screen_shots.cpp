// Renders every screen of a level offscreen (surfaceless EGL), writes a PNG of each into the
// build folder and checks that the labels and buttons really drew something there.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/prefs/preferences.h"
#include "engine/prefs/prefs_backend.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/audio/settings_view.h"
#include "game/components/framerate_display.h"
#include "game/content/cars/car_templates.h"
#include "game/content/screens/screen_templates.h"
#include "game/progression/car_data.h"
#include "game/progression/progression_keys.h"
#include "game/progression/progression_requests.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/car_shop_item.h"
#include "game/screens/car_shop_podium_view.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/save_notice_banner.h"
#include "game/screens/screen_sprites.h"
#include "game/screens/shop_upgrade_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/ui_upgrades.h"
#include "game/screens/win_view.h"
#include "tests/test_out.h"

using namespace engine;

namespace {

// The folder is shared by the portrait and landscape runs, so Name() has to keep their pictures
// apart.
std::filesystem::path OutDir() { return test_out::Folder("screens"); }

// Builds the progression tables as JSON, so the tests don't depend on the prices and tiers of the
// shipped data. The twelve tiers cost 40, 55, 70 and so on up to 205. Each of the four cars spans
// six tiers above its minimum: car 3 runs from 3 to 9, which still fits the table.
nlohmann::json Table() {
  nlohmann::json tiers = nlohmann::json::array();
  for (int i = 0; i < 12; ++i) tiers.push_back({{"Tier", i}, {"UpgradeCost", 40 + 15 * i}});
  nlohmann::json list = nlohmann::json::array();
  const char* names[] = {"Rookie", "Scout", "Ranger", "Raptor"};
  for (int i = 0; i < 4; ++i) {
    const std::string id = std::to_string(i);
    // The icon paths end in the car's index, so car 1 owns "shot/shop1", "shot/locked1" and the
    // rest. The picture test below looks sprites up by exactly these names.
    list.push_back({{"Name", names[i]},
                    {"Tier", i},
                    {"OpensOnLevel", 5 * i},
                    {"UnlockCost", 300},
                    {"Min_Upgrade_Engine", i},
                    {"Min_Upgrade_Suspension", i},
                    {"Min_Upgrade_Steering", i},
                    {"Max_Upgrade_Engine", i + 6},
                    {"Max_Upgrade_Suspension", i + 6},
                    {"Max_Upgrade_Steering", i + 6},
                    {"Icon_CarShop", "shot/shop" + id},
                    {"Icon_CarShopLocked", "shot/locked" + id},
                    {"Icon_Colored", "shot/colored" + id},
                    {"Icon_Empty_Bar", "shot/empty" + id},
                    {"Icon_Filled_Bar", "shot/filled" + id}});
    // Ties a car to a model template while the roster has one for its index. The size check keeps
    // the index inside the roster if that has fewer than four entries, and such a car simply gets
    // no CarTemplate key.
    if (i < static_cast<int>(cars::Roster().size())) list.back()["CarTemplate"] = cars::Roster()[i].templateName;
  }
  return {{"EngineUpgrades", tiers},
          {"SuspensionUpgrades", tiers},
          {"SteeringUpgrades", tiers},
          {"CarsData", list},
          {"LevelsCashData", nlohmann::json::array({{{"CashOnPickup", 2}, {"CashOnLevelFinish", 120}},
                                                    {{"CashOnPickup", 2}, {"CashOnLevelFinish", 120}}})}};
}

// The parameter is the screen size in pixels. SetUp builds a fresh scene for each test and size,
// so a test may spend coins or hide screens without touching the next one.
class ScreenShots : public ::testing::TestWithParam<Vector2> {
 protected:
  // The order matters here: the renderer and the screen size come first, then the saved values,
  // then the manager with its tables, and last the screens, which draw on all of these. A fatal
  // failure on the way skips the test body.
  void SetUp() override {
    Runtime::Reset();
    Preferences::UseMemory();
    Input::SetBackend(nullptr);
    Random::InitState(11);
    const Vector2 size = GetParam();
    ASSERT_TRUE(Renderer::Initialize(RenderBackend::Offscreen, static_cast<int>(size.x), static_cast<int>(size.y)))
        << "surfaceless EGL did not start";
    // The UI measures against Screen while the picture comes from the Renderer, so both get the
    // same size. If they differed, the rectangles checked in Shoot() would not match the pixels.
    Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y));
    // The save is filled before the manager exists. The wallet of 480 covers the 300 that a car
    // costs in Table(), which the Shop test relies on.
    Preferences::SetInt(progression_keys::kCurrency, 480);
    Preferences::SetInt(car_keys::UpgradeEngine(0), 3);
    Preferences::SetInt(car_keys::UpgradeSuspension(0), 1);
    Preferences::SetInt(car_keys::Unlocked(1), 1);
    std::string error;
    auto data = UpgradeData::Parse(Table().dump(), "screenshot tables", error);
    ASSERT_TRUE(data) << error;
    {
      // The manager's tables and rewards are assigned within the batch's scope, so they are in
      // place by the time it closes and the scene starts to run.
      ConstructionBatch batch;
      manager = SceneObject::Create("Upgrades")->Add<UpgradesManager>();
      // The parsed tables are moved into a shared pointer, so `data` must not be read after this
      // line.
      manager->m_upgradeData = std::make_shared<UpgradeData>(std::move(*data));
      manager->m_baseLevelReward = 100;
      manager->m_incrementLevelReward = 5;
      Camera* cam = SceneObject::Create("camera")->Add<Camera>();
      cam->clearFlags = CameraClearFlags::SolidColor;
      cam->backgroundColor = Color::FromBytes(120, 170, 220);
    }
    cars::RegisterCarTemplates();
    ScreenSprites::Clear();  // the pictures are filmed from the models on this device
    // The developer panel is built only while this flag is on. It is switched off again straight
    // after the build because it is global state that would otherwise carry over into later tests.
    content::screens::SetDeveloperMode(true);
    screens = content::screens::BuildLevelScreens();
    content::screens::SetDeveloperMode(false);
    // One frame runs before a test body starts, so the tests begin with a scene that has already
    // been stepped.
    Runtime::Step(1.0f / 60.0f);
  }
  // GoogleTest calls this even when SetUp stopped at a failed assertion, so it can meet a
  // half-built scene.
  void TearDown() override {
    Renderer::Shutdown();
    Runtime::Reset();
    Preferences::UseMemory();
  }

  // Adds the orientation to a picture's name: "menu" at 720 x 1480 becomes "menu_portrait.png". A
  // square size would count as portrait.
  std::string Name(const std::string& screen) const {
    const Vector2 size = GetParam();
    return screen + (size.x > size.y ? "_landscape" : "_portrait") + ".png";
  }

  // Renders, writes the PNG and checks every named element's rectangle for non-uniform pixels.
  void Shoot(const std::string& screen, const std::vector<const Component*>& elements) {
    // Changes made by the test just before the call need a frame to reach the layout and the
    // picture.
    Runtime::Step(1.0f / 60.0f);
    std::shared_ptr<Texture> shot = Renderer::CaptureScreen();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->EncodeToPNG((OutDir() / Name(screen)).string()));
    // A null element is a fatal failure that leaves Shoot() at once, so the elements after it go
    // unchecked, while the calling test carries on with its next line.
    for (const Component* c : elements) {
      ASSERT_TRUE(c);
      const RectTransform* rt = c->sceneObject()->rectTransform();
      ASSERT_TRUE(rt);
      const Rect r = UI::ScreenRect(*rt);
      std::set<uint32_t> colours;
      // The rectangle is clipped to the picture before sampling, so GetPixel32 is never asked for
      // a pixel outside it. An element wholly off the left edge ends with x1 at or below x0 = 0,
      // fails the width check and yields no samples.
      const int x0 = std::max(0, static_cast<int>(r.x)), y0 = std::max(0, static_cast<int>(r.y));
      const int x1 = std::min(shot->width(), static_cast<int>(r.x + r.width));
      const int y1 = std::min(shot->height(), static_cast<int>(r.y + r.height));
      EXPECT_GT(x1 - x0, 2) << screen << ": " << c->sceneObject()->name() << " lies off screen";
      EXPECT_GT(y1 - y0, 2) << screen << ": " << c->sceneObject()->name() << " lies off screen";
      // Every second pixel in both directions is enough to tell a drawn element from a flat area,
      // and it quarters the reads.
      for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2) {
          const Rgba8 p = shot->GetPixel32(x, y);
          // Red, green and blue are packed into one number so that the set counts distinct
          // colours. Alpha is left out, as a change in it alone is nothing a player would see.
          colours.insert((uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b);
        }
      // A plain background gives one colour. Asking for three means that text, an edge or shading
      // must be there, but not that it is the right text. The layout and text checks of the tests
      // cover more of that.
      EXPECT_GE(colours.size(), 3u) << screen << ": " << c->sceneObject()->name() << " drew nothing at " << r.x << ","
                                    << r.y << " " << r.width << "x" << r.height;
    }
  }

  // Every shown label and button under `root` lies inside the screen, and none covers another
  // (a caption inside its own button aside). Labels count by the glyphs they draw, so a caption
  // spilling past its box or off the screen is caught too.
  void ExpectLaidOutCleanly(const std::string& screen, const SceneObject* root) {
    // Positions are read from the scene and not from a picture, so one frame has to pass for the
    // layout to follow what the test has just shown or hidden.
    Runtime::Step(1.0f / 60.0f);
    struct Piece {
      const SceneObject* go;
      Rect r;
    };
    // Buttons and labels go into one list, so that button against button, label against label and
    // label against button are all compared by the same loop.
    std::vector<Piece> pieces;
    const Vector2 size = GetParam();
    for (const Button* b : root->FindAllInChildren<Button>()) {
      // A hidden parent hides the button too, hence the test of the whole tree and not of the
      // object alone.
      if (!b->sceneObject()->shownInTree()) continue;
      pieces.push_back({b->sceneObject(), UI::ScreenRect(*b->sceneObject()->rectTransform())});
    }
    for (const Text* t : root->FindAllInChildren<Text>()) {
      // Skips labels that draw nothing, such as those that are empty or fully transparent. They
      // may well lie over something else without a player noticing.
      if (!t->sceneObject()->shownInTree() || !t->enabled() || t->text.empty() || t->color.a <= 0.0f) continue;
      const Canvas* canvas = t->canvas();
      // The glyphs are laid out at the canvas's scale, as the size of the text on screen depends
      // on it. A label without a canvas is measured at scale 1.
      const TextLayout layout = t->Layout(canvas ? canvas->scaleFactor() : 1.0f);
      if (layout.glyphs.empty()) continue;
      const Matrix4 m = t->transform()->localToWorldMatrix();
      // The box starts inside out, so the first corner sets all four sides. This works because
      // layouts without glyphs were skipped above; otherwise the inverted box would join the list.
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const PlacedGlyph& g : layout.glyphs)
        for (const Vector2 c : {Vector2{g.quad.xMin(), g.quad.yMin()}, Vector2{g.quad.xMax(), g.quad.yMax()}}) {
          // Glyph quads are in the label's own space, so they are moved through its matrix to be
          // comparable with the buttons' screen rectangles. Two opposite corners span the quad as
          // long as the label is not rotated.
          const Vector3 w = m.MultiplyPoint3x4({c.x, c.y, 0});
          x0 = std::min(x0, w.x);
          y0 = std::min(y0, w.y);
          x1 = std::max(x1, w.x);
          y1 = std::max(y1, w.y);
        }
      pieces.push_back({t->sceneObject(), Rect::MinMaxRect(x0, y0, x1, y1)});
    }
    // A piece wholly beyond the screen is parked there on purpose (the garage's podiums wait
    // beside it); only one the screen's edge cuts through is out of place.
    const Rect screenRect{0, 0, size.x, size.y};
    std::erase_if(pieces, [&](const Piece& p) {
      return p.r.xMin() >= screenRect.xMax() || p.r.xMax() <= 0 || p.r.yMin() >= screenRect.yMax() || p.r.yMax() <= 0;
    });
    // With no pieces left the loops below would check nothing and the test would pass on an empty
    // screen.
    ASSERT_FALSE(pieces.empty()) << screen;
    for (const Piece& p : pieces) {
      // Half a pixel of slack absorbs rounding in the scaled layout.
      EXPECT_TRUE(p.r.xMin() >= -0.5f && p.r.yMin() >= -0.5f && p.r.xMax() <= size.x + 0.5f &&
                  p.r.yMax() <= size.y + 0.5f)
          << screen << ": " << p.go->name() << " reaches off the screen: " << p.r.x << "," << p.r.y << " " << p.r.width
          << "x" << p.r.height;
    }
    // Starting `j` after `i` compares each pair once and never a piece with itself.
    for (size_t i = 0; i < pieces.size(); ++i)
      for (size_t j = i + 1; j < pieces.size(); ++j) {
        const Piece& a = pieces[i];
        const Piece& b = pieces[j];
        // A caption lies on its button by design, and which of the two comes first in the list is
        // not fixed, so the relation is tested both ways.
        if (a.go->transform()->IsChildOf(*b.go->transform()) || b.go->transform()->IsChildOf(*a.go->transform()))
          continue;
        // The shared width is the smaller right edge minus the larger left edge. Pieces spanning
        // 100 to 200 and 190 to 300 share 10 pixels; pieces that stand apart give a negative
        // number.
        const float w = std::min(a.r.xMax(), b.r.xMax()) - std::max(a.r.xMin(), b.r.xMin());
        const float h = std::min(a.r.yMax(), b.r.yMax()) - std::max(a.r.yMin(), b.r.yMin());
        // Both directions must overlap by more than a pixel, so neighbours whose edges just touch
        // pass.
        EXPECT_FALSE(w > 1.0f && h > 1.0f) << screen << ": " << a.go->name() << " and " << b.go->name() << " overlap";
      }
  }

  // Set by SetUp. The tests read car details and the wallet through it, the same manager that the
  // screens work with.
  UpgradesManager* manager = nullptr;
  content::screens::LevelScreens screens;
};

// Draws the menu over the save made in SetUp: 480 coins, engine tier 3 and suspension tier 1 on
// the first car.
TEST_P(ScreenShots, Menu) {
  (void)screens.menu->ShowView(screens.shop, false, true, 6);
  Shoot("menu", {screens.menu->_moneyCounter.get(), screens.menu->_levelPower.get(), screens.menu->_costSusp.get(),
                 screens.menu->_buttonPower.get(), screens.menu->_buttonSteer.get()});
  ExpectLaidOutCleanly("menu", screens.menu->sceneObject());
}

TEST_P(ScreenShots, Hud) {
  // The menu is the screen that starts out shown, so tests of other screens hide it first. Left
  // on, its pixels could make an element that drew nothing pass.
  screens.menu->sceneObject()->SetShown(false);
  screens.hud->ShowView(6, 480, true);
  screens.hud->SetProgress(0.4f);
  Shoot("hud", {screens.hud->_level.get(), screens.hud->_money.get(), screens.hud->_progress.get(),
                screens.hud->_steerTutorialText.get()});
  ExpectLaidOutCleanly("hud", screens.hud->sceneObject());
}

// The first result is photographed and measured. The second reuses the same open view and is only
// measured, because what matters there is whether the longer text still fits.
TEST_P(ScreenShots, Lose) {
  screens.menu->sceneObject()->SetShown(false);
  (void)screens.lose->ShowView(PlayerResult::Crash);
  Shoot("lose", {screens.lose->_loseText.get(), screens.lose->_continueButton.get()});
  ExpectLaidOutCleanly("lose", screens.lose->sceneObject());
  (void)screens.lose->ShowView(PlayerResult::OffTrack);  // the longest reason
  ExpectLaidOutCleanly("lose off the course", screens.lose->sceneObject());
}

TEST_P(ScreenShots, PauseAndSettings) {
  screens.menu->sceneObject()->SetShown(false);
  screens.pause->SetShown(true);
  // The panel is measured after 0.3 s and not on its first frame, so that it is checked as the
  // player finds it once it has opened. The settings below get the same time.
  Runtime::RunFor(0.3f);
  ExpectLaidOutCleanly("pause", screens.pause);
  screens.pause->SetShown(false);
  screens.settings->Open();
  Runtime::RunFor(0.3f);
  ExpectLaidOutCleanly("settings", screens.settings->sceneObject());
}

// Walks one win from the reward to the offer of a new car. Each part continues from the state the
// last one left, so the steps and their waits cannot be reordered.
TEST_P(ScreenShots, WinAndNewCar) {
  screens.menu->sceneObject()->SetShown(false);
  (void)screens.win->ShowView(0.7f, 1.0f, manager->GetCarInfo(1), 480, 120, 6);
  Runtime::RunFor(5.1f);  // the continue button is full size 5 s after the show
  Shoot("win",
        {screens.win->_levelCleared.get(), screens.win->_moneyLevel.get(), screens.win->_progressToNextCarText.get(),
         screens.win->_claimX3Button.get(), screens.win->_continueButton.get(), screens.win->_countMoney.get()});
  ExpectLaidOutCleanly("win", screens.win->sceneObject());
  // Starts the coin count. The first picture is taken 1.2 s into it, and after 4.2 s in all the
  // label must have arrived at the wallet's real value.
  screens.win->OnContinueClick();
  Runtime::RunFor(1.2f);
  Shoot("win_coins", {screens.win->_countMoney.get()});
  Runtime::RunFor(3.0f);
  // Compared with the manager's own wallet, so the exact reward is not fixed here. The next check
  // makes sure that it grew beyond the 480 at the start, as two equal but unchanged numbers would
  // pass this one.
  EXPECT_EQ(screens.win->_countMoney->text, std::to_string(manager->Currency()));
  EXPECT_GT(manager->Currency(), 480);
  Shoot("win_new_car", {screens.win->_nameCar.get(), screens.win->_useButton.get(), screens.win->_loseButton.get(),
                        screens.win->_newCarImage.get(), screens.win->_upgrade1.get(), screens.win->_priceText.get()});
  ExpectLaidOutCleanly("new car", screens.win->_nextCarPanel.get());
  // A wallet that cannot pay for the new car: what is missing, under the price.
  Preferences::SetInt(progression_keys::kCurrency, 120);
  // The preference was written directly, past the manager, so the progression has to read it
  // again. The car costs 300 and the wallet now holds 120, which gives the 180 in the expected
  // message.
  ProgressionRequests::Target().Reload();
  screens.win->OnUseItClick();
  Runtime::RunFor(0.5f);
  EXPECT_EQ(screens.win->_refusedText->text, "Not enough coins: 180 more needed");
  Shoot("win_new_car_refused",
        {screens.win->_refusedText.get(), screens.win->_priceText.get(), screens.win->_loseButton.get()});
}

// ShowView hands the garage to the menu, and the menu then opens it, so the garage is reached by
// the same path as in play.
TEST_P(ScreenShots, Shop) {
  (void)screens.menu->ShowView(screens.shop, false, false, 6);
  screens.menu->OpenShopView();
  Runtime::RunFor(0.3f);
  Shoot("shop", {screens.shop->_carName.get(), screens.shop->_currentButton.get(), screens.shop->_upgrade1.get(),
                 screens.shop->carShopItems()[0].get(), screens.shop->carShopItems()[1].get()});
  // Moves on to the second car, which the save marks as unlocked but which still has to be bought.
  // The 0.8 s give the podiums time to bring it into the picture.
  screens.shop->NextCarArrow();
  Runtime::RunFor(0.8f);
  Shoot("shop_for_sale", {screens.shop->_purchaseButton.get(), screens.shop->carPodiumViews()[1]->_icon.get()});
  ExpectLaidOutCleanly("shop", screens.shop->sceneObject());
  // The wallet holds 480 and the car costs 300, so the purchase must go through and open the
  // purchased panel. The assertion comes before the layout check, which would otherwise look at a
  // hidden panel.
  screens.shop->OnPurchaseButton();
  Runtime::RunFor(0.5f);
  ASSERT_TRUE(screens.shop->_purchasedView->shownInTree()) << "the wallet pays for the second car";
  ExpectLaidOutCleanly("purchased", screens.shop->_purchasedView.get());
}

TEST_P(ScreenShots, DeveloperPanel) {
  // The panel exists because SetUp had developer mode on while it built the screens; without that
  // this pointer is null.
  ASSERT_TRUE(screens.developer);
  screens.developer->UpgradesButtonClicked();
  Shoot("developer", {screens.developer->m_currency.get(), screens.developer->m_engineCost.get(),
                      screens.developer->m_addCurrencyBtn.get()});
}

// The notice of a store that cannot be written shows over every screen, readable, and clear of
// the controls of the menu, the drive and the garage.
TEST_P(ScreenShots, SaveNoticeStaysClearOfTheControls) {
  ASSERT_TRUE(screens.saveNotice);
  // Each orientation gets an empty folder of its own, so no database from an earlier run can
  // change who holds the save.
  const std::filesystem::path dir = test_out::FreshFolder(std::filesystem::path("screens_store") / Name("notice"));
  const std::string path = (dir / "prefs.sqlite3").string();
  // Must be opened before UseFile below and stay alive until the end of the test. It holds the
  // store, which is what makes the second opening fail and raises the notice.
  std::unique_ptr<PrefsBackend> otherCopy = OpenSqlitePrefs(path);  // another copy of the game holds the save
  Preferences::UseFile(path);
  // The banner is measured anew on each call, since the screens change between calls. A path that
  // Find() does not know arrives here as null and fails the assertion, which leaves this lambda
  // but not the test.
  const auto clearOf = [&](const char* screen, std::initializer_list<const Transform*> controls) {
    const Rect banner = UI::ScreenRect(*screens.saveNotice->_banner->rectTransform());
    for (const Transform* control : controls) {
      ASSERT_TRUE(control);
      const Rect r = UI::ScreenRect(*control->sceneObject()->rectTransform());
      // The comparisons are strict, so a control whose edge merely touches the banner is not
      // counted as covered.
      const bool overlap = r.x < banner.x + banner.width && banner.x < r.x + r.width &&
                           r.y < banner.y + banner.height && banner.y < r.y + r.height;
      EXPECT_FALSE(overlap) << screen << ": the notice covers " << control->sceneObject()->name();
    }
  };

  (void)screens.menu->ShowView(screens.shop, false, false, 6);
  // The banner takes up the notice while the scene runs, so a frame must pass before it can be
  // expected to show.
  Runtime::Step(1.0f / 60.0f);
  ASSERT_TRUE(screens.saveNotice->_banner->shownInTree());
  EXPECT_EQ(screens.saveNotice->_text->text, Preferences::Notice());
  const Transform* menu = screens.menu->transform();
  Shoot("save_notice_menu", {screens.saveNotice->_text.get(), screens.menu->_buttonPower.get()});
  clearOf("menu", {screens.menu->_buttonPower->transform(), screens.menu->_buttonSusp->transform(),
                   screens.menu->_buttonSteer->transform(), screens.menu->_playButton->transform(),
                   menu->Find("Column/ShopButton"), menu->Find("Column/SettingsButton")});

  // Only the screen beneath changes from here on. The notice is never raised again, so these parts
  // also check that it stays up from one screen to the next.
  screens.menu->sceneObject()->SetShown(false);
  screens.hud->ShowView(6, 480, true);
  const Transform* hud = screens.hud->transform();
  Shoot("save_notice_hud", {screens.saveNotice->_text.get(), screens.hud->_level.get()});
  clearOf("drive", {hud->Find("Column/Pause"), hud->Find("Column/Restart"), screens.hud->_progress->transform(),
                    screens.hud->_steerTutorialText->transform()});

  screens.hud->sceneObject()->SetShown(false);
  (void)screens.menu->ShowView(screens.shop, false, false, 6);
  screens.menu->OpenShopView();
  Runtime::RunFor(0.3f);
  Shoot("save_notice_garage", {screens.saveNotice->_text.get(), screens.shop->carShopItems()[0].get()});
  clearOf("garage", {screens.shop->_scrollRect->transform(), screens.shop->_currentButton->transform(),
                     screens.shop->carShopItems()[0]->transform()});
  // Lets go of the file while the other copy is still open, so later tests do not run on this
  // store.
  Preferences::UseMemory();
}

// Runs each ScreenShots test twice, upright and on its side. The class derived below has its own
// list of sizes and is not covered by this one.
INSTANTIATE_TEST_SUITE_P(Orientations, ScreenShots, ::testing::Values(Vector2{720, 1480}, Vector2{1480, 720}));

// The portrait layout is the one the screens always had: a 720 x 1480 screen shows the
// 1440 x 2960 reference at half size, so each rect is its reference placement halved.
class PortraitLayout : public ScreenShots {};

// Shows several screens at once, which no player would see. That does no harm, because only
// rectangles are read and nothing is drawn or compared for overlap.
TEST_P(PortraitLayout, KeyControlsKeepTheirPlaces) {
  screens.hud->ShowView(6, 480, true);
  screens.pause->SetShown(true);
  screens.lose->sceneObject()->SetShown(true);
  screens.shop->sceneObject()->SetShown(true);
  struct Case {
    const char* what;
    const SceneObject* go;
    Rect expected;  // screen pixels
  };
  // Turns a centre and a size into a rectangle that starts at its lowest x and y. The engine card
  // at (130, 260), 215 by 320, becomes x 22.5, y 100 with the same size.
  auto at = [](float cx, float cy, float w, float h) { return Rect{cx - w / 2, cy - h / 2, w, h}; };
  const Case cases[] = {
      {"engine card", screens.menu->_buttonPower->sceneObject(), at(130, 260, 215, 320)},
      {"shop button", screens.menu->sceneObject()->transform()->Find("Column/ShopButton")->sceneObject(),
       at(105, 1395, 160, 60)},
      {"settings button", screens.menu->sceneObject()->transform()->Find("Column/SettingsButton")->sceneObject(),
       at(105, 1320, 70, 60)},
      {"HUD level", screens.hud->_level->sceneObject(), at(360, 1395, 310, 60)},
      {"HUD steer hint", screens.hud->_steerTutorialText->sceneObject(), at(360, 220, 600, 60)},
      {"retry", screens.lose->_continueButton->sceneObject(), at(360, 520, 430, 110)},
      {"resume", screens.pause->transform()->Find("Column/Card/Resume")->sceneObject(), at(360, 870, 390, 95)},
      {"car name", screens.shop->_carName->sceneObject(), at(360, 865, 650, 70)},
  };
  Runtime::Step(1.0f / 60.0f);
  // The tolerance of 0.01 pixel leaves room for float rounding only, so even a shift of one
  // reference unit, half a pixel here, fails.
  for (const Case& c : cases) {
    const Rect r = UI::ScreenRect(*c.go->rectTransform());
    EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 0.01f) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 0.01f) << c.what;
  }
}

// The expected rectangles are pixels of a 720 x 1480 screen, so this size is the only one they
// hold for.
INSTANTIATE_TEST_SUITE_P(Portrait, PortraitLayout, ::testing::Values(Vector2{720, 1480}));

// Runs without the fixture and so without starting a renderer, which leads the pictures down their
// simpler path of being drawn in the car's paint.
TEST(ScreenTemplates, CarPicturesTakeThePaintOfTheModels) {
  Runtime::Reset();
  Preferences::UseMemory();
  nlohmann::json table = Table();
  table["CarsData"][1]["CarTemplate"] = "Car_Scout";  // without a graphics device: drawn in its paint
  std::string error;
  auto data = UpgradeData::Parse(table.dump(), "picture tables", error);
  ASSERT_TRUE(data) << error;
  {
    ConstructionBatch batch;
    auto* manager = SceneObject::Create("Upgrades")->Add<UpgradesManager>();
    manager->m_upgradeData = std::make_shared<UpgradeData>(std::move(*data));
  }
  // Pictures left by an earlier test would be found under the same names, so they go before the
  // new ones are registered. The manager must exist by now, as the icon paths are in its tables.
  ScreenSprites::Clear();
  content::screens::RegisterCarPictures();
  const cars::CarLook* scout = nullptr;
  for (const cars::CarLook& look : cars::Roster())
    if (look.templateName == "Car_Scout") scout = &look;
  ASSERT_TRUE(scout);
  for (const char* path : {"shot/shop1", "shot/colored1", "shot/filled1", "shot/locked1", "shot/empty1"})
    ASSERT_TRUE(ScreenSprites::Has(path)) << path;
  // Reads one pixel in the middle column at 40 % of the height, row 40 of a picture 100 high. It
  // has to fall on the car's body, so a change to where the body is drawn must move this point
  // too.
  const auto body = [](const char* path) {
    const std::shared_ptr<Sprite> s = ScreenSprites::Get(path);
    return s->texture->GetPixel(s->texture->width() / 2, static_cast<int>(s->texture->height() * 0.4f));
  };
  const Color shop = body("shot/shop1");
  EXPECT_NEAR(shop.r, scout->body.r, 0.01f);
  EXPECT_NEAR(shop.g, scout->body.g, 0.01f);
  EXPECT_NEAR(shop.b, scout->body.b, 0.01f);
  const Color locked = body("shot/locked1");
  // The three channels add up to 3 for white, so 0.8 means an average brightness of about a
  // quarter.
  EXPECT_LT(locked.r + locked.g + locked.b, 0.8f) << "locked pictures are dark silhouettes";
  ScreenSprites::Clear();
  Runtime::Reset();
}

// The plain screens are built and checked first. Nothing is reset before the second build, so a
// frame rate display from developer mode would already be found if the order were turned round.
TEST(ScreenTemplates, DeveloperPanelOnlyInDeveloperMode) {
  Runtime::Reset();
  content::screens::SetDeveloperMode(false);
  content::screens::LevelScreens plain = content::screens::BuildLevelScreens();
  EXPECT_EQ(plain.developer, nullptr);
  EXPECT_TRUE(plain.menu->sceneObject()->shownSelf());
  EXPECT_FALSE(plain.shop->sceneObject()->shownSelf());
  EXPECT_FALSE(plain.win->sceneObject()->shownSelf());
  EXPECT_EQ(engine::Object::FindFirst<FramerateDisplay>(), nullptr);
  content::screens::SetDeveloperMode(true);
  EXPECT_NE(content::screens::BuildLevelScreens().developer, nullptr);
  EXPECT_NE(engine::Object::FindFirst<FramerateDisplay>(), nullptr) << "developer mode shows the frame time";
  // Switched off before the templates are registered, and so that later tests start in plain mode.
  content::screens::SetDeveloperMode(false);
  content::screens::RegisterScreenTemplates();
  for (const std::string& name : content::screens::ScreenTemplateNames())
    EXPECT_NE(engine::TemplateRegistry::Find(name), nullptr) << name;
  Runtime::Reset();
}

}  // namespace
