#include "app/crestrun_author.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/path/path_component.h"
#include "engine/runtime/scene_object.h"
#include "engine/reflect/enum_info.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "game/content/track/track_templates.h"
#include "game/placers/object_placer_base.h"
#include "game/terrain/enviroment_placer.h"
#include "game/terrain/layer_map.h"
#include "game/terrain/maps_generator.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/terrain_controller.h"
#include "game/terrain/track_level.h"

namespace crestrun_author {

namespace {

using Quorvel::Crestrun::MapsGenerator;
using Quorvel::Crestrun::TerrainController;
using Quorvel::Crestrun::TerrainHeightSaveFile;
using Quorvel::Crestrun::TrackLevel;
using Quorvel::Crestrun::TrackScene;
namespace fs = std::filesystem;

struct Command {
  std::string name;
  std::function<void(TrackScene&, const TrackLevel&)> run;
};

// The usual authoring order from flat ground, so that a bake never builds on an earlier one.
const std::vector<std::string> kBake = {"set-terrain",  "reset-path",  "reset-heights",
                                        "apply-road-heights", "save-heights", "place-flags",
                                        "place-road-colliders", "place-minor-obstacles", "place-outer-obstacles",
                                        "rebuild-placers"};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"set-terrain", [](TrackScene& s, const TrackLevel&) { s.controller->SetTerrain(); }},
      {"reset-path", [](TrackScene& s, const TrackLevel&) { s.controller->ResetPath(); }},
      {"reconnect-path-nodes", [](TrackScene& s, const TrackLevel&) { s.controller->ReconnectPathNodes(); }},
      {"apply-road-heights", [](TrackScene& s, const TrackLevel&) { s.controller->ApplyRoadHeights(); }},
      {"save-heights", [](TrackScene& s, const TrackLevel&) { s.controller->SaveCurrentHeights(); }},
      {"load-heights", [](TrackScene& s, const TrackLevel&) { s.controller->LoadHeightsFromFile(); }},
      {"reset-heights", [](TrackScene& s, const TrackLevel&) { s.controller->ResetHeights(); }},
      {"place-flags", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceFlags(); }},
      {"place-road-colliders", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceRoadColliders(); }},
      {"place-minor-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceMinorObstacles(); }},
      {"place-outer-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceOuterObstacles(); }},
      {"place-minor-obstacle", [](TrackScene& s, const TrackLevel&) { s.placer->SetMinorObstacle(); }},
      {"place-outer-obstacle", [](TrackScene& s, const TrackLevel&) { s.placer->SetOuterObstacle(); }},
      {"destroy-flags", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyFlags(); }},
      {"destroy-road-colliders", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyRoadColliders(); }},
      {"destroy-minor-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyMinorObstacles(); }},
      {"destroy-outer-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyOuterObstacles(); }},
      {"redrop", [](TrackScene& s, const TrackLevel&) { s.placer->ResetEverythingViaRaycast(); }},
      {"delete-last-single-obstacle-list", [](TrackScene& s, const TrackLevel&) { s.placer->DeleteLastSingleObstacleList(); }},
      {"rebuild-placers", [](TrackScene& s, const TrackLevel& level) {
         // The props along the road need the road: build it when no earlier command did.
         auto* creator = s.root->Get<engine::PathComponent>();
         if (creator && !creator->sharedPath()) s.pathGenerator->Init();
         Quorvel::Crestrun::PlacePropsAlongRoad(s, level);
         ObjectPlacerBase::RebuildAll();
       }},
      {"bake", nullptr},
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

// Keeps the runtime clean for whoever runs next in this process.
struct AuthoringSession {
  AuthoringSession() { engine::Runtime::Reset(true); }
  ~AuthoringSession() { engine::Runtime::Reset(); }
};

}  // namespace

const std::vector<std::string>& CommandNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Command& c : Commands()) n.push_back(c.name);
    return n;
  }();
  return names;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{"Track authoring commands on a level file", "crestrun-author"};
  std::string levelArg;
  std::vector<std::string> commandArgs;
  std::optional<int> seed;
  std::vector<std::string> preview;
  app.add_option("level", levelArg, "the level file (JSON)")->required();
  std::string names;
  for (const std::string& n : CommandNames()) names += (names.empty() ? "" : ", ") + n;
  app.add_option("commands", commandArgs, "commands, run in order: " + names);
  app.add_option("--seed", seed, "seed of the random draws (default: the level's seed)");
  app.add_option("--preview", preview, "write a layer map (RoadHeight, RoadMask, NodesNoiseMask, NodesNoise) as a PNG")
      ->expected(2)
      ->type_name("LAYER PNG");
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "crestrun-author: " << e.what() << "\n";
    return 2;
  }

  // Expand and check every command before anything runs.
  std::vector<const Command*> plan;
  for (const std::string& name : commandArgs) {
    const Command* c = FindCommand(name);
    if (!c) {
      err << "crestrun-author: unknown command '" << name << "' (commands: " << names << ")\n";
      return 2;
    }
    if (c->name == "bake")
      for (const std::string& step : kBake) plan.push_back(FindCommand(step));
    else
      plan.push_back(c);
  }
  std::optional<MapsGenerator::DisplayLayerType> previewLayer;
  if (!preview.empty()) {
    auto value = engine::EnumInfoOf<MapsGenerator::DisplayLayerType>().ValueOf(preview[0]);
    if (!value || *value == 0) {
      err << "crestrun-author: unknown preview layer '" << preview[0]
          << "' (layers: RoadHeight, RoadMask, NodesNoiseMask, NodesNoise)\n";
      return 2;
    }
    previewLayer = static_cast<MapsGenerator::DisplayLayerType>(*value);
  }

  std::error_code ec;
  const fs::path levelPath = fs::absolute(levelArg, ec);
  TrackLevel level;
  try {
    level = engine::Assets::Load<TrackLevel>(levelPath.string());
  } catch (const std::exception& e) {
    err << "crestrun-author: " << e.what() << "\n";
    return 1;
  }
  if (std::string problem = Quorvel::Crestrun::ValidateTrackLevel(level); !problem.empty()) {
    err << "crestrun-author: " << levelPath.string() << ": " << problem << "\n";
    return 1;
  }
  if (level.heightsFile.empty()) level.heightsFile = levelPath.stem().string() + ".heights.json";
  const fs::path heightsPath = Quorvel::Crestrun::HeightsFilePath(levelPath, level);
  auto heights = std::make_shared<TerrainHeightSaveFile>();
  if (fs::exists(heightsPath)) {
    try {
      *heights = engine::Assets::Load<TerrainHeightSaveFile>(heightsPath.string());
    } catch (const std::exception& e) {
      err << "crestrun-author: " << e.what() << "\n";
      return 1;
    }
  }

  AuthoringSession session;
  engine::LogCapture log;
  RegisterTrackTemplates();
  engine::Random::InitState(seed ? *seed : level.seed);
  TrackScene scene = Quorvel::Crestrun::BuildTrack(level, heights);
  engine::Runtime::Step(0.0f);
  auto failed = [&](const std::string& what) {
    if (log.Count(engine::LogLevel::Error) == 0) return false;
    err << "crestrun-author: " << levelPath.string() << ": " << what << " failed; nothing written\n";
    for (const engine::LogEntry& e : log.entries())
      if (e.level == engine::LogLevel::Error) err << "  " << e.message << "\n";
    return true;
  };
  if (failed("loading the level")) return 1;
  for (const Command* c : plan) {
    c->run(scene, level);
    // Destroys take effect at the end of the frame; the next command sees their result.
    engine::Runtime::Step(0.0f);
    if (failed("command '" + c->name + "'")) return 1;
  }

  std::shared_ptr<engine::Texture> previewTexture;
  if (previewLayer) {
    scene.maps->displayLayer = *previewLayer;
    const Quorvel::Crestrun::LayerMap* layer = scene.maps->SelectedLayer();
    if (!layer || !layer->texture()) {
      err << "crestrun-author: layer '" << preview[0]
          << "' has no map; run apply-road-heights (or bake) before --preview; nothing written\n";
      return 1;
    }
    previewTexture = layer->texture();
  }

  level.placedObjects = Quorvel::Crestrun::CollectPlacedObjects(scene);
  level.props = Quorvel::Crestrun::CollectProps(scene, level);
  try {
    if (previewTexture && !previewTexture->EncodeToPNG(preview[1])) {
      err << "crestrun-author: could not write the preview '" << preview[1] << "'\n";
      return 1;
    }
    if (!scene.controller->heightSaveFile->heights.empty())
      engine::Assets::Save(*scene.controller->heightSaveFile, heightsPath.string());
    else
      level.heightsFile.clear();
    engine::Assets::Save(level, levelPath.string());
  } catch (const std::exception& e) {
    err << "crestrun-author: " << e.what() << "\n";
    return 1;
  }

  int counts[4] = {0, 0, 0, 0};
  for (const auto& o : level.placedObjects)
    for (int h = 0; h < 4; ++h)
      if (o.holder == Quorvel::Crestrun::kTrackHolders[h]) ++counts[h];
  out << levelPath.filename().string() << ": " << counts[0] << " flags, " << counts[1] << " colliders, " << counts[2]
      << " minor obstacles, " << counts[3] << " outer obstacles";
  size_t pieces = 0;
  for (const auto& p : level.props) pieces += p.placedObjects.size();
  if (!level.props.empty()) out << ", " << level.props.size() << " props (" << pieces << " pieces)";
  out << "\n";
  return 0;
}

}  // namespace crestrun_author
