#include "game/content/screens/screen_templates.h"

#include <utility>

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/ui/canvas.h"
#include "game/audio/settings_view.h"
#include "game/components/framerate_display.h"
#include "game/content/cars/car_templates.h"
#include "game/content/screens/car_model_pictures.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/progression/car_data.h"
#include "game/progression/upgrades_manager.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/screen_sprites.h"
#include "game/screens/shop_view.h"
#include "game/screens/ui_upgrades.h"
#include "game/screens/win_view.h"

namespace content::screens {

namespace {
bool g_developerMode = false;

// Body colours of the roster, in car order (repeating past the end).
const engine::Color kCarColours[] = {
    engine::Color::FromBytes(255, 92, 64),   engine::Color::FromBytes(64, 156, 255),
    engine::Color::FromBytes(64, 200, 120),  engine::Color::FromBytes(255, 196, 40),
    engine::Color::FromBytes(190, 100, 255), engine::Color::FromBytes(240, 240, 245),
};

// The templates of the screens: the whole canvas, and each screen under its class name.
struct ScreenTemplate {
  const char* name;
  engine::SceneObject* (*build)();
};
const ScreenTemplate kScreenTemplates[] = {
    {"LevelScreens", [] { return BuildLevelScreens().canvas->sceneObject(); }},
    {"InGameView", [] { return BuildHud(nullptr)->sceneObject(); }},
    {"MenuView", [] { return BuildMenu(nullptr)->sceneObject(); }},
    {"WinView", [] { return BuildWin(nullptr)->sceneObject(); }},
    {"LoseView", [] { return BuildLose(nullptr)->sceneObject(); }},
    {"ShopView", [] { return BuildShop(nullptr)->sceneObject(); }},
    {"UI_Upgrades", [] { return BuildDeveloperPanel(nullptr)->sceneObject(); }},
};
}  // namespace

void SetDeveloperMode(bool on) { g_developerMode = on; }
bool DeveloperMode() { return g_developerMode; }

void RegisterCarPictures() {
  UpgradesManager* manager = UpgradesManager::Instance.get();
  if (!manager) return;
  const std::vector<CarData*> cars = manager->GetAllCarsInfo();
  for (size_t i = 0; i < cars.size(); ++i) {
    const CarData* car = cars[i];
    if (!car) continue;
    // The paint of the car's model where the roster knows it, else a colour of our own.
    engine::Color body = kCarColours[i % (sizeof(kCarColours) / sizeof(kCarColours[0]))];
    engine::Color cabin = body;
    for (const cars::CarLook& look : cars::Roster())
      if (look.templateName == car->CarTemplateName()) {
        body = look.body;
        cabin = look.cabin;
      }
    // Filmed from the car's own model where a graphics device can draw it, else drawn in code,
    // each picture at most once and only for a path still missing one.
    CarModelPictures pictures;
    if (const engine::Template* model = car->CarTemplate();
        model && engine::Renderer::hasDevice() && !ScreenSprites::Has(car->Icon_CarShop()))
      pictures = RenderCarModel(*model);
    const std::pair<const std::string*, bool> paths[] = {{&car->Icon_CarShop(), false},
                                                         {&car->Icon_Colored(), false},
                                                         {&car->Icon_Filled_Bar(), false},
                                                         {&car->Icon_CarShopLocked(), true},
                                                         {&car->Icon_Empty_Bar(), true}};
    // A picture drawn in code is drawn when a screen first shows it: a level build would
    // otherwise draw every car of the roster. The paths of one car share its two pictures.
    auto drawn = std::make_shared<CarModelPictures>();
    for (const auto& [path, locked] : paths) {
      if (path->empty() || ScreenSprites::Has(*path)) continue;
      if (std::shared_ptr<engine::Sprite>& picture = locked ? pictures.silhouette : pictures.painted) {
        ScreenSprites::Register(*path, picture);
        continue;
      }
      ScreenSprites::RegisterMaker(*path, [drawn, body, cabin, locked = locked] {
        std::shared_ptr<engine::Sprite>& picture = locked ? drawn->silhouette : drawn->painted;
        if (!picture) picture = CarPicture(body, cabin, locked);
        return picture;
      });
    }
  }
}

LevelScreens BuildLevelScreens() {
  RegisterCarPictures();
  engine::ConstructionBatch batch;
  LevelScreens s;
  engine::SceneObject* root = engine::SceneObject::CreateUI("Screens", nullptr);
  s.canvas = root->Add<engine::Canvas>();
  s.canvas->sortingOrder = 10;
  auto* scaler = root->Add<engine::CanvasScale>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kRefWidth, kRefHeight};
  // Expand keeps the whole reference layout on screen: narrower phones get more height. A
  // landscape screen is matched against the reference turned on its side, where each screen has
  // a layout of its own.
  scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
  scaler->landscapeReferenceResolution = {kRefHeight, kRefWidth};

  engine::Transform* t = root->transform();
  s.hud = BuildHud(t);
  s.hud->sceneObject()->SetShown(false);
  s.menu = BuildMenu(t);
  s.win = BuildWin(t);
  s.win->sceneObject()->SetShown(false);
  s.lose = BuildLose(t);
  s.lose->sceneObject()->SetShown(false);
  s.shop = BuildShop(t);  // starts hidden
  if (g_developerMode) s.developer = BuildDeveloperPanel(t);

  // Pause and settings sit on a canvas of their own above the screens, so that their backdrops
  // catch every press while they are shown.
  engine::SceneObject* over = engine::SceneObject::CreateUI("Overlays", nullptr);
  s.overlays = over->Add<engine::Canvas>();
  s.overlays->sortingOrder = s.canvas->sortingOrder + 10;
  auto* overScale = over->Add<engine::CanvasScale>();
  overScale->uiScaleMode = scaler->uiScaleMode;
  overScale->referenceResolution = scaler->referenceResolution;
  overScale->screenMatchMode = scaler->screenMatchMode;
  overScale->landscapeReferenceResolution = scaler->landscapeReferenceResolution;
  s.settings = BuildSettings(over->transform());
  s.pause = BuildPause(over->transform(), s.settings).root;
  // Settings opens over the pause panel; the save notice stays readable over both.
  s.settings->transform()->SetAsLastSibling();
  s.saveNotice = BuildSaveNotice(over->transform());
  s.menu->_settingsView = s.settings;
  if (g_developerMode) {
    // The frame-time readout of developer mode, in the bottom right corner over everything.
    engine::Text* fps = Label("FrameRate", over->transform(), Anchor::At(1, 0), {-190, 70}, {360, 100}, "", 44,
                              palette::kWhite, engine::TextAnchor::LowerRight, false);
    fps->sceneObject()->Add<FramerateDisplay>()->Display = fps;
  }
  return s;
}

void RegisterScreenTemplates() {
  for (const ScreenTemplate& screen : kScreenTemplates) {
    engine::Template t;
    t.name = screen.name;
    t.build = screen.build;
    engine::TemplateRegistry::Register(t);
  }
}

const std::vector<std::string>& ScreenTemplateNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const ScreenTemplate& screen : kScreenTemplates) all.emplace_back(screen.name);
    return all;
  }();
  return names;
}

}  // namespace content::screens
