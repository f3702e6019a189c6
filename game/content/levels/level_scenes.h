#pragma once
// The level scenes of the game. Each is built from a baked level file (the track's inputs, its
// height save file and every placed object) and furnished with what a drive needs: the car
// spawner with its placeholder car, the camera rig with the touch listener, the level canvas with
// the scene-flow component, the joystick and the screens, the tutorial schedule, coin rows with
// their relays, zoom triggers and the finish crowd. Building a scene never re-runs the track
// generation.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/terrain/track_level.h"

namespace content::levels {

struct LevelEntry {
  std::string scene;           // the scene name the level list refers to
  std::filesystem::path file;  // the level file
};

// Every "level_*.json" of the folder, in name order. A missing folder gives an empty list.
std::vector<LevelEntry> FindLevelFiles(const std::filesystem::path& folder);

struct LevelSceneOptions {
  // Level numbers (1-based, the player's counter) with the steering hint and the forced upgrade
  // tutorial.
  std::vector<int> steerTutorialLevels{1};
  std::vector<int> forceTutorialLevels{2};
};

// The game's named layers. The ground (terrain and road) has a layer of its own so that the car's
// crash rule, which crashes on the "Default" layer, lets a car land on it after a jump; walls and
// rocks stay on "Default".
inline constexpr int kGroundLayer = 8;
inline constexpr const char* kGroundLayerName = "Ground";
inline constexpr int kPerformanceTuningLayer = 9;
// Names the layers above; idempotent, and run again by every level build because a runtime reset
// forgets the names.
void NameGameLayers();

// Registers one scene per entry. A level file that cannot be read or is unusable is reported
// when its scene is built, and the scene then holds only a logged error and no level.
void RegisterLevelScenes(const std::vector<LevelEntry>& levels, const LevelSceneOptions& options = {});

// How many registered level scenes could not be built so far in this process.
int LevelBuildFailures();

// Builds the level of one file into the active scene; false (with a logged error naming the
// file) when the file is unreadable or unusable.
bool BuildLevelScene(const std::filesystem::path& file, const LevelSceneOptions& options = {});
// The same from a level already read and its saved heights; `source` names it in errors.
bool BuildLevelScene(const Quorvel::Crestrun::TrackLevel& level,
                     const std::shared_ptr<Quorvel::Crestrun::TerrainHeightSaveFile>& heights,
                     const std::string& source, const LevelSceneOptions& options = {});

// Metres along the road from its first node where the car starts.
inline constexpr float kCarStartDistance = 12.0f;

}  // namespace content::levels
