// Layouts of the HUD and the lose screen.
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

#include <tuple>
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/driving/pad_default_button.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"

using engine::Icon;
using engine::Image;
using engine::SceneObject;
using engine::Text;

namespace content::screens {

InGameView* BuildHud(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("InGameView", parent);
  engine::Transform* col = ScreenColumn(root);

  Box("LevelPill", col, Anchor::At(0.5f, 1), {0, -170}, {620, 120}, palette::kCard, 60);
  Text* level = Label("Level", col, Anchor::At(0.5f, 1), {0, -170}, {620, 120}, "LEVEL 1", 80);

  Box("ProgressBack", col, Anchor::At(0.5f, 1), {0, -300}, {1040, 60}, palette::kCard, 30);
  Image* fill = Box("Progress", col, Anchor::At(0.5f, 1), {0, -300}, {1024, 44}, palette::kAccent, 22);
  fill->type = engine::ImageType::Filled;
  fill->fillMethod = engine::FillMethod::Horizontal;
  fill->fillOrigin = static_cast<int>(engine::OriginHorizontal::Left);
  fill->SetFillAmount(0.0f);
  IconImage("FinishStar", col, Anchor::At(0.5f, 1), {560, -300}, 110, Icon::Star, palette::kGold);

  Text* money = MakeWalletPill(col).money;

  SceneObject* hintArea = Node("SteerHint", col, Anchor::At(0.5f, 0), {0, 640}, {640, 220});
  Image* hintImage =
      Box("HintPicture", hintArea->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, {300, 200}, palette::kWhite, 100);
  hintImage->raycastTarget = false;
  for (auto [name, icon, x] :
       {std::tuple{"Left", Icon::ArrowLeft, -80.0f}, std::tuple{"Right", Icon::ArrowRight, 80.0f}}) {
    Image* arrow = IconImage(name, hintImage->transform(), Anchor::At(0.5f, 0.5f), {x, 0}, 120, icon, palette::kNight);
    arrow->sceneObject()->Add<AlphaFollower>()->source = hintImage;
  }
  Text* hintText = Label("HintText", col, Anchor::At(0.5f, 0), {0, 440}, {1200, 120}, "SLIDE TO STEER", 76);
  // A landscape screen is short: the hint goes low, clear of the car in the middle.
  Landscape(hintArea, Anchor::At(0.5f, 0), {0, 420});
  Landscape(hintText, Anchor::At(0.5f, 0), {0, 210}, {900, 120});

  InGameView* view = nullptr;
  {
    view = root->Add<InGameView>();
    view->_money = money;
    view->_level = level;
    view->_progress = fill;
    view->_steerTutorialText = hintText;
    view->_steerTutorialImage = hintImage;
    view->_tutor = AddAnimation(hintImage->sceneObject(), SwingClip({0, 0}, 150, 1.6f), false);
  }
  const engine::Ref<InGameView> ref = view;
  MakeButton("Restart", col, Anchor::At(0, 1), {190, -170}, {280, 120}, palette::kCardLight, "RESTART", 48,
             Call(ref, &InGameView::OnRestartButton));
  // Touch players have no Escape: the pause button opens the pause panel over everything.
  engine::Button* pause = MakeButton("Pause", col, Anchor::At(0, 1), {120, -450}, {140, 120}, palette::kCardLight, "",
                                     10, Call(ref, &InGameView::OnPauseButton));
  IconImage("Icon", pause->transform(), Anchor::At(0.5f, 0.5f), {0, 0}, 80, Icon::Pause, palette::kWhite);
  return view;
}

LoseView* BuildLose(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("LoseView", parent);
  Image* dim = root->Add<Image>();
  dim->color = palette::kDim;
  engine::Transform* col = ScreenColumn(root);

  Image* card = Box("Card", col, Anchor::At(0.5f, 0.5f), {0, 80}, {1200, 1500}, palette::kCard, 80);
  // A landscape screen is shorter than the card: less room between the figures and the button,
  // the badge still inside the screen.
  Landscape(card, Anchor::At(0.5f, 0.5f), {0, -60}, {1500, 1250});
  engine::Transform* c = card->transform();
  Box("Badge", c, Anchor::At(0.5f, 1), {0, 0}, {280, 280}, palette::kRed, 140);
  IconImage("Cross", c, Anchor::At(0.5f, 1), {0, 0}, 150, Icon::Cross, palette::kWhite);
  Label("Title", c, Anchor::At(0.5f, 1), {0, -280}, {1100, 150}, "LEVEL FAILED", 120, palette::kGold);
  // Sized for the longest reason, "YOU WENT OFF-COURSE", with a margin inside the card.
  Text* reason = Label("Reason", c, Anchor::At(0.5f, 1), {0, -440}, {1100, 120}, "", 72);

  // What the drive got: how far along the track, and the coins the wallet keeps.
  Text* progress = Label("Progress", c, Anchor::At(0.5f, 1), {-270, -640}, {480, 150}, "0%", 120);
  Label("ProgressCaption", c, Anchor::At(0.5f, 1), {-270, -750}, {480, 70}, "OF THE TRACK", 48, palette::kMuted);
  IconImage("Coin", c, Anchor::At(0.5f, 1), {170, -640}, 110, Icon::Coin, palette::kGold);
  Text* coins = Label("Coins", c, Anchor::At(0.5f, 1), {360, -640}, {260, 150}, "+0", 100, palette::kWhite,
                      engine::TextAnchor::MiddleLeft);
  Label("CoinsCaption", c, Anchor::At(0.5f, 1), {270, -750}, {480, 70}, "COINS KEPT", 48, palette::kMuted);

  // Retry is the screen's main button: the level starts again from its menu.
  engine::Button* cont = MakeButton("Continue", c, Anchor::At(0.5f, 0), {0, 230}, {860, 220}, palette::kGreen, "", 10);
  IconImage("Icon", cont->transform(), Anchor::At(0.5f, 0.5f), {-190, 0}, 130, Icon::Retry, palette::kWhite);
  Label("Caption", cont->transform(), Anchor::At(0.5f, 0.5f), {60, 0}, {500, 200}, "RETRY", 100);
  cont->sceneObject()->Add<PadDefaultButton>();

  LoseView* view = root->Add<LoseView>();
  view->_loseText = reason;
  view->_continueButton = cont;
  view->_progressText = progress;
  view->_coinsText = coins;
  return view;
}

}  // namespace content::screens
