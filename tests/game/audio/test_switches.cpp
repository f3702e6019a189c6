// The sound and vibration switches, their keys in the store, and the settings panel's icons.
#include "audio_fixture.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "game/audio/settings_view.h"

using engine::Runtime;

namespace {

// Nothing steps a frame here, so callers that need one run it themselves; the settings test reads
// the switch straight after this call.
HapticsService* MakeHaptics() { return engine::SceneObject::Create("Haptics")->Add<HapticsService>(); }

// Uses the instance methods; the static Light, Medium and Fail are a second way in, which the
// vibration test calls separately.
void PulseAll(HapticsService& h) {
  h.LightImpact();
  h.MediumImpact();
  h.Failure();
}

}  // namespace

// With no key in the store both features default to on, and reading those defaults must not write
// them back. Has() tells a missing key from a stored one.
TEST_F(AudioTest, FirstRunHasSoundAndVibrationOnAndWritesNeitherKey) {
  AudioManager* m = MakeManager();
  HapticsService* h = MakeHaptics();
  Runtime::RunFor(0.2f, kDt);
  EXPECT_FALSE(m->IsMute);
  EXPECT_TRUE(h->IsEnableVibration);
  EXPECT_FALSE(Has("ismute"));
  EXPECT_FALSE(Has("vibration"));
  EXPECT_FALSE(m->_backgroundGameSource->mute);
}

TEST_F(AudioTest, TheSoundSwitchMutesEverySourceAtOnceAndPersists) {
  AudioManager* m = MakeManager();
  auto* other = engine::SceneObject::Create("Engine")->Add<engine::SoundEmitter>();
  // Hidden before the switch is pressed, so the manager's pass over the sources leaves its flag
  // alone.
  auto* asleep = engine::SceneObject::Create("Asleep")->Add<engine::SoundEmitter>();
  asleep->sceneObject()->SetShown(false);

  m->ChangeEnableMute();
  EXPECT_TRUE(m->IsMute);
  for (engine::SoundEmitter* s :
       {m->_audioSourceOnce.get(), m->_audioSourceLoop.get(), m->_backgroundGameSource.get(), other})
    EXPECT_TRUE(s->mute) << s->sceneObject()->name();
  EXPECT_FALSE(asleep->mute) << "an inactive source keeps its flag until the next check";
  EXPECT_EQ(Stored("ismute"), 1);
  EXPECT_FALSE(engine::Preferences::HasUnsavedChanges()) << "saved at once";
  // PeakOver counts only samples mixed from this call on, so exact zero means that no source got
  // through during those 0.2 seconds.
  EXPECT_EQ(PeakOver(0.2f), 0.0f);

  // The next run (a new manager) starts muted.
  engine::Object::DestroyNow(m->sceneObject());
  // The old manager is destroyed first, so the muted state can only have come from the store. No
  // frame runs before the checks, so it is applied during creation.
  AudioManager* next = MakeManager();
  EXPECT_TRUE(next->IsMute);
  EXPECT_TRUE(next->_backgroundGameSource->mute);
  EXPECT_EQ(Stored("ismute"), 1);

  next->ChangeEnableMute();
  EXPECT_FALSE(next->_backgroundGameSource->mute);
  // This source belongs to no manager. It outlived the first one with its mute flag set, and the
  // second manager has to clear it.
  EXPECT_FALSE(other->mute);
  EXPECT_EQ(Stored("ismute"), 0);
  EXPECT_GT(PeakOver(0.2f), 0.0f);
}

TEST_F(AudioTest, MutingDuringTheCrowdLoopSilencesItAtOnce) {
  AudioManager* m = MakeManager();
  // The music would also be mixed, so it is stopped to make the crowd loop the only sound that
  // PeakOver can hear.
  m->_backgroundGameSource->Stop();
  m->PlayAudioLoop(AudioType::CrowdLoop);
  ASSERT_GT(PeakOver(0.1f), 0.0f);
  m->ChangeEnableMute();
  EXPECT_EQ(PeakOver(0.1f), 0.0f);
  // Because the source keeps playing while muted, the second press brings the sound back without
  // another PlayAudioLoop.
  EXPECT_TRUE(m->_audioSourceLoop->isPlaying()) << "muted, not stopped";
  m->ChangeEnableMute();
  EXPECT_GT(PeakOver(0.1f), 0.0f);
}

TEST_F(AudioTest, TheVibrationSwitchSilencesEveryPulseAndPersists) {
  HapticsService* h = MakeHaptics();
  PulseAll(*h);
  // A failure may record more than one pulse over time, so the test waits a second and asks for at
  // least one.
  Runtime::RunFor(1.0f, kDt);
  EXPECT_EQ(haptics->Count(engine::HapticKind::LightImpact), 1);
  EXPECT_EQ(haptics->Count(engine::HapticKind::MediumImpact), 1);
  EXPECT_GE(haptics->Count(engine::HapticKind::Failure), 1);

  h->ChangeEnableVibration();
  EXPECT_EQ(Stored("vibration"), 0);
  // Drops the pulses recorded while vibration was on, so the empty check below covers only the
  // calls made after the switch.
  haptics->Clear();
  PulseAll(*h);
  HapticsService::Light();
  HapticsService::Medium();
  HapticsService::Fail();
  Runtime::RunFor(1.0f, kDt);
  EXPECT_TRUE(haptics->entries().empty());

  // The first service must be gone before the next is made, since a second one beside a live first
  // removes itself.
  engine::Object::DestroyNow(h->sceneObject());
  HapticsService* next = MakeHaptics();
  EXPECT_FALSE(next->IsEnableVibration);
  next->ChangeEnableVibration();
  EXPECT_EQ(Stored("vibration"), 1);
  EXPECT_TRUE(next->IsEnableVibration);
}

TEST_F(AudioTest, ASecondHapticsServiceRemovesOnlyItsComponent) {
  HapticsService* first = MakeHaptics();
  auto* go = engine::SceneObject::Create("Other");
  // The duplicate component is destroyed during the step. A Ref then tests false, where a raw
  // pointer would be left dangling.
  engine::Ref<HapticsService> second(go->Add<HapticsService>());
  Runtime::Step(kDt);
  EXPECT_FALSE(second);
  EXPECT_NE(engine::SceneObject::Find("Other"), nullptr);
  EXPECT_EQ(HapticsService::Instance.get(), first);
}

TEST_F(AudioTest, SettingsIconsFollowTheSwitches) {
  AudioManager* m = MakeManager();
  HapticsService* h = MakeHaptics();
  auto* panel = engine::SceneObject::CreateUI("Settings");
  auto* audioIcon = engine::SceneObject::CreateUI("Audio", panel->transform())->Add<engine::Image>();
  auto* vibroIcon = engine::SceneObject::CreateUI("Vibro", panel->transform())->Add<engine::Image>();
  // The panel stays hidden while its icons and sprites are assigned, because the view refreshes
  // the icons when it is shown.
  panel->SetShown(false);
  auto* view = panel->Add<SettingsView>();
  view->_audio = audioIcon;
  view->_vibro = vibroIcon;
  // The checks compare shared pointers, so each sprite must be its own object; the name does not
  // decide the result.
  auto sprite = [](const char* name) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    return s;
  };
  view->audioOn = sprite("audioOn");
  view->audioOff = sprite("audioOff");
  view->vibroOn = sprite("vibroOn");
  view->vibroOff = sprite("vibroOff");

  panel->SetShown(true);
  EXPECT_EQ(audioIcon->sprite, view->audioOn);
  EXPECT_EQ(vibroIcon->sprite, view->vibroOn);

  view->ChangeAudio();
  EXPECT_TRUE(m->IsMute);
  EXPECT_EQ(audioIcon->sprite, view->audioOff);
  view->ChangeVibro();
  EXPECT_FALSE(h->IsEnableVibration);
  EXPECT_EQ(vibroIcon->sprite, view->vibroOff);
  EXPECT_EQ(Stored("ismute"), 1);
  EXPECT_EQ(Stored("vibration"), 0);

  view->ChangeAudio();
  view->ChangeVibro();
  EXPECT_EQ(audioIcon->sprite, view->audioOn);
  EXPECT_EQ(vibroIcon->sprite, view->vibroOn);
}
