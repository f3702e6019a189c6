#include "game/content/loader/loader_scene.h"

#include <memory>
#include <utility>

#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_service.h"
#include "game/debug/data_holder.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_funnel.h"
#include "game/flow/scene_keeper.h"
#include "game/progression/upgrade_data.h"
#include "game/progression/upgrades_manager.h"

using engine::SceneObject;

namespace content::loader {
namespace {

constexpr int kBaseLevelReward = 88;               // cash
constexpr int kIncrementLevelReward = 8;           // cash per level number
constexpr float kPickupsRewardMultiplier = 0.03f;  // coin pay as a fraction of the level reward

std::vector<std::string>& Levels() {
  static std::vector<std::string> levels;
  return levels;
}

void MakeServices() {
  // A second keeper (a level opened after the loader) destroys its own object with everything on it.
  SceneObject* keeper = SceneObject::Create("Services");
  keeper->Add<SceneKeeper>();

  auto* holder = SceneObject::Create("DataHolder", keeper->transform())->Add<DataHolder>();
  holder->generalData = DataHolder::LoadGeneralData();
  holder->gameData = DataHolder::LoadGameData();

  SceneObject* audioGo = SceneObject::Create("AudioManager", keeper->transform());
  auto* audio = audioGo->Add<AudioManager>();
  audio->_audioSourceOnce = SceneObject::Create("OneShots", audioGo->transform())->Add<engine::SoundEmitter>();
  auto* loop = SceneObject::Create("CrowdLoop", audioGo->transform())->Add<engine::SoundEmitter>();
  loop->loop = true;
  audio->_audioSourceLoop = loop;
  auto* music = SceneObject::Create("Music", audioGo->transform())->Add<engine::SoundEmitter>();
  music->loop = true;
  audio->_backgroundGameSource = music;
  audio->_audios = AudioTable::Load();

  SceneObject::Create("Haptics", keeper->transform())->Add<HapticsService>();
}

}  // namespace

const std::vector<std::string>& LevelScenes() { return Levels(); }

engine::SceneObject* BuildLoaderContent(bool isLoaderScene) {
  engine::ConstructionBatch batch;
  SceneObject* go = SceneObject::Create("GameManager");
  auto* gm = go->Add<GameManager>();
  gm->IsLoaderScene = isLoaderScene;
  gm->UseOldStyleSceneHandling = false;
  auto funnel = std::make_shared<LevelFunnel>();
  funnel->Levels = Levels();
  gm->m_levelFunnel = funnel;

  auto* upgrades = SceneObject::Create("UpgradesManager")->Add<UpgradesManager>();
  std::optional<UpgradeData> data = UpgradeData::LoadDefault();
  if (!data) engine::Log::Error("Loader: the progression tables could not be read; the shop is empty");
  upgrades->m_upgradeData = std::make_shared<UpgradeData>(data ? std::move(*data) : UpgradeData{});
  // Levels past the cash table keep the table's own rule (rows from 4 on: base + level x step, a
  // coin paying 3% of that), so the rewards go on rising without a jump at the table's end.
  upgrades->m_baseLevelReward = kBaseLevelReward;
  upgrades->m_incrementLevelReward = kIncrementLevelReward;
  upgrades->m_pickupsRewardMultiplier = kPickupsRewardMultiplier;

  MakeServices();
  return go;
}

void RegisterLoaderScene(std::vector<std::string> levelScenes) {
  Levels() = std::move(levelScenes);
  engine::Scenes::Register(kLoaderScene, [] { BuildLoaderContent(true); });
}

engine::Template GameManagerTemplate() {
  engine::Template t;
  t.name = "GameManager";
  t.build = [] { return BuildLoaderContent(false); };
  return t;
}

}  // namespace content::loader
