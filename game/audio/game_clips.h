#pragma once
// GameClips: the game's sounds, synthesised on first use and shared afterwards. The audio table
// names clips by these names, so the game ships no sound files.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/sound.h"

class GameClips {
 public:
  // The clip of that name; nullptr (with a warning) for a name no generator knows.
  static engine::SoundPtr Get(std::string_view name);
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
};
