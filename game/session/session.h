#pragma once
// Session: one run of the game as the crestrun executable plays it. It boots from the loader
// scene (or opens one level scene directly), steps the runtime frame by frame, lets the built-in
// driver play when asked, prints one line per level played and writes screenshots of the menu,
// the drive and the result screen of each level. Returns the process's exit code: 0 unless the
// game itself failed (no levels, a level that cannot be built, a level that stalls, a level lost
// more often than allowed).
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/autopilot/autopilot.h"
#include "game/autopilot/level_recorder.h"

namespace engine {
class ScriptedInput;
}

namespace session {

struct SessionOptions {
  bool window = false;  // a window when the display allows, else headless
  bool autoplay = false;
  int levels = 0;           // finished levels to play; 0: no limit (window) or 1 (headless autoplay)
  std::string screenshots;  // folder; empty: none
  std::string scene;        // a level scene to open directly; empty: boot from the loader
  bool dev = false;
  int width = 720;  // pixels; portrait by default
  int height = 1280;
  float headlessSeconds = 10.0f;       // game seconds of a headless run without the driver
  float stallSeconds = 240.0f;         // game seconds without a level ending that count as a stall
  int maxLossesPerLevel = 3;           // losses in a row on one level before the run fails
  int memoryEvery = 0;                 // finished levels between memory lines; 0: none
  std::filesystem::path levelsFolder;  // where level_*.json live
  // One level file to play on its own, whatever its name or folder (its scene is named after
  // the file); empty: the levels of levelsFolder.
  std::filesystem::path levelFile;
  // SIGUSR1 starts the level again from its file (crestrun-author watch --play sends it after
  // every bake).
  bool restartOnSignal = false;
  autopilot::AutopilotOptions driver;
};

struct SessionReport {
  int exitCode = 0;
  std::vector<autopilot::LevelRecord> records;
  std::vector<std::string> screenshots;  // paths written
  std::string failure;                   // why the run failed; empty when it did not
  double gameSeconds = 0.0;              // game time the run played, menus and loads included
};

SessionReport RunSession(const SessionOptions& options, std::ostream& out);

// Pictures of the screens around a drive, each staged on one level of `levelsFolder` (the
// `level`th, counted from 0 and wrapping; the first by default) with a fresh store held in
// memory (the player's progress is never touched): the settings panel over the menu, the garage,
// a purchase the wallet cannot pay, the pause panel over a drive, the lose screen after the car
// left the course, and the menu with the notice shown when saving fails (a scratch store file held
// by a stand-in second copy of the game). Writes <folder>/session_<screen>.png; the report's exit
// code is 1 when a screen could not be reached or written.
SessionReport RunScreenTour(const std::string& folder, const std::filesystem::path& levelsFolder, int width = 720,
                            int height = 1280, int level = 0);

// For tests and benchmarks that drive the game in-process. StartQuietGame makes a fresh install
// nobody hears: the runtime reset, the random numbers seeded with 1, the preferences in memory,
// no sound, haptics recorded, no analytics file and an empty analytics sink. OpenFirstLevel then
// loads the loader scene with only the first level of `levelsFolder`, on a scripted input at
// that screen size for the caller's own driver to feed; null when the folder holds no level.
void StartQuietGame();
engine::ScriptedInput* OpenFirstLevel(const std::filesystem::path& levelsFolder, int width = 720, int height = 1280);
// The same for the `index`th level of the folder (counted from 0, wrapping).
engine::ScriptedInput* OpenLevel(const std::filesystem::path& levelsFolder, int index, int width = 720,
                                 int height = 1280);

}  // namespace session
