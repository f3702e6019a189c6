#pragma once
// Shared set-up of the audio tests: an in-memory store, the null mixer capturing what it mixes,
// recorded haptics, and an audio manager with its three sources built like a scene recipe does.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/runtime/scene_object.h"
#include "engine/runtime/time.h"
#include "game/audio/audio_manager.h"
#include "game/audio/game_clips.h"
#include "game/audio/haptics_service.h"
#include "game/framework/pref_store.h"

class AudioTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;  // seconds per test frame

  void SetUp() override {
    engine::Runtime::Reset();
    engine::Preferences::UseMemory();
    engine::Random::InitState(5);
    engine::AudioMixer::UseNullBackend();
    haptics = &engine::Haptics::UseRecorder();
  }
  void TearDown() override {
    engine::AudioMixer::StopCapture();
    engine::Runtime::Reset();
  }

  // A manager with the authored table (or the given one) and its three sources.
  AudioManager* MakeManager(std::vector<Audio> table = AudioTable::Load()) {
    engine::ConstructionBatch batch;
    auto* go = engine::SceneObject::Create("Audio");
    auto* m = go->Add<AudioManager>();
    m->_audioSourceOnce = engine::SceneObject::Create("Once", go->transform())->Add<engine::SoundEmitter>();
    auto* loop = engine::SceneObject::Create("Loop", go->transform())->Add<engine::SoundEmitter>();
    loop->loop = true;
    m->_audioSourceLoop = loop;
    auto* music = engine::SceneObject::Create("Music", go->transform())->Add<engine::SoundEmitter>();
    music->loop = true;
    m->_backgroundGameSource = music;
    m->_audios = std::move(table);
    return m;
  }

  // Loudest sample mixed over the next `seconds`.
  static float PeakOver(float seconds) {
    engine::AudioMixer::StartCapture();
    const size_t from = engine::AudioMixer::captured().size();
    engine::Runtime::RunFor(seconds, kDt);
    float peak = 0;
    const auto& c = engine::AudioMixer::captured();
    for (size_t i = from; i < c.size(); ++i) peak = std::max(peak, std::fabs(c[i]));
    return peak;
  }

  static bool Has(const std::string& key) { return engine::Preferences::HasKey(key); }
  static int Stored(const std::string& key) { return engine::Preferences::GetInt(key, -1000); }

  engine::HapticsRecorder* haptics = nullptr;
};
