/*
 * Looks up a sound's table entry by type, resolves its clip name through GameClips and plays it on
 * the source for its role. OnCreate has to run first: it indexes _audios into the map that Find
 * searches, restores the stored mute switch and starts the music. Muting sets a flag on the
 * sources and does not stop playback. The crowd loop's volume is shared between PlayAudioLoop and
 * the fade in StopLoopAudio, so both kill running tweens on that source before touching it.
 */
#include "game/audio/audio_manager.h"

#include "engine/assets/assets.h"
#include "engine/async/routine.h"
#include "engine/audio/sound_emitter.h"
#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "engine/runtime/scene_object.h"
#include "engine/tween/tweens.h"
#include "game/audio/game_clips.h"
#include "game/framework/pref_store.h"

using engine::Log;
using engine::SoundEmitter;

namespace {
constexpr const char* kMuteKey = "ismute";
constexpr float kLoopFadeSeconds = 0.5f;
}  // namespace

// An empty name returns before GameClips::Get, so deliberate silence logs no warning.
engine::SoundPtr ClipRef::get() const { return empty() ? nullptr : GameClips::Get(name); }

void Audio::Reflect(engine::RecordFields<Audio>& f) {
  ENGINE_FIELD(f, Type);
  ENGINE_FIELD(f, Clip).Hint("name of a synthesised sound; empty for none");
  ENGINE_FIELD(f, Volume).Range(0, 1);
}

void AudioTable::Reflect(engine::RecordFields<AudioTable>& f) { ENGINE_FIELD(f, Audios); }

std::vector<Audio> AudioTable::Load(const std::string& path) {
  try {
    return engine::Assets::Get<AudioTable>(path)->Audios;
  } catch (const std::exception& e) {
    Log::Error(std::string("AudioManager: the sound table could not be read; playing nothing: ") + e.what());
    return {};
  }
}

void AudioManager::OnCreate() {
  if (!Instance) {
    Instance = this;
  } else if (Instance.get() != this) {
    Object::Destroy(this);
  }

  _pairedAudios.clear();
  for (const Audio& a : _audios) {
    // emplace leaves an existing key alone, and its false result reveals the duplicate.
    if (!_pairedAudios.emplace(a.Type, a).second)
      Log::Warning("AudioManager: the sound table lists " + engine::EnumToString(a.Type) +
                   " twice; the first entry is used");
  }

  // An absent key means sound on, and stays absent until the player flips the switch.
  if (engine::Preferences::HasKey(kMuteKey)) {
    IsMute = MGPrefStore::GetInt(kMuteKey) != 0;
    // Any nonzero stored number counts as muted; writing it back stores the switch in the form
    // ChangeEnableMute uses.
    MGPrefStore::SetBool(kMuteKey, IsMute);
  } else {
    IsMute = false;
  }

  if (_backgroundGameSource) {
    if (const Audio* music = Find(AudioType::BackgroundGame)) {
      _backgroundGameSource->clip = music->Clip.get();
      _backgroundGameSource->volume = music->Volume;
      if (_backgroundGameSource->clip) _backgroundGameSource->Play();
    }
  }
  // Runs after IsMute is settled; music started above while muted gets its flag here.
  CheckSources();
}

void AudioManager::OnDestroyed() {
  // A duplicate being destroyed must not clear the reference to the surviving manager.
  if (Instance.get() == this) Instance.reset();
}

void AudioManager::CheckSources() {
  for (SoundEmitter* source : Object::FindAll<SoundEmitter>()) source->mute = IsMute;
}

void AudioManager::ChangeEnableMute() {
  IsMute = !IsMute;
  CheckSources();
  MGPrefStore::SetBool(kMuteKey, IsMute);
}

// The pointer leads into _pairedAudios, so it is good only until OnCreate clears that map.
const Audio* AudioManager::Find(AudioType type) const {
  auto it = _pairedAudios.find(type);
  return it == _pairedAudios.end() ? nullptr : &it->second;
}

void AudioManager::PlayAudioOnce(AudioType type) {
  const Audio* entry = Find(type);
  if (!entry || !_audioSourceOnce) return;
  engine::SoundPtr clip = entry->Clip.get();
  if (!clip) return;
  _audioSourceOnce->clip = clip;
  _audioSourceOnce->volume = entry->Volume;
  _audioSourceOnce->PlayOneShot(clip);
}

void AudioManager::PlayAudioLoop(AudioType type) {
  const Audio* entry = Find(type);
  if (!entry || !_audioSourceLoop) return;
  engine::SoundPtr clip = entry->Clip.get();
  if (!clip) return;
  // A fade-out still running would otherwise pull the new loop's volume down to nothing.
  engine::Tweens::Kill(_audioSourceLoop.get());
  _audioSourceLoop->clip = clip;
  // Also restores the level after StopLoopAudio has faded the source to zero.
  _audioSourceLoop->volume = entry->Volume;
  _audioSourceLoop->Play();
}

void AudioManager::PlayFinalAudio() {
  const Audio* entry = Find(AudioType::CrowdStart);
  if (!entry || !_audioSourceOnce) return;
  engine::SoundPtr clip = entry->Clip.get();
  if (!clip) return;
  _audioSourceOnce->clip = clip;
  _audioSourceOnce->volume = entry->Volume;
  _audioSourceOnce->Play();
  // Waits the clip's full length; a two-second cheer brings in the loop two seconds later.
  if (isRunning()) StartRoutine(LoopAfter(clip->length()));
}

engine::Routine AudioManager::LoopAfter(float seconds) {
  co_await engine::WaitRealtime{seconds};
  PlayAudioLoop(AudioType::CrowdLoop);
}

void AudioManager::StopLoopAudio() {
  if (!_audioSourceLoop) return;
  SoundEmitter* source = _audioSourceLoop.get();
  // The callbacks hold a Ref and test it on each use, because the source may be destroyed during
  // the half-second fade.
  engine::Ref<SoundEmitter> ref(source);
  engine::Tweens::Kill(source);
  // SetTarget ties the fade to the source, which is how the Kill calls here and in PlayAudioLoop
  // find it.
  engine::Tweens::To([ref] { return ref ? ref->volume : 0.0f; },
                     [ref](float v) {
                       if (ref) ref->volume = v;
                     },
                     0.0f, kLoopFadeSeconds)
      .SetTarget(source)
      .OnComplete([ref] {
        if (ref) ref->Stop();
      });
}
