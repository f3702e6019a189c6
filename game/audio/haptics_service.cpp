/*
 * Gates vibration pulses behind a stored on/off switch and ties the engine's haptics to the life
 * of one service object. OnCreate claims Instance, initialises the haptics and reads the switch.
 * The instance methods test their own switch, while the static ones go through vibrationOn, which
 * also answers when no service exists.
 */
#include "game/audio/haptics_service.h"

#include "engine/haptics/haptics.h"
#include "engine/prefs/preferences.h"
#include "game/framework/pref_store.h"

namespace {
constexpr const char* kVibrationKey = "vibration";
}  // namespace

void HapticsService::OnCreate() {
  if (Instance && Instance.get() != this) {
    Object::Destroy(this);
    // Leaving here keeps a duplicate from initialising the haptics again or rereading the switch.
    return;
  }
  Instance = this;
  engine::Haptics::Initialize();
  // An absent key means vibration on, and stays absent until the player flips the switch.
  if (engine::Preferences::HasKey(kVibrationKey)) {
    IsEnableVibration = MGPrefStore::GetInt(kVibrationKey) != 0;
    MGPrefStore::SetBool(kVibrationKey, IsEnableVibration);
  } else {
    IsEnableVibration = true;
  }
}

void HapticsService::OnDisabled() {
  // A duplicate being destroyed must not release the haptics that the live service still uses.
  if (Instance.get() == this) engine::Haptics::Release();
}

void HapticsService::OnDestroyed() {
  if (Instance.get() == this) Instance.reset();
}

void HapticsService::ChangeEnableVibration() {
  IsEnableVibration = !IsEnableVibration;
  MGPrefStore::SetBool(kVibrationKey, IsEnableVibration);
}

void HapticsService::LightImpact() {
  if (IsEnableVibration) engine::Haptics::LightImpact();
}

void HapticsService::MediumImpact() {
  if (IsEnableVibration) engine::Haptics::MediumImpact();
}

void HapticsService::Failure() {
  if (IsEnableVibration) engine::Haptics::Failure();
}

bool HapticsService::vibrationOn() { return !Instance || Instance->IsEnableVibration; }

void HapticsService::Light() {
  if (vibrationOn()) engine::Haptics::LightImpact();
}

void HapticsService::Medium() {
  if (vibrationOn()) engine::Haptics::MediumImpact();
}

void HapticsService::Fail() {
  if (vibrationOn()) engine::Haptics::Failure();
}
