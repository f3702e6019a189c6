#include "game/content/levels/level_scenes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

#include "engine/assets/assets.h"
#include "engine/assets/model.h"
#include "engine/assets/model_object.h"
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
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_drawer.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/runtime/layer_set.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "engine/runtime/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/settings_view.h"
#include "game/content/cars/car_templates.h"
#include "game/content/levels/road_surface.h"
#include "game/content/loader/loader_scene.h"
#include "game/content/screens/screen_templates.h"
#include "game/content/screens/ui_kit.h"
#include "game/content/track/track_templates.h"
#include "game/driving/cam_fixer.h"
#include "game/driving/car_selector.h"
#include "game/driving/coin_rows.h"
#include "game/driving/coin_sparkles.h"
#include "game/driving/input_listener.h"
#include "game/driving/joystick.h"
#include "game/driving/player_controls.h"
#include "game/flow/crowd_characters.h"
#include "game/flow/game_state_manager.h"
#include "game/flow/level_service.h"
#include "game/progression/performance_tune_area.h"
#include "game/screens/in_game_view.h"
#include "game/screens/lose_view.h"
#include "game/screens/menu_view.h"
#include "game/screens/shop_view.h"
#include "game/screens/tutorial_data.h"
#include "game/screens/tutorial_manager.h"
#include "game/screens/win_view.h"
#include "game/terrain/level_check.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/track_level.h"
#include "game/terrain/track_level_limits.h"

using engine::Color;
using engine::Log;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
namespace fs = std::filesystem;
using Quorvel::Crestrun::TrackLevel;
using Quorvel::Crestrun::TrackScene;

namespace content::levels {
namespace {

int g_buildFailures = 0;

constexpr float kCarMountHeight = 0.6f;          // metres of the wheel mounts above the ground
constexpr float kRoadShareOfFlagOffset = 0.85f;  // the road's half-width over the flags' distance
constexpr float kDefaultRoadHalfWidth = 4.5f;    // metres, for a level without flags
constexpr float kDressingEvery = 14.0f;          // metres of road between roadside pieces
constexpr float kZoomTriggerWidth = 40.0f;       // metres across the road

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

Vector3 OnGround(const engine::Terrain& ground, Vector3 p, float above) {
  p.y = ground.SampleHeight(p) + ground.transform()->position().y + above;
  return p;
}

float YawOf(const Vector3& direction) { return std::atan2(direction.x, direction.z) * engine::math::Rad2Deg; }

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
  const std::shared_ptr<const engine::Model> figure = engine::Models::TryGet("models/props/fan.glb");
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
        const Color shirt = Hex(shirts[(n + k) % 5]);
        // The character carries the idle motion; the cheer moves the holder inside it, so neither
        // undoes the other.
        SceneObject* who = SceneObject::Create("Character", group->transform());
        SceneObject* holder = SceneObject::Create("Cheer", who->transform());
        auto* cheer = holder->Add<CrowdCheer>();
        if (figure) {
          // The model's figure stands on its feet; its shirt and arms take the group's colour.
          who->transform()->SetLocalScale(Vector3::one() * (0.95f + 0.06f * static_cast<float>(k)));
          for (size_t i = 1; i < figure->nodes.size(); ++i) {
            if (figure->nodes[i].parent != 0) continue;
            SceneObject* part = engine::SpawnModelNode(*figure, static_cast<int>(i), holder->transform());
            const std::string& name = figure->nodes[i].name;
            if (name == "Shirt" || name == "ArmL" || name == "ArmR")
              if (auto* drawer = part->Get<engine::MeshDrawer>()) drawer->material().color = shirt;
            if (name == "ArmL") cheer->armLeft = part->transform();
            if (name == "ArmR") cheer->armRight = part->transform();
          }
        } else {
          SceneObject* body =
              engine::CreatePrimitive(engine::PrimitiveType::Capsule, shirt, "Body", holder->transform());
          body->transform()->SetLocalPosition({0, 1.0f, 0});
          body->transform()->SetLocalScale({0.6f, 0.9f + 0.1f * static_cast<float>(k), 0.6f});
          SceneObject* head =
              engine::CreatePrimitive(engine::PrimitiveType::Sphere, Hex("#F1C27D"), "Head", body->transform());
          head->transform()->SetLocalPosition({0, 1.25f, 0});
          head->transform()->SetLocalScale({0.8f, 0.5f, 0.8f});
        }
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
    SceneObject* marker = engine::CreatePrimitive(engine::PrimitiveType::Cone,
                                                  Hex(a.isPositive ? "#39D98A" : "#D9534F"), "Marker", go->transform());
    marker->transform()->SetLocalPosition({side * a.width * 0.5f, 0.6f, -a.length * 0.5f});
    marker->transform()->SetLocalScale({0.5f, 1.2f, 0.5f});
  }
}

// The main camera with the brain and the touch listener, and the three virtual cameras the
// camera switcher points at the shown car.
void MakeCameraRig(const Vector3& start, float yaw, SceneObject* menu) {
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
  fixer->m_holdWhileShown = menu;
  // The menu's view: the whole car, turned a little to show its side, in the upper half of the
  // screen above the upgrade cards (aimed below the car, which lifts it in the picture).
  fixer->m_startCam = makeCam("StartCam", 20, {4.6f, 3.0f, -9.6f}, 50.0f);
  fixer->m_startCam->lookAtOffset = {0.0f, -1.6f, 0.0f};
  fixer->m_followCam = makeCam("FollowCam", 10, {0, 3.5f, -8.5f}, 60.0f);
  fixer->m_followZoomCam = makeCam("FollowZoomCam", 15, {0, 6.0f, -13.0f}, 65.0f);
}

// The level's title pill shows with the menu only: while driving the HUD's own level label takes
// its place, and the two would not line up.
class TitleWithMenu : public engine::Script {
 public:
  engine::Ref<engine::Image> pill;
  engine::Ref<engine::Text> title;

  void OnLateFrame() override {
    if (!m_menu) m_menu = FindFirst<MenuView>();
    MenuView* menu = m_menu.get();
    const bool show = menu && menu->sceneObject()->shownInTree();
    if (engine::Image* p = pill.get()) p->SetEnabled(show);
    if (engine::Text* t = title.get()) t->SetEnabled(show);
  }

 private:
  engine::Ref<MenuView> m_menu;
};

void MakeCanvas(const content::screens::LevelScreens& screens) {
  SceneObject* canvas = SceneObject::CreateUI("LevelCanvas");
  canvas->Add<engine::Canvas>();
  auto* scaler = canvas->Add<engine::CanvasScale>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  auto* flow = canvas->Add<GameStateManager>();
  flow->ReloadSceneOnReset = true;

  // The level's title in a bold pill, readable over sky, grass and road alike. It sits in the row
  // of the menu's top buttons; while driving, the HUD's top bar with its own level label covers it.
  namespace ui = content::screens;
  engine::Image* pill = ui::Box("LevelCaption", canvas->transform(), ui::Anchor::At(0.5f, 1.0f), {0.0f, -150.0f},
                                {420.0f, 108.0f}, Color{0.08f, 0.10f, 0.20f, 0.9f}, 54);
  pill->raycastTarget = false;
  // The landscape canvas is matched to the screen's width, so the pill would grow with it: drawn
  // smaller, it keeps the height of the menu's top buttons beside it.
  ui::Landscape(pill, ui::Anchor::At(0.5f, 1.0f), {0.0f, -117.0f}, {-1, -1}, 0.8f);
  engine::Text* text = ui::Label("Title", pill->transform(), ui::Anchor::Stretch(), {0, 0}, {0, 0}, "", 64);
  text->raycastTarget = false;
  auto* follow = pill->sceneObject()->Add<TitleWithMenu>();
  follow->pill = pill;
  follow->title = text;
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

  // The pause panel and the settings panel of the screens' overlay canvas.
  flow->PauseOverlayScreen = screens.pause;
  flow->SettingsPanel = screens.settings;

  Joystick::Create(canvas->transform());
}

// The finish arch over the road, as wide as the road and its verges.
void MakeFinishArch(Transform* parent, const engine::Terrain& ground, const Vector3& finish, const Vector3& dir,
                    float roadHalfWidth) {
  const auto model = engine::Models::TryGet("models/props/finish_arch.glb");
  if (!model) return;
  SceneObject* arch = engine::SpawnModel(*model, parent);
  arch->transform()->SetPositionAndRotation(OnGround(ground, finish, -0.2f), Quaternion::Euler(0, YawOf(dir), 0));
  // The model's posts stand 6.2 m either side of its middle.
  const float across = std::max(roadHalfWidth * 1.9f / 6.2f, 1.0f);
  arch->transform()->SetLocalScale({across, 1.0f, 1.0f});
}

// Trees, bushes and fences along both sides of the road, beyond the off-course line, on a fixed
// pattern per level so a level looks the same every time. Decoration only: nothing collides.
void DressRoadside(Transform* parent, const engine::Terrain& ground, const engine::VertexPath& path,
                   float roadHalfWidth, int seed) {
  const char* const kinds[] = {"models/props/tree_pine.glb", "models/props/tree_round.glb", "models/props/bush.glb",
                               "models/props/fence.glb"};
  std::shared_ptr<const engine::Model> models[4];
  for (int i = 0; i < 4; ++i) models[i] = engine::Models::TryGet(kinds[i]);
  const float length = path.length();
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 1u;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  const engine::Vector3 origin = ground.GetPosition();
  const engine::Vector3 size = ground.terrainData()->size();
  for (float d = 10.0f; d < length; d += kDressingEvery) {
    const Vector3 p = path.GetPointAtDistance(d, engine::EndOfPathInstruction::Stop);
    const Vector3 dir = path.GetDirectionAtDistance(d, engine::EndOfPathInstruction::Stop);
    const Vector3 right = Vector3::Cross(Vector3::up(), dir).normalized();
    for (float side : {-1.0f, 1.0f}) {
      const float pick = next();
      const int kind = pick < 0.3f ? 0 : pick < 0.5f ? 1 : pick < 0.85f ? 2 : 3;
      if (!models[kind]) continue;
      // Fences run beside the road; the plants stand farther out.
      const float out = roadHalfWidth * (kind == 3 ? 2.6f : 3.0f + 3.0f * next());
      Vector3 at = p + right * (side * out) + dir * ((next() - 0.5f) * kDressingEvery * 0.6f);
      if (at.x < origin.x + 2 || at.z < origin.z + 2 || at.x > origin.x + size.x - 2 || at.z > origin.z + size.z - 2)
        continue;
      // Another stretch of the road may pass close by where the path bends back.
      const Vector3 flat{1, 0, 1};
      if (Vector3::Distance(Vector3::Scale(path.GetClosestPointOnPath(at), flat), Vector3::Scale(at, flat)) <
          roadHalfWidth * 2.3f)
        continue;
      SceneObject* go = engine::SpawnModel(*models[kind], parent);
      const float yaw = kind == 3 ? YawOf(dir) : next() * 360.0f;
      go->transform()->SetPositionAndRotation(OnGround(ground, at, kind == 3 ? -0.05f : -0.15f),
                                              Quaternion::Euler(0, yaw, 0));
      if (kind != 3) go->transform()->SetLocalScale(Vector3::one() * (0.8f + 0.5f * next()));
    }
  }
}

// The road drawn on the ground: as wide as the flags stand apart, a little inside them, over the
// whole terrain at about a texel per half metre.
float RoadHalfWidth(const TrackLevel& level) {
  const float flagOffset = level.roadSettings.roadWidthMin * level.placer.Flags_OffsetFromPointCenter;
  return flagOffset > 0.5f ? flagOffset * kRoadShareOfFlagOffset : kDefaultRoadHalfWidth;
}

void PaintRoad(engine::TerrainRenderer& drawer, const engine::Terrain& ground, const engine::VertexPath& path,
               const TrackLevel& level) {
  // A run that builds no frames never draws the ground; the texture would cost most of a build.
  if (!engine::Renderer::buildsFrames()) return;
  const float halfWidth = RoadHalfWidth(level);
  const Vector3 origin = ground.GetPosition();
  const Vector3 size = ground.terrainData()->size();
  const int resolution = std::clamp(static_cast<int>(std::max(size.x, size.z) * 2.0f), 256, 1024);
  const content::levels::RoadSurface road =
      content::levels::BuildRoadSurface(path, {origin.x, origin.z}, {size.x, size.z}, halfWidth, resolution);
  drawer.SetSurface(road.field, road.origin, road.size);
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
    // A file that does not read as a level gets the loader's own message, worded as for every
    // other data file; the playable limits come before the authoring ranges for the same reason.
    if (!check.readable) (void)engine::Assets::Load<TrackLevel>(file.string());
    if (std::string limits = Quorvel::Crestrun::CheckTrackLimits(check.level); check.readable && !limits.empty())
      throw std::runtime_error(limits);
    for (const Quorvel::Crestrun::LevelProblem& p : check.problems) {
      const std::string where = p.pointer.empty() ? p.message : p.pointer + ": " + p.message;
      if (p.severity == Quorvel::Crestrun::LevelProblem::Severity::Error) throw std::runtime_error(where);
      Log::Warning("Level '" + file.string() + "': " + where);
    }
    if (!check.readable) throw std::runtime_error("the file cannot be read as a level");
    level = std::move(check.level);
    std::string problem = Quorvel::Crestrun::ValidateTrackLevel(level);
    if (problem.empty()) problem = Quorvel::Crestrun::CheckTrackLimits(level);
    if (!problem.empty()) throw std::runtime_error(problem);
    const fs::path heightsPath = Quorvel::Crestrun::HeightsFilePath(file, level);
    if (heightsPath.empty()) throw std::runtime_error("the level has no usable height save file name");
    *heights = Quorvel::Crestrun::LoadHeightSaveFile(heightsPath.string());
    if (heights->heights.empty()) throw std::runtime_error("the height save file holds no heights; bake the level");
    if (std::string misfit = Quorvel::Crestrun::CheckHeightsFit(level, *heights); !misfit.empty())
      throw std::runtime_error(heightsPath.filename().string() + ": " + misfit);
  } catch (const std::exception& e) {
    Log::Error("Level '" + file.string() + "' cannot be played: " + e.what());
    return false;
  }
  return BuildLevelScene(level, heights, file.string(), options);
}

bool BuildLevelScene(const TrackLevel& level, const std::shared_ptr<Quorvel::Crestrun::TerrainHeightSaveFile>& heights,
                     const std::string& source, const LevelSceneOptions& options) {
  NameGameLayers();
  RegisterTrackTemplates();
  cars::RegisterCarTemplates();
  engine::ConstructionBatch batch;
  TrackScene track = Quorvel::Crestrun::BuildTrack(level, heights);
  const engine::Terrain& ground = *track.terrain;
  auto* groundDrawer = track.terrain->sceneObject()->Add<engine::TerrainRenderer>();
  groundDrawer->SetTerrainData(track.terrain->terrainData());
  track.terrain->sceneObject()->SetLayer(kGroundLayer);
  track.pathGenerator->Init();
  auto* creator = track.root->Get<engine::PathComponent>();
  const std::shared_ptr<const engine::VertexPath> path = creator ? creator->sharedPath() : nullptr;
  if (!path || path->length() < 2.0f * kCarStartDistance) {
    Log::Error("Level '" + source + "' cannot be played: its road is missing or too short");
    return false;
  }

  PaintRoad(*groundDrawer, ground, *path, level);

  const Vector3 start = path->GetPointAtDistance(kCarStartDistance, engine::EndOfPathInstruction::Stop);
  const float yaw = YawOf(path->GetDirectionAtDistance(kCarStartDistance, engine::EndOfPathInstruction::Stop));
  // The placeholder the spawner swaps for the selected car.
  SceneObject* placeholder = cars::BuildCar(cars::Roster().front());
  placeholder->SetName("PlaceholderCar");
  placeholder->transform()->SetPositionAndRotation(OnGround(ground, start, kCarMountHeight),
                                                   Quaternion::Euler(0, yaw, 0));
  SceneObject::Create("CarSpawner")->Add<CarSelector>();

  // The finish is where the baked win collider stands; without one the road's end.
  Vector3 finish = path->GetPointAtDistance(path->length(), engine::EndOfPathInstruction::Stop);
  for (const TrackScene::BakedObject& o : track.baked)
    if (o.object && o.object->HasTag("Finish")) finish = o.object->transform()->position();
  const float finishDistance = path->GetClosestDistanceAlongPath(finish);

  SceneObject* pickups = SceneObject::Create("Coins");
  coin_rows::PlaceCoins(pickups->transform(), ground, *path, kCarStartDistance + 25.0f, finishDistance - 15.0f);
  SceneObject::Create("CoinSparkles")->Add<CoinSparkles>();
  SceneObject* zooms = SceneObject::Create("ZoomTriggers");
  MakeZoomTrigger(zooms->transform(), ground, *path, finishDistance * 0.55f);
  if (finishDistance > 260.0f) MakeZoomTrigger(zooms->transform(), ground, *path, finishDistance * 0.8f);
  if (!level.tuneAreas.empty()) {
    Transform* areas = SceneObject::Create("TuneAreas")->transform();
    for (const auto& a : level.tuneAreas) MakeTuneArea(areas, ground, *path, a);
  }
  const Vector3 finishDir = path->GetDirectionAtDistance(finishDistance, engine::EndOfPathInstruction::Stop);
  MakeSpectators(SceneObject::Create("Crowd")->transform(), ground, finish, finishDir);
  Transform* dressing = SceneObject::Create("Roadside")->transform();
  MakeFinishArch(dressing, ground, finish, finishDir, RoadHalfWidth(level));
  DressRoadside(dressing, ground, *path, RoadHalfWidth(level), level.seed);

  auto* tutorial = SceneObject::Create("Tutorials")->Add<TutorialManager>();
  tutorial->_levelsSteerTutorial = options.steerTutorialLevels;
  tutorial->_levelsForceTutorial = options.forceTutorialLevels;
  tutorial->_tutorialData = TutorialManager::LoadData();

  // The screens come first: the camera switcher holds its start camera while the menu shows.
  const content::screens::LevelScreens screens = content::screens::BuildLevelScreens();
  // The level service looks for active screens and hides the ones it does not show yet.
  for (engine::Script* view : {static_cast<engine::Script*>(screens.win), static_cast<engine::Script*>(screens.lose),
                               static_cast<engine::Script*>(screens.hud), static_cast<engine::Script*>(screens.shop)})
    if (view) view->sceneObject()->SetShown(true);
  MakeCameraRig(OnGround(ground, start, 0.0f), yaw, screens.menu ? screens.menu->sceneObject() : nullptr);
  MakeCanvas(screens);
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
