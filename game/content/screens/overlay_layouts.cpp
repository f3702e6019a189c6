// Layouts of what is drawn over every screen: the pause panel and the settings panel, each
// covering the whole screen with a dim backdrop that catches every press, so nothing below takes
// input while it is shown; and the save notice, which catches none.
#include <tuple>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_factory.h"
#include "game/audio/settings_view.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/driving/pad_default_button.h"
#include "game/flow/game_state_manager.h"
#include "game/screens/save_notice_banner.h"

using engine::Icon;
using engine::Image;
using engine::SceneObject;
using engine::Text;

namespace content::screens {

namespace {

// The buttons call the scene-flow component of the level, which lives on another canvas and
// may come and go with the scene.
template <class Fn>
std::function<void()> OnFlow(Fn fn) {
  // The component is looked up at each press, not when the panel is built, so the button works
  // with whichever one is current. With none present the press does nothing. The closure holds
  // just the method pointer, so it cannot keep a stale object.
  return [fn] {
    if (GameStateManager* flow = GameStateManager::Inst.get()) (flow->*fn)();
  };
}

// The dim image sits on the root itself, so it spans the whole screen and not just the portrait
// column. Whatever the caller adds afterwards becomes a child and lies above it.
SceneObject* Backdrop(const char* name, engine::Transform* parent) {
  SceneObject* root = BuildScreenRoot(name, parent);
  Image* dim = root->Add<Image>();
  dim->color = palette::kDim;
  return root;
}

}  // namespace

PauseScreen BuildPause(engine::Transform* parent, SettingsView* settings) {
  engine::ConstructionBatch batch;
  SceneObject* root = Backdrop("PausePanel", parent);
  engine::Transform* col = ScreenColumn(root);
  Image* card = Box("Card", col, Anchor::At(0.5f, 0.5f), {0, 40}, {1100, 1560}, palette::kCard, 80);
  // On a landscape screen the four buttons stand two by two on a wide card.
  Landscape(card, Anchor::At(0.5f, 0.5f), {0, 0}, {1900, 1000});
  engine::Transform* c = card->transform();
  IconImage("Icon", c, Anchor::At(0.5f, 1), {0, -150}, 150, Icon::Pause, palette::kGold);
  Label("Title", c, Anchor::At(0.5f, 1), {0, -320}, {1000, 150}, "PAUSED", 120);

  PauseScreen s;
  s.root = root;
  const engine::Vector2 size{780, 190};
  s.resume = MakeButton("Resume", c, Anchor::At(0.5f, 1), {0, -560}, size, palette::kGreen, "RESUME", 88,
                        OnFlow(&GameStateManager::ResumeButtonPressed));
  s.resume->sceneObject()->Add<PadDefaultButton>();
  s.restart = MakeButton("Restart", c, Anchor::At(0.5f, 1), {0, -790}, size, palette::kCardLight, "RESTART", 80,
                         OnFlow(&GameStateManager::RestartButtonPressed));
  s.home = MakeButton("Home", c, Anchor::At(0.5f, 1), {0, -1020}, size, palette::kCardLight, "HOME", 80,
                      OnFlow(&GameStateManager::HomeButtonPressed));
  const engine::Ref<SettingsView> panel = settings;
  s.settings =
      MakeButton("Settings", c, Anchor::At(0.5f, 1), {0, -1250}, size, palette::kCardLight, "SETTINGS", 80, [panel] {
        if (SettingsView* view = panel.get()) view->Open();
      });
  const std::tuple<engine::Button*, float, float> grid[] = {
      {s.resume, -450, -560}, {s.restart, 450, -560}, {s.home, -450, -800}, {s.settings, 450, -800}};
  for (const auto& [button, x, y] : grid) Landscape(button, Anchor::At(0.5f, 1), {x, y});
  root->SetShown(false);
  return s;
}

SettingsView* BuildSettings(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = Backdrop("SettingsPanel", parent);
  engine::Transform* col = ScreenColumn(root);
  Image* card = Box("Card", col, Anchor::At(0.5f, 0.5f), {0, 40}, {1100, 1240}, palette::kCard, 80);
  engine::Transform* c = card->transform();
  Label("Title", c, Anchor::At(0.5f, 1), {0, -150}, {1000, 150}, "SETTINGS", 110);

  SettingsView* view = root->Add<SettingsView>();
  const engine::Ref<SettingsView> ref = view;
  struct Row {
    Image* icon;
    engine::Button* toggle;
    Text* state;
  };
  auto makeRow = [&](const char* name, const char* caption, Icon icon, float y, void (SettingsView::*fn)()) {
    Row row{};
    SceneObject* line = Node(name, c, Anchor::At(0.5f, 1), {0, y}, {960, 220});
    engine::Transform* l = line->transform();
    Box("Back", l, Anchor::Stretch(), {0, 0}, {0, 0}, palette::kCardLight, 60)->raycastTarget = false;
    row.icon = IconImage("Icon", l, Anchor::At(0, 0.5f), {130, 0}, 130, icon, palette::kWhite);
    Label("Caption", l, Anchor::At(0, 0.5f), {400, 0}, {400, 120}, caption, 64, palette::kWhite,
          engine::TextAnchor::MiddleLeft);
    row.toggle =
        MakeButton("Toggle", l, Anchor::At(1, 0.5f), {-170, 0}, {260, 150}, palette::kGreen, "", 10, [ref, fn] {
          if (SettingsView* v = ref.get()) (v->*fn)();
        });
    row.state = Label("State", row.toggle->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "ON", 72);
    return row;
  };
  const Row sound = makeRow("Sound", "SOUND", Icon::Speaker, -420, &SettingsView::ChangeAudio);
  const Row vibration = makeRow("Vibration", "VIBRATION", Icon::Vibrate, -700, &SettingsView::ChangeVibro);
  engine::Button* done =
      MakeButton("Done", c, Anchor::At(0.5f, 0), {0, 170}, {640, 180}, palette::kAccent, "DONE", 80, [ref] {
        if (SettingsView* v = ref.get()) v->Close();
      });
  done->sceneObject()->Add<PadDefaultButton>();

  view->_audio = sound.icon;
  view->_vibro = vibration.icon;
  view->audioOn = engine::SpriteFactory::MakeIcon(Icon::Speaker, 128);
  view->audioOff = engine::SpriteFactory::MakeIcon(Icon::SpeakerOff, 128);
  view->vibroOn = engine::SpriteFactory::MakeIcon(Icon::Vibrate, 128);
  view->vibroOff = engine::SpriteFactory::MakeIcon(Icon::Cross, 128);
  view->_audioState = sound.state;
  view->_vibroState = vibration.state;
  view->_audioSwitch = sound.toggle->targetGraphic;
  view->_vibroSwitch = vibration.toggle->targetGraphic;
  view->onColor = palette::kGreen;
  view->offColor = palette::kMuted;
  root->SetShown(false);
  return view;
}

SaveNoticeBanner* BuildSaveNotice(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("SaveNotice", parent);
  engine::Transform* col = ScreenColumn(root);
  // Along the bottom edge, below the upgrade cards, the garage's strip and the result buttons;
  // an opaque pill keeps it readable over the sky, the road or a light car.
  Image* banner = Box("Banner", col, Anchor::At(0.5f, 0), {0, 105}, {1340, 180}, palette::kNight, 50);
  // A landscape screen keeps its play button and hints at the bottom centre: the notice takes the
  // bottom right corner there, narrower and a line taller.
  Landscape(banner, Anchor::At(1, 0), {-520, 168}, {960, 290});
  banner->raycastTarget = false;
  engine::Transform* b = banner->transform();
  Image* badge = Box("Badge", b, Anchor::At(0, 0.5f), {80, 0}, {90, 90}, palette::kGold, 45);
  badge->raycastTarget = false;
  Label("Mark", badge->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "!", 64, palette::kNight);
  Text* text = Label("Text", b, Anchor::At(0, 0.5f), {720, 0}, {1160, 170}, "", 44, palette::kWhite,
                     engine::TextAnchor::MiddleLeft, false);
  Landscape(text, Anchor::At(0, 0.5f), {545, 0}, {770, 280});
  text->horizontalOverflow = engine::HorizontalWrapMode::Wrap;  // the longest notices take three lines
  banner->sceneObject()->SetShown(false);

  SaveNoticeBanner* view = root->Add<SaveNoticeBanner>();
  view->_banner = banner->sceneObject();
  view->_text = text;
  return view;
}

}  // namespace content::screens
