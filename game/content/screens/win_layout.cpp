// Layout of the win screen: banner, a card with the progress to the next car and the reward
// (flying coins), and the new-car panel on its own card. The middle of the screen stays clear:
// the finish camera swings round the player's car there, and nothing is drawn over it.
#include <cmath>

#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/fade_group.h"
#include "engine/ui/image.h"
#include "game/content/screens/screen_layouts.h"
#include "game/content/screens/ui_kit.h"
#include "game/driving/pad_default_button.h"
#include "game/screens/win_view.h"

using engine::Icon;
using engine::Image;
using engine::SceneObject;
using engine::Text;

namespace content::screens {

namespace {
constexpr int kRewardIcons = 8;

// Landscape placements of the win screen's panels, by the names of their nodes. The middle of a
// landscape screen stays clear as well: the progress card stands on the left, the buttons on
// the right; the new car's card turns wide, the car on its left and its name, figures and
// buttons on its right.
struct WidePlace {
  const char* node;
  Anchor anchor;
  engine::Vector2 pos;
  engine::Vector2 size{-1, -1};
};
const WidePlace kWideProgress[] = {
    {"LevelCleared", Anchor::At(0.5f, 1), {0, -200}},  {"NextCarCard", Anchor::At(0, 0.5f), {680, -80}},
    {"RewardIcons", Anchor::At(0, 0.5f), {980, -200}}, {"Claim", Anchor::At(1, 0.5f), {-540, 20}},
    {"Continue", Anchor::At(1, 0.5f), {-540, -220}},
};
const WidePlace kWideNewCar[] = {
    {"NewCarCard", Anchor::At(0.5f, 0.5f), {0, -100}, {2300, 1100}},  // below the wallet
    {"NewCarRibbon", Anchor::At(0.5f, 0.5f), {0, 450}},
    {"NewCarCaption", Anchor::At(0.5f, 0.5f), {0, 450}},
    {"NewCarPodium", Anchor::At(0.5f, 0.5f), {-560, -260}},
    {"NewCarImage", Anchor::At(0.5f, 0.5f), {-560, 20}, {1000, 500}},
    {"CarName", Anchor::At(0.5f, 0.5f), {600, 300}},
    {"StatENGINE", Anchor::At(0.5f, 0.5f), {600, 120}},
    {"StatNameENGINE", Anchor::At(0.5f, 0.5f), {460, 120}},
    {"StatValueENGINE", Anchor::At(0.5f, 0.5f), {930, 120}},
    {"StatSTEERING", Anchor::At(0.5f, 0.5f), {600, 10}},
    {"StatNameSTEERING", Anchor::At(0.5f, 0.5f), {460, 10}},
    {"StatValueSTEERING", Anchor::At(0.5f, 0.5f), {930, 10}},
    {"StatSUSPENSION", Anchor::At(0.5f, 0.5f), {600, -100}},
    {"StatNameSUSPENSION", Anchor::At(0.5f, 0.5f), {460, -100}},
    {"StatValueSUSPENSION", Anchor::At(0.5f, 0.5f), {930, -100}},
    {"UseIt", Anchor::At(0.5f, 0.5f), {600, -330}},
    {"LoseIt", Anchor::At(0.5f, 0.5f), {600, -530}},
};

template <size_t N>
void PlaceWide(engine::Transform* panel, const WidePlace (&places)[N]) {
  for (const WidePlace& p : places)
    if (engine::Transform* t = panel->Find(p.node)) Landscape(t->sceneObject(), p.anchor, p.pos, p.size);
}
}  // namespace

WinView* BuildWin(engine::Transform* parent) {
  engine::ConstructionBatch batch;
  SceneObject* root = BuildScreenRoot("WinView", parent);
  Image* dim = root->Add<Image>();
  dim->color = palette::kDim;
  engine::Transform* col = ScreenColumn(root);

  const WalletPill wallet = MakeWalletPill(col);

  // --- progress panel: banner, progress to the next car, reward ---
  SceneObject* progressPanel = Node("CarProgressPanel", col, Anchor::Stretch(), {0, 0}, {0, 0});
  engine::Transform* pp = progressPanel->transform();
  Image* banner = Box("LevelCleared", pp, Anchor::At(0.5f, 1), {0, -500}, {1160, 220}, palette::kAccent, 70);
  banner->raycastTarget = false;
  Text* bannerText = Label("Caption", banner->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "LEVEL CLEARED!", 110);
  bannerText->sceneObject()->Add<AlphaFollower>()->source = banner;

  // The next car's card, under the banner: its picture filling up on the left, the share won so
  // far and the reward on the right.
  Image* card = Box("NextCarCard", pp, Anchor::At(0.5f, 0.5f), {0, 540}, {1240, 440}, palette::kCard, 60);
  card->raycastTarget = false;
  engine::Transform* ct = card->transform();
  Image* backCar = Node("BackCarIcon", ct, Anchor::At(0.5f, 0.5f), {-290, 20}, {600, 300})->Add<Image>();
  backCar->color = palette::kWhite;  // the pictures carry their own colours
  backCar->preserveAspect = true;
  backCar->raycastTarget = false;
  Image* carIcon = Node("CarIcon", ct, Anchor::At(0.5f, 0.5f), {-290, 20}, {600, 300})->Add<Image>();
  carIcon->color = palette::kWhite;
  carIcon->type = engine::ImageType::Filled;
  carIcon->fillMethod = engine::FillMethod::Horizontal;
  carIcon->preserveAspect = true;
  carIcon->raycastTarget = false;
  Label("NextCarCaption", ct, Anchor::At(0.5f, 0.5f), {300, 140}, {560, 80}, "NEXT CAR", 54, palette::kMuted);
  Text* progressText =
      Label("ProgressToNextCar", ct, Anchor::At(0.5f, 0.5f), {300, 30}, {560, 130}, "0%", 110, palette::kGold);

  SceneObject* rewardGroupGo = Node("Reward", ct, Anchor::At(0.5f, 0.5f), {300, -120}, {520, 150});
  auto* rewardGroup = rewardGroupGo->Add<engine::FadeGroup>();
  Box("RewardPill", rewardGroupGo->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, palette::kNight, 75)->raycastTarget =
      false;
  IconImage("RewardCoin", rewardGroupGo->transform(), Anchor::At(0.5f, 0.5f), {-150, 0}, 100, Icon::Coin,
            palette::kGold);
  Text* reward = Label("RewardText", rewardGroupGo->transform(), Anchor::At(0.5f, 0.5f), {60, 0}, {300, 150}, "", 90,
                       palette::kGold, engine::TextAnchor::MiddleLeft);

  // The coins that fly to the wallet start around the reward.
  SceneObject* icons = Node("RewardIcons", pp, Anchor::At(0.5f, 0.5f), {300, 420}, {10, 10});
  for (int i = 0; i < kRewardIcons; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / kRewardIcons;
    IconImage("Coin" + std::to_string(i), icons->transform(), Anchor::At(0.5f, 0.5f),
              {std::cos(a) * 60.0f, std::sin(a) * 40.0f}, 110, Icon::Coin, palette::kGold);
  }
  icons->SetShown(false);

  engine::Button* claim =
      MakeButton("Claim", pp, Anchor::At(0.5f, 0), {0, 700}, {820, 230}, palette::kGreen, "CLAIM", 110);
  engine::Button* cont =
      MakeButton("Continue", pp, Anchor::At(0.5f, 0), {0, 420}, {560, 140}, palette::kCardLight, "CONTINUE", 64);
  cont->sceneObject()->Add<PadDefaultButton>();
  PlaceWide(pp, kWideProgress);

  // --- new-car panel ---
  SceneObject* carPanel = Node("NextCarPanel", col, Anchor::Stretch(), {0, 0}, {0, 0});
  engine::Transform* np = carPanel->transform();
  // The new car shows on a podium card of its own, over the scene's car rather than beside it.
  Box("NewCarCard", np, Anchor::At(0.5f, 0.5f), {0, 100}, {1300, 1500}, palette::kCard, 70)->raycastTarget = false;
  Box("NewCarPodium", np, Anchor::At(0.5f, 0.5f), {0, 190}, {900, 90}, palette::kCardLight, 45)->raycastTarget = false;
  Box("NewCarRibbon", np, Anchor::At(0.5f, 1), {0, -560}, {1000, 220}, palette::kGreen, 70)->raycastTarget = false;
  Label("NewCarCaption", np, Anchor::At(0.5f, 1), {0, -560}, {1000, 220}, "NEW CAR!", 120);
  Image* newCar = Node("NewCarImage", np, Anchor::At(0.5f, 0.5f), {0, 420}, {1100, 550})->Add<Image>();
  newCar->preserveAspect = true;
  newCar->raycastTarget = false;
  Text* carName = Label("CarName", np, Anchor::At(0.5f, 0.5f), {0, 60}, {1200, 140}, "", 110);
  Text* stats[3];
  const char* statNames[] = {"ENGINE", "STEERING", "SUSPENSION"};
  for (int i = 0; i < 3; ++i) {
    const float y = -120.0f - 110.0f * static_cast<float>(i);
    Box(std::string("Stat") + statNames[i], np, Anchor::At(0.5f, 0.5f), {0, y}, {900, 92}, palette::kCard, 46)
        ->raycastTarget = false;
    Label(std::string("StatName") + statNames[i], np, Anchor::At(0.5f, 0.5f), {-140, y}, {560, 92}, statNames[i], 56,
          palette::kMuted, engine::TextAnchor::MiddleLeft);
    stats[i] = Label(std::string("StatValue") + statNames[i], np, Anchor::At(0.5f, 0.5f), {330, y}, {200, 92}, "0", 64,
                     palette::kWhite, engine::TextAnchor::MiddleRight);
  }
  engine::Button* useIt = MakeButton("UseIt", np, Anchor::At(0.5f, 0), {0, 700}, {940, 230}, palette::kGreen, "", 10);
  useIt->sceneObject()->Add<PadDefaultButton>();
  engine::Transform* u = useIt->transform();
  Label("Caption", u, Anchor::At(0.5f, 0.5f), {-215, 0}, {460, 200}, "USE IT", 104);
  // The price is on the button that spends it, on a dark pill that keeps the warning colour
  // readable on the green.
  SceneObject* priceTag = Node("PriceTag", u, Anchor::At(0.5f, 0.5f), {225, 0}, {390, 150});
  Box("Pill", priceTag->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, palette::kNight, 75)->raycastTarget = false;
  IconImage("Coin", priceTag->transform(), Anchor::At(0.5f, 0.5f), {-120, 0}, 96, Icon::Coin, palette::kGold);
  Text* price = Label("Price", priceTag->transform(), Anchor::At(0.5f, 0.5f), {60, 0}, {250, 150}, "0", 88,
                      palette::kWhite, engine::TextAnchor::MiddleLeft);
  // What is missing, on a pill of its own between the two buttons: the scene shows through here.
  Image* refusedNote = Box("NotEnoughCoins", np, Anchor::At(0.5f, 0), {0, 535}, {1100, 90}, palette::kNight, 45);
  refusedNote->raycastTarget = false;
  Text* refused = Label("Text", refusedNote->transform(), Anchor::Stretch(), {0, 0}, {0, 0}, "", 56, palette::kRed);
  refusedNote->sceneObject()->SetShown(false);
  engine::Button* loseIt =
      MakeButton("LoseIt", np, Anchor::At(0.5f, 0), {0, 420}, {560, 140}, palette::kCardLight, "LOSE IT", 64);
  PlaceWide(np, kWideNewCar);
  carPanel->SetShown(false);

  WinView* view = root->Add<WinView>();
  view->_carProgressPanel = progressPanel;
  view->_levelCleared = banner;
  view->_backCarIcon = backCar;
  view->_carIcon = carIcon;
  view->_progressToNextCarText = progressText;
  view->_countMoneyTransform = wallet.coin->transform();
  view->_countMoney = wallet.money;
  view->_moneyLevelTransform = icons;
  view->_moneyLevel = reward;
  view->_moneylevelCanvas = rewardGroup;
  view->_claimX3Button = claim;
  view->_continueButton = cont;
  view->_nextCarPanel = carPanel;
  view->_newCarImage = newCar;
  view->_useButton = useIt;
  view->_loseButton = loseIt;
  view->_upgrade1 = stats[0];
  view->_upgrade2 = stats[1];
  view->_upgrade3 = stats[2];
  view->_nameCar = carName;
  view->_priceTag = priceTag;
  view->_priceText = price;
  view->_refusedNote = refusedNote->sceneObject();
  view->_refusedText = refused;
  view->_priceColor = palette::kWhite;
  view->_warningColor = palette::kRed;
  return view;
}

}  // namespace content::screens
