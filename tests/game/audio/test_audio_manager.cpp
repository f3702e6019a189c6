// The audio manager: the sound table, one-shots, the final crowd sequence and the loop fade.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "audio_fixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Runtime;

// Nine rows, every type value within 0 to 8 and none seen twice together prove that each of the
// nine values has exactly one row, so a type added without a row, or a row pasted twice, shows up
// here.
TEST_F(AudioTest, TheAuthoredTableHasASynthesisedClipForEveryType) {
  const std::vector<Audio> table = AudioTable::Load();
  ASSERT_EQ(table.size(), 9u);
  std::vector<bool> seen(9, false);
  for (const Audio& a : table) {
    SCOPED_TRACE(engine::EnumToString(a.Type));
    const int t = static_cast<int>(a.Type);
    // This has to be an assertion that ends the test, because the value indexes `seen` on the next
    // lines and an out-of-range type would read past its end.
    ASSERT_TRUE(t >= 0 && t < 9);
    EXPECT_FALSE(seen[static_cast<size_t>(t)]) << "listed twice";
    seen[static_cast<size_t>(t)] = true;
    engine::SoundPtr clip = a.Clip.get();
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length(), 0.05f);
    EXPECT_GE(a.Volume, 0.0f);
    EXPECT_LE(a.Volume, 1.0f);
    // Fetching the clip a second time must give the same pointer; equal samples in a new object
    // would not pass.
    EXPECT_EQ(clip, a.Clip.get()) << "synthesised once, then shared";
  }
}

TEST_F(AudioTest, ABrokenTableOrAnUnknownClipIsLoggedAndSilent) {
  const auto dir = std::filesystem::path(std::getenv("CRESTRUN_TEST_OUT") ? std::getenv("CRESTRUN_TEST_OUT") : "/tmp");
  std::filesystem::create_directories(dir);
  // The temporary stream on the next line is destroyed at the end of its statement, which flushes
  // and closes the file before Load opens it. The JSON itself is well formed: the unknown type
  // name alone is enough to empty the whole table.
  const auto bad = dir / "audio_bad_table.json";
  { std::ofstream(bad) << R"({"Audios": [{"Type": "Thunder", "Clip": "x"}]})"; }
  LogCapture log;
  EXPECT_TRUE(AudioTable::Load(bad.string()).empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);

  // An unknown name is milder than a bad table: it gives a null clip and a warning, not an error.
  EXPECT_EQ(GameClips::Get("no_such_sound"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GameClips: no sound named \"no_such_sound\""));
}

// No frame is run before the first checks, so the music must already be playing when MakeManager
// returns and its construction batch has ended.
TEST_F(AudioTest, CreationStartsTheBackgroundMusic) {
  AudioManager* m = MakeManager();
  EXPECT_EQ(AudioManager::Instance.get(), m);
  ASSERT_TRUE(m->_backgroundGameSource->clip);
  EXPECT_EQ(m->_backgroundGameSource->clip->name(), "background_game");
  EXPECT_FLOAT_EQ(m->_backgroundGameSource->volume, m->Find(AudioType::BackgroundGame)->Volume);
  EXPECT_TRUE(m->_backgroundGameSource->isPlaying());
  // isPlaying is only a flag; the captured peak shows that samples really reach the mixer.
  EXPECT_GT(PeakOver(0.2f), 0.0f);
}

TEST_F(AudioTest, OneShotsPlayTheirEntryAndMissingOnesAreSilent) {
  // An entry can be missing in two ways, and both are set up here: PurchasedCar loses its whole
  // row, while SwapCar keeps its row but has an empty clip reference.
  std::vector<Audio> table = AudioTable::Load();
  std::erase_if(table, [](const Audio& a) { return a.Type == AudioType::PurchasedCar; });
  for (Audio& a : table)
    if (a.Type == AudioType::SwapCar) a.Clip = ClipRef{};
  AudioManager* m = MakeManager(table);
  // Capture begins after the manager is built, so the zero count at the end covers only the
  // PlayAudioOnce calls.
  LogCapture log;
  struct Case {
    AudioType type;
    const char* clip;  // nullptr: silent
  };
  // UpgradeCar comes after the two silent cases to show that they do not block later sounds.
  for (const Case& c : {Case{AudioType::CollectCash, "collect_cash"}, Case{AudioType::PurchasedCar, nullptr},
                        Case{AudioType::SwapCar, nullptr}, Case{AudioType::UpgradeCar, "upgrade_car"}}) {
    SCOPED_TRACE(engine::EnumToString(c.type));
    // The source is emptied before each case; otherwise the clip left by CollectCash would make
    // the silent cases fail.
    m->_audioSourceOnce->Stop();
    m->_audioSourceOnce->clip = nullptr;
    m->PlayAudioOnce(c.type);
    if (c.clip) {
      ASSERT_TRUE(m->_audioSourceOnce->clip);
      EXPECT_EQ(m->_audioSourceOnce->clip->name(), c.clip);
      EXPECT_FLOAT_EQ(m->_audioSourceOnce->volume, m->Find(c.type)->Volume);
      EXPECT_TRUE(m->_audioSourceOnce->isPlaying());
    } else {
      EXPECT_EQ(m->_audioSourceOnce->clip, nullptr);
      EXPECT_FALSE(m->_audioSourceOnce->isPlaying());
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(AudioTest, FinalAudioLoopsTheCrowdAfterTheStartClipInRealTime) {
  AudioManager* m = MakeManager();
  engine::Time::timeScale = 0.0f;  // a paused game still gets its crowd loop
  m->PlayFinalAudio();
  ASSERT_TRUE(m->_audioSourceOnce->clip);
  EXPECT_EQ(m->_audioSourceOnce->clip->name(), "crowd_start");
  const float startLength = m->_audioSourceOnce->clip->length();
  // The two runs bracket the end of the start clip: the first stops 0.1 s before it, the second
  // ends 0.1 s after it. At 60 frames a second that leaves about six frames of slack on either
  // side.
  Runtime::RunFor(startLength - 0.1f, kDt);
  EXPECT_FALSE(m->_audioSourceLoop->isPlaying());
  Runtime::RunFor(0.2f, kDt);
  ASSERT_TRUE(m->_audioSourceLoop->isPlaying());
  EXPECT_EQ(m->_audioSourceLoop->clip->name(), "crowd_loop");
  EXPECT_FLOAT_EQ(m->_audioSourceLoop->volume, m->Find(AudioType::CrowdLoop)->Volume);
}

TEST_F(AudioTest, FinalAudioWithoutACrowdStartDoesNothing) {
  std::vector<Audio> table = AudioTable::Load();
  // The CrowdLoop row stays in the table, so the silence checked below comes from the missing
  // start entry alone. The three seconds give a delayed loop time to show itself.
  std::erase_if(table, [](const Audio& a) { return a.Type == AudioType::CrowdStart; });
  AudioManager* m = MakeManager(table);
  m->PlayFinalAudio();
  Runtime::RunFor(3.0f, kDt);
  EXPECT_FALSE(m->_audioSourceOnce->isPlaying());
  EXPECT_FALSE(m->_audioSourceLoop->isPlaying());
}

TEST_F(AudioTest, StopLoopFadesOutOverHalfASecondAndTheNextLoopIsLoudAgain) {
  AudioManager* m = MakeManager();
  m->PlayAudioLoop(AudioType::CrowdLoop);
  const float volume = m->_audioSourceLoop->volume;
  ASSERT_GT(volume, 0.0f);
  m->StopLoopAudio();
  // Halfway through the fade the volume lies strictly between zero and its start, and the source
  // still plays. The next run brings the total to 0.55 s, just past the end, where the source must
  // also have stopped.
  Runtime::RunFor(0.25f, kDt);
  EXPECT_LT(m->_audioSourceLoop->volume, volume);
  EXPECT_GT(m->_audioSourceLoop->volume, 0.0f);
  EXPECT_TRUE(m->_audioSourceLoop->isPlaying());
  Runtime::RunFor(0.3f, kDt);
  EXPECT_FLOAT_EQ(m->_audioSourceLoop->volume, 0.0f);
  EXPECT_FALSE(m->_audioSourceLoop->isPlaying());

  // A new loop during a fade keeps its own volume.
  m->PlayAudioLoop(AudioType::CrowdLoop);
  m->StopLoopAudio();
  Runtime::RunFor(0.1f, kDt);
  m->PlayAudioLoop(AudioType::CrowdLoop);
  // The interrupted fade had 0.4 s left, so 0.6 s is long enough for it to lower or stop the new
  // loop if it were still running.
  Runtime::RunFor(0.6f, kDt);
  EXPECT_FLOAT_EQ(m->_audioSourceLoop->volume, volume);
  EXPECT_TRUE(m->_audioSourceLoop->isPlaying());
}

TEST_F(AudioTest, ASecondManagerRemovesOnlyItsComponent) {
  AudioManager* first = MakeManager();
  auto* go = engine::SceneObject::Create("Other");
  // The engine reference turns false once its component is gone; a raw pointer would dangle after
  // the step and could not be tested.
  engine::Ref<AudioManager> second(go->Add<AudioManager>());
  Runtime::Step(kDt);
  EXPECT_FALSE(second);
  EXPECT_NE(engine::SceneObject::Find("Other"), nullptr);
  EXPECT_EQ(AudioManager::Instance.get(), first);
}
