#include "game/content/levels/level_scenes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "engine/assets/assets.h"
#include "engine/camera/camera_blender.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/color.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"
#include "engine/path/path_component.h"
#include "engine/path/vertex_path.h"
#include "engine/physics/primitive_shapes.h"
#include "engine/physics/terrain.h"
#include "engine/render/camera.h"
#include "engine/render/animator.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/template.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/content/cars/car_templates.h"
#include "game/content/loader/loader_scene.h"
#include "game/content/screens/screen_templates.h"
#include "game/content/track/track_templates.h"
#include "game/driving/cam_fixer.h"
#include "game/driving/car_selector.h"
#include "game/driving/coin.h"
#include "game/driving/input_listener.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "game/flow/game_state_manager.h"
#include "game/flow/level_service.h"
#include "game/flow/crowd_characters.h"
#include "game/flow/trigger_events.h"
#include "game/flow/tutorial_data.h"
#include "game/flow/tutorial_manager.h"
#include "game/progression/performance_tune_area.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/win_view.h"
#include "game/terrain/level_check.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/track_level.h"

using engine::Color;
using engine::SceneObject;
using engine::Log;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
namespace fs = std::filesystem;
using Quorvel::Crestrun::TrackLevel;
using Quorvel::Crestrun::TrackScene;

namespace content::levels {
namespace {

int g_buildFailures = 0;

constexpr float kCarMountHeight = 0.6f;      // metres of the wheel mounts above the ground
constexpr float kCoinHeight = 1.0f;          // metres above the ground
constexpr float kCoinSpacing = 4.0f;         // metres between the coins of a row
constexpr int kCoinsPerRow = 5;
constexpr float kCoinRowEvery = 45.0f;       // metres of road per coin row
constexpr float kZoomTriggerWidth = 40.0f;   // metres across the road

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

Vector3 OnGround(const engine::Terrain& ground, Vector3 p, float above) {
  p.y = ground.SampleHeight(p) + ground.transform()->position().y + above;
  return p;
}

float YawOf(const Vector3& direction) { return std::atan2(direction.x, direction.z) * engine::math::Rad2Deg; }

// One coin: a spinning gold disc with a trigger sphere, paid through its relay.
void MakeCoin(Transform* parent, const Vector3& at, float yaw) {
  SceneObject* go = SceneObject::Create("Coin", parent);
  // The car's crash volume passes through anything tagged "Coin".
  go->SetTag("Coin");
  go->transform()->SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  SceneObject* disc = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, Hex("#FFC928"), "Disc", go->transform());
  disc->transform()->SetLocalRotation(Quaternion::Euler(90, 0, 0));
  disc->transform()->SetLocalScale({0.8f, 0.06f, 0.8f});
  auto* sphere = go->Add<engine::SphereShape>();
  sphere->SetRadius(1.0f);
  sphere->SetIsTrigger(true);
  auto* coin = go->Add<Coin>();
  coin->m_collider = sphere;
  auto* relay = go->Add<TriggerEvents>();
  // The car templates carry no tag of their own; the props that share it never reach a coin row.
  relay->tagMask = {"Player", "Untagged"};
}

void PlaceCoins(Transform* parent, const engine::Terrain& ground, const engine::VertexPath& path, float from, float to) {
  const float length = path.length();
  int row = 0;
  for (float d = from; d + kCoinSpacing * kCoinsPerRow < to; d += kCoinRowEvery, ++row) {
    // Rows alternate between the middle and either side of the road.
    const float side = (row % 3 == 0) ? 0.0f : (row % 3 == 1 ? -2.0f : 2.0f);
    for (int i = 0; i < kCoinsPerRow; ++i) {
      const float at = std::min(d + kCoinSpacing * static_cast<float>(i), length);
      const Vector3 p = path.GetPointAtDistance(at, engine::EndOfPathInstruction::Stop);
      const Vector3 dir = path.GetDirectionAtDistance(at, engine::EndOfPathInstruction::Stop);
      const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
      MakeCoin(parent, OnGround(ground, p + right * side, kCoinHeight), YawOf(dir));
    }
  }
}

void MakeZoomTrigger(Transform* parent, const engine::Terrain& ground, const engine::VertexPath& path, float distance) {
  const Vector3 p = path.GetPointAtDistance(distance, engine::EndOfPathInstruction::Stop);
  const Vector3 dir = path.GetDirectionAtDistance(distance, engine::EndOfPathInstruction::Stop);
  SceneObject* go = SceneObject::Create("ZoomTrigger", parent);
  go->SetTag("Zoom");
  go->transform()->SetPositionAndRotation(OnGround(ground, p, 2.0f), Quaternion::Euler(0, YawOf(dir), 0));
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({kZoomTriggerWidth, 8.0f, 1.0f});
  box->SetIsTrigger(true);
}

// Groups of onlookers beside the finish; each shows one of its characters.
void MakeSpectators(Transform* parent, const engine::Terrain& ground, const Vector3& finish, const Vector3& dir) {
  const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
  const char* shirts[] = {"#E53935", "#1E88E5", "#43A047", "#FDD835", "#8E24AA"};
  SceneObject* lookPoint = SceneObject::Create("SpectatorsLookPoint", parent);
  lookPoint->transform()->SetPosition(finish);
  int n = 0;
  for (float side : {-1.0f, 1.0f}) {
    for (int i = 0; i < 4; ++i, ++n) {
      SceneObject* group = SceneObject::Create("Spectators", parent);
      const Vector3 at = finish + right * (side * (11.0f + 1.5f * static_cast<float>(i % 2))) +
                         dir * (static_cast<float>(i) * 2.5f - 4.0f);
      group->transform()->SetPosition(OnGround(ground, at, 0.0f));
      auto* chooser = group->Add<RandomCharacterChooser>();
      chooser->m_lookPoint = lookPoint->transform();
      for (int k = 0; k < 3; ++k) {
        SceneObject* who = engine::CreatePrimitive(engine::PrimitiveType::Capsule, Hex(shirts[(n + k) % 5]), "Character",
                                                  group->transform());
        who->transform()->SetLocalPosition({0, 1.0f, 0});
        who->transform()->SetLocalScale({0.6f, 0.9f + 0.1f * static_cast<float>(k), 0.6f});
        SceneObject* head = engine::CreatePrimitive(engine::PrimitiveType::Sphere, Hex("#F1C27D"), "Head", who->transform());
        head->transform()->SetLocalPosition({0, 1.25f, 0});
        head->transform()->SetLocalScale({0.8f, 0.5f, 0.8f});
        // Each character cheers in its own way: bobbing, swaying, hopping or turning.
        who->Add<engine::Animator>();
        auto* motion = who->Add<engine::IdleMotion>();
        motion->frequency = 1.0f + 0.15f * static_cast<float>((n + k) % 4);
        who->Add<ChararcterRandomAnimator>();
        who->SetShown(false);
        chooser->m_characters.emplace_back(who);
      }
    }
  }
}

// A tune area across the road: a trigger box over a tinted strip (green boosts, red hinders), on
// the tuning layer the car's sensor is on.
void MakeTuneArea(Transform* parent, const engine::Terrain& ground, const engine::VertexPath& path,
                  const Quorvel::Crestrun::TrackLevelTuneArea& a) {
  const float d = path.length() * a.roadPct;
  const Vector3 p = path.GetPointAtDistance(d, engine::EndOfPathInstruction::Stop);
  const Vector3 dir = path.GetDirectionAtDistance(d, engine::EndOfPathInstruction::Stop);
  SceneObject* go = SceneObject::Create(a.isPositive ? "BoostArea" : "RoughArea", parent);
  // Off the "Default" layer: the car's crash volume would take the area for a wall.
  go->SetLayer(kPerformanceTuningLayer);
  go->transform()->SetPositionAndRotation(OnGround(ground, p, 0.0f), Quaternion::LookRotation(dir, Vector3::up()));
  auto* box = go->Add<engine::BoxShape>();
  box->SetSize({a.width, 4.0f, a.length});
  box->SetCenter({0, 2.0f, 0});
  box->SetIsTrigger(true);
  auto* area = go->Add<PerformanceTuneArea>();
  area->m_isPositive = a.isPositive;
  area->m_torque = a.torque;
  area->m_speed = a.speed;
  area->m_stiffness = a.stiffness;
  area->m_neededEngineUpgrade = a.neededEngineUpgrade;
  area->m_neededSuspensionUpgrade = a.neededSuspensionUpgrade;
  area->m_neededSteeringUpgrade = a.neededSteeringUpgrade;
  area->m_ignoreAfterEngineUpgrade = a.ignoreAfterEngineUpgrade;
  area->m_ignoreAfterSuspensionUpgrade = a.ignoreAfterSuspensionUpgrade;
  area->m_ignoreAfterSteeringUpgrade = a.ignoreAfterSteeringUpgrade;
  SceneObject* strip = engine::CreatePrimitive(engine::PrimitiveType::Cube, Hex(a.isPositive ? "#39D98A" : "#D9534F"),
                                              "Strip", go->transform());
  strip->transform()->SetLocalPosition({0, 0.06f, 0});
  strip->transform()->SetLocalScale({a.width * 0.8f, 0.05f, a.length});
  for (float side : {-1.0f, 1.0f}) {
    SceneObject* marker = engine::CreatePrimitive(engine::PrimitiveType::Cone, Hex(a.isPositive ? "#39D98A" : "#D9534F"),
                                                 "Marker", go->transform());
    marker->transform()->SetLocalPosition({side * a.width * 0.5f, 0.6f, -a.length * 0.5f});
    marker->transform()->SetLocalScale({0.5f, 1.2f, 0.5f});
  }
}

// The main camera with the brain and the touch listener, and the three virtual cameras the
// camera switcher points at the shown car.
void MakeCameraRig(const Vector3& start, float yaw) {
  SceneObject* main = SceneObject::Create("Main Camera");
  main->SetTag("MainCamera");
  const Quaternion facing = Quaternion::Euler(0, yaw, 0);
  main->transform()->SetPositionAndRotation(start + facing * Vector3{0, 4, -9}, facing);
  main->Add<engine::Camera>();
  main->Add<engine::CameraBlender>()->defaultBlendTime = 1.0f;
  main->Add<InputListener>();

  auto makeCam = [](const char* name, int priority, Vector3 offset, float fov) {
    auto* cam = SceneObject::Create(name)->Add<engine::VirtualCamera>();
    cam->priority = priority;
    cam->followOffset = offset;
    cam->fieldOfView = fov;
    return cam;
  };
  auto* fixer = SceneObject::Create("CamFixer")->Add<CamFixer>();
  fixer->m_startCam = makeCam("StartCam", 20, {3.5f, 2.5f, -6.5f}, 55.0f);
  fixer->m_followCam = makeCam("FollowCam", 10, {0, 3.5f, -8.5f}, 60.0f);
  fixer->m_followZoomCam = makeCam("FollowZoomCam", 15, {0, 6.0f, -13.0f}, 65.0f);
}

void MakeCanvas() {
  SceneObject* canvas = SceneObject::CreateUI("LevelCanvas");
  canvas->Add<engine::Canvas>();
  auto* scaler = canvas->Add<engine::CanvasScale>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  auto* flow = canvas->Add<GameStateManager>();
  flow->ReloadSceneOnReset = true;

  SceneObject* caption = SceneObject::CreateUI("LevelCaption", canvas->transform());
  auto* rt = caption->rectTransform();
  rt->anchorMin = {0.0f, 1.0f};
  rt->anchorMax = {1.0f, 1.0f};
  rt->pivot = {0.5f, 1.0f};
  rt->sizeDelta = {0.0f, 60.0f};
  // In the row of the menu's top buttons; while driving, the HUD's top bar with its own level
  // label covers it.
  rt->anchoredPosition = {0.0f, -110.0f};
  auto* text = caption->Add<engine::Text>();
  text->fontSize = 40;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  // The level service writes the player's level number into it when the level starts.
  flow->LevelText = text;

  engine::Template service;
  service.name = "LevelService";
  service.build = [] {
    SceneObject* go = SceneObject::Create("LevelService");
    go->Add<LevelService>()->_gameManagerTemplate = ::content::loader::GameManagerTemplate();
    return go;
  };
  flow->_levelServiceTemplate = service;

  // Shown while the game is paused (Escape in a window).
  SceneObject* pause = SceneObject::CreateUI("PauseOverlay", canvas->transform());
  auto* prt = pause->rectTransform();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 1};
  prt->sizeDelta = {0, 0};
  auto* dim = pause->Add<engine::Image>();
  dim->color = Color{0, 0, 0, 0.55f};
  SceneObject* pausedLabel = SceneObject::CreateUI("Caption", pause->transform());
  pausedLabel->rectTransform()->sizeDelta = {900, 240};
  auto* paused = pausedLabel->Add<engine::Text>();
  paused->raycastTarget = false;
  paused->fontSize = 96;
  paused->alignment = engine::TextAnchor::MiddleCenter;
  paused->SetText("PAUSED");
  pause->SetShown(false);
  flow->PauseOverlayScreen = pause;

  Joystick::Create(canvas->transform());
}

}  // namespace

int LevelBuildFailures() { return g_buildFailures; }

std::vector<LevelEntry> FindLevelFiles(const fs::path& folder) {
  std::vector<LevelEntry> out;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.rfind("level_", 0) != 0 || e.path().extension() != ".json" ||
        name.find(".heights.") != std::string::npos)
      continue;
    // Absolute, so that the asset loader does not read a relative path against its own root.
    out.push_back({e.path().stem().string(), fs::absolute(e.path(), ec)});
  }
  std::sort(out.begin(), out.end(), [](const LevelEntry& a, const LevelEntry& b) { return a.scene < b.scene; });
  return out;
}

void NameGameLayers() {
  engine::LayerSet::SetLayerName(kGroundLayer, kGroundLayerName);
  engine::LayerSet::SetLayerName(kPerformanceTuningLayer, PerformanceTuneArea::kLayerName);
}

bool BuildLevelScene(const fs::path& file, const LevelSceneOptions& options) {
  TrackLevel level;
  auto heights = std::make_shared<Quorvel::Crestrun::TerrainHeightSaveFile>();
  try {
    // The authoring tool's checks; keys the game does not know are only noted, since the game
    // never writes the file.
    Quorvel::Crestrun::LevelCheckOptions lenient;
    lenient.lenient = true;
    Quorvel::Crestrun::LevelCheck check = Quorvel::Crestrun::CheckLevelFile(file, lenient);
    for (const Quorvel::Crestrun::LevelProblem& p : check.problems) {
      const std::string where = p.pointer.empty() ? p.message : p.pointer + ": " + p.message;
      if (p.severity == Quorvel::Crestrun::LevelProblem::Severity::Error) throw std::runtime_error(where);
      Log::Warning("Level '" + file.string() + "': " + where);
    }
    if (!check.readable) throw std::runtime_error("the file cannot be read as a level");
    level = std::move(check.level);
    const fs::path heightsPath = Quorvel::Crestrun::HeightsFilePath(file, level);
    if (heightsPath.empty()) throw std::runtime_error("the level has no usable height save file name");
    *heights = engine::Assets::Load<Quorvel::Crestrun::TerrainHeightSaveFile>(heightsPath.string());
    if (heights->heights.empty()) throw std::runtime_error("the height save file holds no heights; bake the level");
  } catch (const std::exception& e) {
    Log::Error("Level '" + file.string() + "' cannot be played: " + e.what());
    return false;
  }
  return BuildLevelScene(level, heights, file.string(), options);
}

bool BuildLevelScene(const TrackLevel& level, std::shared_ptr<Quorvel::Crestrun::TerrainHeightSaveFile> heights,
                     const std::string& source, const LevelSceneOptions& options) {
  NameGameLayers();
  RegisterTrackTemplates();
  cars::RegisterCarTemplates();
  engine::ConstructionBatch batch;
  TrackScene track = Quorvel::Crestrun::BuildTrack(level, heights);
  const engine::Terrain& ground = *track.terrain;
  track.terrain->sceneObject()->Add<engine::TerrainRenderer>()->SetTerrainData(track.terrain->terrainData());
  track.terrain->sceneObject()->SetLayer(kGroundLayer);
  track.pathGenerator->Init();
  auto* creator = track.root->Get<engine::PathComponent>();
  const std::shared_ptr<const engine::VertexPath> path = creator ? creator->sharedPath() : nullptr;
  if (!path || path->length() < 2.0f * kCarStartDistance) {
    Log::Error("Level '" + source + "' cannot be played: its road is missing or too short");
    return false;
  }

  const Vector3 start = path->GetPointAtDistance(kCarStartDistance, engine::EndOfPathInstruction::Stop);
  const float yaw = YawOf(path->GetDirectionAtDistance(kCarStartDistance, engine::EndOfPathInstruction::Stop));
  // The placeholder the spawner swaps for the selected car.
  SceneObject* placeholder = cars::BuildCar(cars::Roster().front());
  placeholder->SetName("PlaceholderCar");
  placeholder->transform()->SetPositionAndRotation(OnGround(ground, start, kCarMountHeight), Quaternion::Euler(0, yaw, 0));
  SceneObject::Create("CarSpawner")->Add<CarSelector>();

  // The finish is where the baked win collider stands; without one the road's end.
  Vector3 finish = path->GetPointAtDistance(path->length(), engine::EndOfPathInstruction::Stop);
  for (const TrackScene::BakedObject& o : track.baked)
    if (o.object && o.object->HasTag("Finish")) finish = o.object->transform()->position();
  const float finishDistance = path->GetClosestDistanceAlongPath(finish);

  SceneObject* pickups = SceneObject::Create("Coins");
  PlaceCoins(pickups->transform(), ground, *path, kCarStartDistance + 25.0f, finishDistance - 15.0f);
  SceneObject* zooms = SceneObject::Create("ZoomTriggers");
  MakeZoomTrigger(zooms->transform(), ground, *path, finishDistance * 0.55f);
  if (finishDistance > 260.0f) MakeZoomTrigger(zooms->transform(), ground, *path, finishDistance * 0.8f);
  if (!level.tuneAreas.empty()) {
    Transform* areas = SceneObject::Create("TuneAreas")->transform();
    for (const auto& a : level.tuneAreas) MakeTuneArea(areas, ground, *path, a);
  }
  MakeSpectators(SceneObject::Create("Crowd")->transform(), ground, finish,
                 path->GetDirectionAtDistance(finishDistance, engine::EndOfPathInstruction::Stop));

  auto* tutorial = SceneObject::Create("Tutorials")->Add<TutorialManager>();
  tutorial->_levelsSteerTutorial = options.steerTutorialLevels;
  tutorial->_levelsForceTutorial = options.forceTutorialLevels;
  tutorial->_tutorialData = TutorialManager::LoadData();

  // The screens come first: the camera switcher finds the menu when it wakes.
  const content::screens::LevelScreens screens = content::screens::BuildLevelScreens();
  // The level service looks for active screens and hides the ones it does not show yet.
  for (engine::Script* view : {static_cast<engine::Script*>(screens.win), static_cast<engine::Script*>(screens.lose),
                                  static_cast<engine::Script*>(screens.hud), static_cast<engine::Script*>(screens.shop)})
    if (view) view->sceneObject()->SetShown(true);
  MakeCameraRig(OnGround(ground, start, 0.0f), yaw);
  MakeCanvas();
  return true;
}

void RegisterLevelScenes(const std::vector<LevelEntry>& levels, const LevelSceneOptions& options) {
  for (const LevelEntry& entry : levels) {
    const fs::path file = entry.file;
    engine::Scenes::Register(entry.scene, [file, options] {
      if (!BuildLevelScene(file, options)) ++g_buildFailures;
    });
  }
}

}  // namespace content::levels
