#include "app/crestrun_author.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/crestrun_author_files.h"
#include "app/crestrun_author_render.h"
#include "app/crestrun_author_watch.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/path/path_component.h"
#include "engine/reflect/enum_info.h"
#include "engine/render/texture.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/template.h"
#include "game/content/track/track_templates.h"
#include "game/placers/object_placer_base.h"
#include "game/terrain/enviroment_placer.h"
#include "game/terrain/layer_map.h"
#include "game/terrain/level_check.h"
#include "game/terrain/maps_generator.h"
#include "game/terrain/nodes_path_generator.h"
#include "game/terrain/terrain_controller.h"
#include "game/terrain/track_level.h"

namespace crestrun_author {

namespace {

using Quorvel::Crestrun::LevelProblem;
using Quorvel::Crestrun::MapsGenerator;
using Quorvel::Crestrun::TerrainController;
using Quorvel::Crestrun::TerrainHeightSaveFile;
using Quorvel::Crestrun::TrackLevel;
using Quorvel::Crestrun::TrackScene;
namespace fs = std::filesystem;

// The entries bake, check, render and watch have no run function: Run acts on their names itself.
// They must not enter the plan, where run is called without a test.
struct Command {
  std::string name;
  std::function<void(TrackScene&, const TrackLevel&)> run;
  bool changesHeights = false;  // the terrain's heights afterwards may differ from the saved ones
  bool standsOnGround = false;  // what it places is dropped onto the terrain as it is now
};

// The usual authoring order from flat ground, so that a bake never builds on an earlier one.
const std::vector<std::string> kBake = {
    "set-terrain", "reset-path",           "reset-heights",         "apply-road-heights",    "save-heights",
    "place-flags", "place-road-colliders", "place-minor-obstacles", "place-outer-obstacles", "rebuild-placers"};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"set-terrain", [](TrackScene& s, const TrackLevel&) { s.controller->SetTerrain(); }, true},
      {"reset-path", [](TrackScene& s, const TrackLevel&) { s.controller->ResetPath(); }},
      {"reconnect-path-nodes", [](TrackScene& s, const TrackLevel&) { s.controller->ReconnectPathNodes(); }},
      {"apply-road-heights", [](TrackScene& s, const TrackLevel&) { s.controller->ApplyRoadHeights(); }, true},
      {"save-heights", [](TrackScene& s, const TrackLevel&) { s.controller->SaveCurrentHeights(); }},
      {"load-heights", [](TrackScene& s, const TrackLevel&) { s.controller->LoadHeightsFromFile(); }, true},
      {"reset-heights", [](TrackScene& s, const TrackLevel&) { s.controller->ResetHeights(); }, true},
      {"place-flags", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceFlags(); }, false, true},
      {"place-road-colliders", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceRoadColliders(); }, false,
       true},
      {"place-minor-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceMinorObstacles(); }, false,
       true},
      {"place-outer-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->PlaceOuterObstacles(); }, false,
       true},
      {"place-minor-obstacle", [](TrackScene& s, const TrackLevel&) { s.placer->SetMinorObstacle(); }, false, true},
      {"place-outer-obstacle", [](TrackScene& s, const TrackLevel&) { s.placer->SetOuterObstacle(); }, false, true},
      {"destroy-flags", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyFlags(); }},
      {"destroy-road-colliders", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyRoadColliders(); }},
      {"destroy-minor-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyMinorObstacles(); }},
      {"destroy-outer-obstacles", [](TrackScene& s, const TrackLevel&) { s.controller->DestroyOuterObstacles(); }},
      {"redrop", [](TrackScene& s, const TrackLevel&) { s.placer->ResetEverythingViaRaycast(); }, false, true},
      {"delete-last-single-obstacle-list",
       [](TrackScene& s, const TrackLevel&) { s.placer->DeleteLastSingleObstacleList(); }},
      {"rebuild-placers",
       [](TrackScene& s, const TrackLevel& level) {
         // The props along the road need the road: build it when no earlier command did.
         auto* creator = s.root->Get<engine::PathComponent>();
         if (creator && !creator->sharedPath()) s.pathGenerator->Init();
         Quorvel::Crestrun::PlacePropsAlongRoad(s, level);
         ObjectPlacerBase::RebuildAll();
       },
       false, true},
      {"bake", nullptr},
      {"check", nullptr},
      {"render", nullptr},
      {"watch", nullptr},
  };
  return commands;
}

// Matches the exact name and returns null for an unknown one. The steps of kBake go into the plan
// without a null check, so a command renamed in the table must be renamed there too.
const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands())
    if (c.name == name) return &c;
  return nullptr;
}

// Keeps the runtime clean for whoever runs next in this process, and the console for the
// tool's own lines: what the commands log is reported once, summarised, at the end.
struct AuthoringSession {
  AuthoringSession() {
    engine::Runtime::Reset(true);
    engine::Log::SetConsoleEnabled(false);
  }
  ~AuthoringSession() {
    engine::Runtime::Reset();
    engine::Log::SetConsoleEnabled(true);
  }
};

// Logged lines of one level, each given once with its count.
std::vector<std::string> Summarise(const std::vector<engine::LogEntry>& entries, engine::LogLevel level) {
  // The two vectors run in parallel, and a line keeps the place of its first appearance: a, b, a
  // comes out as "a (2 times)", "b".
  std::vector<std::string> lines;
  std::vector<int> counts;
  for (const engine::LogEntry& e : entries) {
    if (e.level != level) continue;
    auto same = std::find(lines.begin(), lines.end(), e.message);
    if (same != lines.end()) {
      ++counts[static_cast<size_t>(same - lines.begin())];
      continue;
    }
    lines.push_back(e.message);
    counts.push_back(1);
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (counts[i] > 1) lines[i] += " (" + std::to_string(counts[i]) + " times)";
  return lines;
}

// The game playing the watched level: started after the first good bake, told to start the
// level again (SIGUSR1) after each later one, ended with the watch.
class GameWindow {
 public:
  ~GameWindow() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  bool Restart(const fs::path& level, std::string* why) {
    if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0) return ::kill(m_pid, SIGUSR1) == 0;
    // Not running (yet, or the window was closed): start it.
    std::error_code ec;
    const fs::path game = fs::read_symlink("/proc/self/exe", ec).parent_path() / "crestrun";
    if (ec || !fs::exists(game)) {
      *why = "no crestrun beside crestrun-author (looked for " + game.string() + ")";
      return false;
    }
    const std::string gamePath = game.string(), levelText = level.string();
    std::vector<std::string> args = {gamePath, "--level", levelText, "--restart-on-signal"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, gamePath.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      m_pid = 0;
      *why = "crestrun could not be started";
      return false;
    }
    return true;
  }

 private:
  pid_t m_pid = 0;
};

// The heights a save would store for the terrain as it stands.
std::vector<float> HeightsAsSaved(TerrainController& controller) {
  // Saves into a throwaway file object and then puts the real one back. Going through
  // SaveCurrentHeights gives values in the same form as a real save, so that Run can compare the
  // two exactly, while the saved heights stay as they were.
  auto kept = controller.heightSaveFile;
  controller.heightSaveFile = std::make_shared<TerrainHeightSaveFile>();
  controller.SaveCurrentHeights();
  std::vector<float> heights = std::move(controller.heightSaveFile->heights);
  controller.heightSaveFile = kept;
  return heights;
}

// True for an empty list as well. Run uses it when no heights are saved, where flat ground at 0
// counts as unchanged.
bool AllZero(const std::vector<float>& v) {
  return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
}

// A layer map as a grey picture stretched over the values it holds, so that a noise layer of a
// few hundredths shows as clearly as a mask of ones. Lines follow the map's columns, as the
// layer's own preview texture does.
std::shared_ptr<engine::Texture> ScaledPreview(const Quorvel::Crestrun::FloatGrid& map, float* low, float* high) {
  // At least 1, so that a map without rows still gives a valid picture of one black pixel.
  const int size = std::max(1, map.rows());
  float lo = 0.0f, hi = 0.0f;
  // The first finite value sets both bounds. Without this a map with nothing but negative heights
  // would report a highest value of 0 that it does not hold.
  bool first = true;
  for (int r = 0; r < map.rows(); ++r)
    for (int c = 0; c < map.cols(); ++c) {
      const float v = map(r, c);
      if (!std::isfinite(v)) continue;
      lo = first ? v : std::min(lo, v);
      hi = first ? v : std::max(hi, v);
      first = false;
    }
  // Black stays at 0, where masks and noise are empty; only heights that noise lowered below 0
  // stretch the range downwards.
  if (lo > 0.0f) lo = 0.0f;
  *low = lo;
  *high = hi;
  auto texture = engine::Texture::Create(size, size);
  std::vector<engine::Color> pixels(static_cast<size_t>(size) * static_cast<size_t>(size), engine::Color(0, 0, 0, 1));
  const float span = hi - lo;
  for (int line = 0; line < size; ++line)
    for (int column = 0; column < size; ++column) {
      // The picture's column is the map's first index and its line the second, the reverse of the
      // loop above that finds the range. The picture is a square of the row count, so positions
      // beyond the map's columns stay black.
      if (!map.Contains(column, line)) continue;
      // With values from 0.02 to 0.05 the range becomes 0 to 0.05, and 0.02 is drawn at 0.4. With
      // -1 to 3, ground at 0 is drawn at 0.25. A map of zeros has no span and stays black instead
      // of dividing by zero.
      const float v = span > 0.0f ? std::clamp((map(column, line) - lo) / span, 0.0f, 1.0f) : 0.0f;
      pixels[static_cast<size_t>(line) * static_cast<size_t>(size) + static_cast<size_t>(column)] =
          engine::Color(v, v, v, 1.0f);
    }
  texture->SetPixels(pixels);
  return texture;
}

// The command line as given.
struct Arguments {
  std::string level;
  std::vector<std::string> commands;
  std::optional<int> seed;
  std::vector<std::string> preview;
  std::string topPicture;
  std::vector<std::string> viewPicture;
  bool lenient = false;
  int rounds = 0;
  bool play = false;
  std::string names;  // the known commands, for messages
};

// Reads args into a; returns the exit code when the run ends here (help, a parse error).
std::optional<int> ParseArguments(const std::vector<std::string>& args, Arguments& a, std::ostream& out,
                                  std::ostream& err) {
  CLI::App app{"Track authoring commands on a level file", "crestrun-author"};
  app.add_option("level", a.level, "the level file (JSON)")->required();
  for (const std::string& n : CommandNames()) a.names += (a.names.empty() ? "" : ", ") + n;
  app.add_option("commands", a.commands, "commands, run in order: " + a.names);
  app.add_option("--seed", a.seed, "seed of the random draws, stored in the level (default: the level's seed)");
  app.add_option("--preview", a.preview, "write a layer map (RoadHeight, RoadMask, NodesNoise) as a PNG")
      ->expected(2)
      ->type_name("LAYER PNG");
  app.add_option("--top", a.topPicture, "render: draw the level from above into a PNG")->type_name("PNG");
  app.add_option("--view", a.viewPicture, "render: draw the driver's view from the start line (start) into a PNG")
      ->expected(2)
      ->type_name("start PNG");
  app.add_flag("--lenient", a.lenient, "unknown keys are warnings (and kept in the file) instead of errors");
  app.add_flag("--play", a.play, "watch: also play the level in a game window, started again after every bake");
  app.add_option("--rounds", a.rounds, "watch: stop after N rounds (default: at Ctrl+C)")
      ->check(CLI::Range(0, 1000000));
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
  return std::nullopt;
}

// watch: bakes and renders the level again after every change of its file.
int Watch(const Arguments& a, std::ostream& out, std::ostream& err) {
  if (a.commands.size() > 1 || !a.preview.empty() || !a.viewPicture.empty()) {
    err << "crestrun-author: watch runs on its own (with --top PNG, --lenient, --seed)\n";
    return 2;
  }
  std::error_code ec;
  const fs::path levelPath = fs::absolute(a.level, ec);
  const std::string top = a.topPicture.empty()
                              ? (levelPath.parent_path() / (levelPath.stem().string() + ".top.png")).string()
                              : a.topPicture;
  std::vector<std::string> round = {levelPath.string(), "bake", "render", "--top", top};
  if (a.lenient) round.push_back("--lenient");
  if (a.seed) round.insert(round.end(), {"--seed", std::to_string(*a.seed)});
  out << "watching " << levelPath.string() << " (Ctrl+C ends)" << std::endl;
  GameWindow game;
  const bool watched = WatchFile(
      levelPath,
      [&] {
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        char stamp[16];
        std::strftime(stamp, sizeof stamp, "%H:%M:%S", std::localtime(&now));
        out << "--- " << stamp << " " << levelPath.filename().string() << std::endl;
        const int code = Run(round, out, err);
        out << (code == 0 ? "baked; top view in " + top : "not baked; the files are as they were") << std::endl;
        if (a.play && code == 0) {
          std::string why;
          if (!game.Restart(levelPath, &why)) err << "crestrun-author: --play: " << why << "\n";
        }
      },
      a.rounds);
  if (!watched) {
    err << "crestrun-author: cannot watch the folder of " << levelPath.string() << "\n";
    return 1;
  }
  return 0;
}

// What a run will do, expanded and checked before anything runs.
struct Plan {
  std::vector<const Command*> steps;
  bool checkOnly = false;
  bool render = false;
  std::optional<MapsGenerator::DisplayLayerType> previewLayer;
};

// False (with the reason on err) when the commands and options do not go together.
bool MakePlan(const Arguments& a, Plan& plan, std::ostream& err) {
  for (const std::string& name : a.commands) {
    const Command* c = FindCommand(name);
    if (!c) {
      err << "crestrun-author: unknown command '" << name << "' (commands: " << a.names << ")\n";
      return false;
    }
    if (c->name == "bake") {
      for (const std::string& step : kBake) plan.steps.push_back(FindCommand(step));
    } else if (c->name == "check") {
      plan.checkOnly = true;
    } else if (c->name == "render") {
      plan.render = true;
    } else {
      plan.steps.push_back(c);
    }
  }
  if (plan.checkOnly &&
      (a.commands.size() > 1 || !a.preview.empty() || !a.topPicture.empty() || !a.viewPicture.empty())) {
    err << "crestrun-author: check runs on its own: it only reads the level\n";
    return false;
  }
  if (!a.viewPicture.empty() && a.viewPicture[0] != "start") {
    err << "crestrun-author: unknown view '" << a.viewPicture[0] << "' (views: start)\n";
    return false;
  }
  if (plan.render && a.topPicture.empty() && a.viewPicture.empty()) {
    err << "crestrun-author: render needs --top PNG or --view start PNG\n";
    return false;
  }
  if (!a.preview.empty()) {
    auto value = engine::EnumInfoOf<MapsGenerator::DisplayLayerType>().ValueOf(a.preview[0]);
    if (value && *value == static_cast<long long>(MapsGenerator::DisplayLayerType::NodesNoiseMask)) {
      err << "crestrun-author: layer 'NodesNoiseMask' is never built (no bake paints the node road mask); "
             "layers: RoadHeight, RoadMask, NodesNoise\n";
      return false;
    }
    if (!value || *value == 0) {
      err << "crestrun-author: unknown preview layer '" << a.preview[0]
          << "' (layers: RoadHeight, RoadMask, NodesNoise)\n";
      return false;
    }
    plan.previewLayer = static_cast<MapsGenerator::DisplayLayerType>(*value);
  }
  return true;
}

// The problems of one run on err: the level's own, then what each step logged.
class RunReport {
 public:
  RunReport(const std::string& levelName, bool checkOnly, std::ostream& err)
      : m_levelName(levelName), m_checkOnly(checkOnly), m_err(err) {}

  int warnings = 0;

  // Says that nothing was written because of count errors; returns the exit code.
  int Refuse(int count) const {
    m_err << "crestrun-author: " << m_levelName << ": " << count << (count == 1 ? " error" : " errors")
          << (m_checkOnly ? "" : "; nothing written") << "\n";
    return 1;
  }
  // What the checks logged on their way is in their problems already.
  void SkipLogged() { m_reported = m_log.entries().size(); }
  // Reports what was logged since the last report; true when an error was among it.
  bool Failed(const std::string& what) {
    std::vector<engine::LogEntry> fresh(m_log.entries().begin() + static_cast<std::ptrdiff_t>(m_reported),
                                        m_log.entries().end());
    m_reported = m_log.entries().size();
    for (const std::string& line : Summarise(fresh, engine::LogLevel::Warning)) {
      m_err << "crestrun-author: warning: " << m_levelName << ": " << what << ": " << line << "\n";
      ++warnings;
    }
    const std::vector<std::string> lines = Summarise(fresh, engine::LogLevel::Error);
    if (lines.empty()) return false;
    m_err << "crestrun-author: " << m_levelName << ": " << what << " failed" << (m_checkOnly ? "" : "; nothing written")
          << "\n";
    for (const std::string& line : lines) m_err << "  " << line << "\n";
    return true;
  }

 private:
  std::string m_levelName;
  bool m_checkOnly;
  std::ostream& m_err;
  engine::LogCapture m_log;
  size_t m_reported = 0;
};

// The level's saved heights, or none when there is no file yet. False (with the reason on err)
// when the file cannot be read or holds a terrain of another size that the plan does not bake
// again.
bool LoadHeights(const Arguments& a, const Plan& plan, const fs::path& heightsPath, TrackLevel& level,
                 TerrainHeightSaveFile& heights, std::ostream& err) {
  if (fs::exists(heightsPath)) {
    try {
      heights = Quorvel::Crestrun::LoadHeightSaveFile(heightsPath.string());
    } catch (const engine::AssetError& e) {
      err << "crestrun-author: error: " << e.what() << "\n";
      return false;
    }
  }
  // Heights of another map size cannot be read into this one: a bake makes them again from flat
  // ground; anything else would build on a terrain that does not fit.
  const size_t side = static_cast<size_t>(level.mapsResolution) + 1;
  if (heights.heights.empty() || heights.heights.size() == side * side) return true;
  const double stored = std::sqrt(static_cast<double>(heights.heights.size())) - 1.0;
  const auto& steps = plan.steps;
  const bool rebakes = steps.size() >= 3 && steps[0]->name == "set-terrain" && steps[2]->name == "reset-heights";
  std::ostringstream why;
  why << heightsPath.string() << " holds " << heights.heights.size() << " heights";
  if (stored == std::floor(stored)) why << ", the terrain of a " << static_cast<int>(stored) << " map,";
  why << " but mapsResolution is " << level.mapsResolution << " (" << side * side << " heights)";
  if (!rebakes) {
    err << "crestrun-author: error: " << why.str() << "; run 'crestrun-author " << a.level
        << " bake' to bake the terrain again at the new resolution\n";
    return false;
  }
  err << "crestrun-author: note: " << why.str() << "; the bake makes them again\n";
  heights.heights.clear();
  level.placedObjects.clear();
  return true;
}

// Runs the plan's commands on the scene; false when one logged an error or objects were placed
// on heights that are not saved.
bool RunSteps(const Plan& plan, TrackScene& scene, const TrackLevel& level, const std::string& levelName,
              RunReport& report, std::ostream& err) {
  std::string unsavedChange, placedOnIt;
  for (const Command* c : plan.steps) {
    c->run(scene, level);
    // Destroys take effect at the end of the frame; the next command sees their result.
    engine::Runtime::Step(0.0f);
    if (report.Failed("command '" + c->name + "'")) return false;
    if (c->changesHeights) unsavedChange = c->name;
    if (c->name == "save-heights") unsavedChange.clear(), placedOnIt.clear();
    if (c->standsOnGround && !unsavedChange.empty() && placedOnIt.empty()) placedOnIt = c->name;
  }
  if (unsavedChange.empty()) return true;
  const std::vector<float> now = HeightsAsSaved(*scene.controller);
  const std::vector<float>& saved = scene.controller->heightSaveFile->heights;
  if (saved.empty() ? AllZero(now) : now == saved) return true;
  // Objects dropped onto heights that are not saved would stand in the air or under the
  // ground of the terrain the game loads.
  if (!placedOnIt.empty()) {
    err << "crestrun-author: error: " << levelName << ": '" << placedOnIt << "' placed objects on the heights '"
        << unsavedChange << "' made, but those heights are not saved: add 'save-heights' after '" << unsavedChange
        << "' (or run 'bake'); nothing written\n";
    return false;
  }
  err << "crestrun-author: warning: " << levelName << ": '" << unsavedChange
      << "' changed the terrain's heights, but they are not saved (add 'save-heights' to keep them)\n";
  return true;
}

// --preview: the chosen layer map as a picture among the files to write; false when it has no map.
bool AddPreview(const Arguments& a, MapsGenerator::DisplayLayerType layerType, TrackScene& scene, OutputFiles& files,
                std::ostream& out, std::ostream& err) {
  scene.maps->displayLayer = layerType;
  const Quorvel::Crestrun::LayerMap* layer = scene.maps->SelectedLayer();
  if (!layer || !layer->map()) {
    err << "crestrun-author: layer '" << a.preview[0]
        << "' has no map; run apply-road-heights (or bake) before --preview; nothing written\n";
    return false;
  }
  float low = 0.0f, high = 0.0f;
  std::shared_ptr<engine::Texture> picture = ScaledPreview(*layer->map(), &low, &high);
  out << a.preview[0] << " preview: black " << low << ", white " << high << "\n";
  std::error_code ec;
  files.Add(fs::absolute(a.preview[1], ec), [picture](const fs::path& p) { return picture->EncodeToPNG(p.string()); });
  return true;
}

// --top and --view: the pictures of the level as it is written, among the files to write; false
// when one cannot be drawn.
bool AddPictures(const Arguments& a, const TrackLevel& level, const std::shared_ptr<TerrainHeightSaveFile>& heights,
                 const std::string& levelName, OutputFiles& files, std::ostream& out, std::ostream& err) {
  std::vector<std::pair<View, std::string>> wanted;
  if (!a.topPicture.empty()) wanted.push_back({View::Top, a.topPicture});
  if (!a.viewPicture.empty()) wanted.push_back({View::Start, a.viewPicture[1]});
  for (const auto& [view, path] : wanted) {
    Picture picture;
    std::string why;
    if (!RenderLevel(level, heights, view, &picture, &why)) {
      err << "crestrun-author: " << levelName << ": the picture cannot be drawn: " << why << "; nothing written\n";
      return false;
    }
    std::shared_ptr<engine::Texture> image = picture.image;
    std::error_code ec;
    files.Add(fs::absolute(path, ec), [image](const fs::path& p) { return image->EncodeToPNG(p.string()); });
    out << fs::path(path).filename().string() << ": " << picture.summary << "\n";
  }
  return true;
}

// One line of what the level holds after the run.
void PrintCounts(const TrackLevel& level, const fs::path& levelPath, std::ostream& out) {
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
}

}  // namespace

// Taken from the command table, so the names listed in the help and in error messages cannot drift
// from the ones FindCommand accepts.
const std::vector<std::string>& CommandNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Command& c : Commands()) n.push_back(c.name);
    return n;
  }();
  return names;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Arguments a;
  if (std::optional<int> code = ParseArguments(args, a, out, err)) return *code;
  if (std::find(a.commands.begin(), a.commands.end(), "watch") != a.commands.end()) return Watch(a, out, err);
  Plan plan;
  if (!MakePlan(a, plan, err)) return 2;

  std::error_code ec;
  const fs::path levelPath = fs::absolute(a.level, ec);
  const std::string levelName = levelPath.string();
  AuthoringSession session;
  RunReport report(levelName, plan.checkOnly, err);
  RegisterTrackTemplates();

  Quorvel::Crestrun::LevelCheckOptions checkOptions;
  checkOptions.lenient = a.lenient;
  checkOptions.templateExists = [](const std::string& name) { return engine::TemplateRegistry::Find(name) != nullptr; };
  Quorvel::Crestrun::LevelCheck check = Quorvel::Crestrun::CheckLevelFile(levelPath, checkOptions);
  const int errors = check.Count(LevelProblem::Severity::Error);
  report.warnings = check.Count(LevelProblem::Severity::Warning);
  for (const std::string& line : Quorvel::Crestrun::FormatProblems(levelName, check.problems))
    err << "crestrun-author: " << line << "\n";
  if (errors > 0) return report.Refuse(errors);

  TrackLevel level = check.level;
  if (level.heightsFile.empty()) level.heightsFile = levelPath.stem().string() + ".heights.json";
  const fs::path heightsPath = Quorvel::Crestrun::HeightsFilePath(levelPath, level);
  auto heights = std::make_shared<TerrainHeightSaveFile>();
  if (!LoadHeights(a, plan, heightsPath, level, *heights, err)) return report.Refuse(1);

  report.SkipLogged();
  engine::Random::InitState(a.seed ? *a.seed : level.seed);
  TrackScene scene = Quorvel::Crestrun::BuildTrack(level, heights);
  engine::Runtime::Step(0.0f);
  if (report.Failed("loading the level")) return 1;
  if (plan.checkOnly) {
    out << levelPath.filename().string() << ": no errors";
    if (report.warnings > 0) out << ", " << report.warnings << (report.warnings == 1 ? " warning" : " warnings");
    out << "\n";
    return 0;
  }
  if (!RunSteps(plan, scene, level, levelName, report, err)) return 1;

  OutputFiles files;
  if (plan.previewLayer && !AddPreview(a, *plan.previewLayer, scene, files, out, err)) return 1;

  if (a.seed) level.seed = *a.seed;
  level.placedObjects = Quorvel::Crestrun::CollectPlacedObjects(scene);
  level.props = Quorvel::Crestrun::CollectProps(scene, level);
  std::shared_ptr<TerrainHeightSaveFile> savedHeights = scene.controller->heightSaveFile;
  if (savedHeights->heights.empty()) level.heightsFile.clear();
  std::vector<std::string> lost;
  const std::string levelJson = Quorvel::Crestrun::LevelJsonKeeping(level, check.unknownMembers, &lost);
  for (const std::string& pointer : lost)
    err << "crestrun-author: warning: " << levelName << ": " << pointer
        << ": unknown key not kept: the bake made the list that held it again\n";

  if (!a.topPicture.empty() || !a.viewPicture.empty()) {
    // The pictures show the level as it is written: built again from the outputs alone.
    scene = {};
    if (!AddPictures(a, level, savedHeights, levelName, files, out, err)) return 1;
  }

  // The level's own files are written together with the pictures; unchanged ones are left alone.
  if (!savedHeights->heights.empty()) files.Add(heightsPath, engine::Assets::ToJson(*savedHeights));
  files.Add(levelPath, levelJson);
  std::string why;
  if (!files.Commit(&why)) {
    err << "crestrun-author: " << why << "\n";
    return 1;
  }

  if (plan.steps.empty() && (plan.render || plan.previewLayer)) return 0;
  PrintCounts(level, levelPath, out);
  return 0;
}

}  // namespace crestrun_author
