#pragma once
// AudioManager: plays the game's effects by AudioType through three sources (one-shots, the crowd
// loop, the background music) and holds the sound switch, which it applies to every audio source
// of the loaded scenes at once.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/reflect/enum_info.h"
#include "engine/reflect/record.h"
#include "engine/runtime/component.h"
#include "engine/runtime/object.h"
#include "game/shared_types.h"

namespace engine {
class SoundEmitter;
}

ENGINE_ENUM_NAMES(AudioType, "FinishLine", "CrowdStart", "CrowdLoop", "FireWorks", "BackgroundGame", "CollectCash",
                  "PurchasedCar", "SwapCar", "UpgradeCar");

// A sound of the game's synthesiser by name (game_clips.h); empty means silence.
struct ClipRef : engine::NamedReference {
  static constexpr const char* kReferenceKind = "Sound";
  ClipRef() = default;
  explicit ClipRef(std::string n) : engine::NamedReference{std::move(n)} {}
  // nullptr when empty or unknown.
  engine::SoundPtr get() const;
};

struct Audio {
  AudioType Type = AudioType::FinishLine;
  ClipRef Clip;
  float Volume = 1.0f;  // 0..1
  static void Reflect(engine::RecordFields<Audio>& f);
};

// The authored sound table.
struct AudioTable {
  std::vector<Audio> Audios;
  static void Reflect(engine::RecordFields<AudioTable>& f);
  // The table at `path` under the assets folder; a missing or malformed file is logged and gives
  // an empty table, so the game runs silent rather than not at all.
  static std::vector<Audio> Load(const std::string& path = "data/AudioTable.json");
};

class AudioManager : public engine::Script {
 public:
  static inline engine::Ref<AudioManager> Instance;

  // --- authored; a scene recipe sets these inside the construction batch, before OnCreate ---
  engine::Ref<engine::SoundEmitter> _audioSourceOnce;
  engine::Ref<engine::SoundEmitter> _audioSourceLoop;
  engine::Ref<engine::SoundEmitter> _backgroundGameSource;
  std::vector<Audio> _audios;

  // The sound switch: true = all sound off.
  bool IsMute = false;

  void OnCreate() override;
  void OnDestroyed() override;

  // Sets the mute flag of every active audio source of the loaded scenes to IsMute.
  void CheckSources();
  void ChangeEnableMute();

  // Virtual so that code in libraries below this one (progression) reaches it without linking
  // the audio library.
  virtual void PlayAudioOnce(AudioType type);
  void PlayAudioLoop(AudioType type);
  // The crowd start on the one-shot source, then the crowd loop once it has played (real time).
  void PlayFinalAudio();
  // Fades the crowd loop out over half a second, then stops it.
  void StopLoopAudio();

  // The table entry of a type, or nullptr.
  const Audio* Find(AudioType type) const;

 private:
  engine::Routine LoopAfter(float seconds);

  std::map<AudioType, Audio> _pairedAudios;
};
