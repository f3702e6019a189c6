/*
 * Compares two ways of using the same preferences. MGPrefStore commits on each write and leaves
 * missing keys missing, while GetPref and SetPref only store the value, log what they read and
 * create a missing key from its default. The fixture installs a memory backend and keeps a pointer
 * to it, so tests can tell values that were committed from values that are merely pending.
 */
#include <memory>

#include "engine/core/log.h"
#include "engine/prefs/preferences.h"
#include "framework_fixture.h"
#include "game/framework/pref_store.h"

using Zestkit::Utilities::GetPref;
using Zestkit::Utilities::SetPref;

class PrefStoreTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    auto backend = std::make_unique<engine::MemoryPrefsBackend>();
    // Taken before the move, which hands ownership to Preferences and leaves the local pointer
    // null.
    m_backend = backend.get();
    engine::Preferences::UseBackend(std::move(backend));
  }
  void TearDown() override {
    // Installs a different store so that later tests do not write to this backend; m_backend is
    // not to be used after this.
    engine::Preferences::UseMemory();
    FrameworkTest::TearDown();
  }
  // Non-owning; Preferences holds the backend.
  engine::MemoryPrefsBackend* m_backend = nullptr;
};

TEST_F(PrefStoreTest, EveryWriteIsCommittedAtOnce) {
  MGPrefStore::SetInt("Currency", 250);
  MGPrefStore::SetFloat("Volume", 0.5f);
  MGPrefStore::SetString("Name", "Ada");
  MGPrefStore::SetBool("ismute", true);
  EXPECT_FALSE(engine::Preferences::HasUnsavedChanges());
  // Reads the backend and not the getters, because a getter could also return a value still
  // waiting to be committed.
  const auto& committed = m_backend->committed();
  EXPECT_EQ(std::get<int>(committed.at("Currency")), 250);
  EXPECT_FLOAT_EQ(std::get<float>(committed.at("Volume")), 0.5f);
  EXPECT_EQ(std::get<std::string>(committed.at("Name")), "Ada");
  // std::get throws if the stored type differs, so this also proves that a boolean is saved as an
  // integer.
  EXPECT_EQ(std::get<int>(committed.at("ismute")), 1);
}

TEST_F(PrefStoreTest, BooleansAreIntegersBothWays) {
  MGPrefStore::SetBool("flag", true);
  EXPECT_EQ(MGPrefStore::GetInt("flag", 0), 1);
  MGPrefStore::SetBool("flag", false);
  // The default of 7 tells a stored 0 apart from a missing key.
  EXPECT_EQ(MGPrefStore::GetInt("flag", 7), 0);
  MGPrefStore::SetInt("five", 5);
  EXPECT_TRUE(MGPrefStore::GetBool("five", false));
  MGPrefStore::SetInt("negative", -1);
  // Anything other than zero reads as true, negative numbers included.
  EXPECT_TRUE(MGPrefStore::GetBool("negative", false));
}

TEST_F(PrefStoreTest, AbsentKeysGiveTheDefaultAndStayAbsent) {
  EXPECT_TRUE(MGPrefStore::GetBool("missing", true));
  EXPECT_FALSE(MGPrefStore::GetBool("missing", false));
  EXPECT_EQ(MGPrefStore::GetInt("missing", 42), 42);
  EXPECT_FLOAT_EQ(MGPrefStore::GetFloat("missing", 1.5f), 1.5f);
  EXPECT_EQ(MGPrefStore::GetString("missing", "none"), "none");
  // Reading must not create the key, in contrast to GetPref below.
  EXPECT_FALSE(engine::Preferences::HasKey("missing"));
}

TEST_F(PrefStoreTest, ReadingUnderAnotherTypeGivesTheDefault) {
  MGPrefStore::SetString("text", "hello");
  EXPECT_EQ(MGPrefStore::GetInt("text", 9), 9);
  // A default of true is needed here: false could also come from treating the text as 0.
  EXPECT_TRUE(MGPrefStore::GetBool("text", true));
}

TEST_F(PrefStoreTest, DeleteAllRemovesEveryKey) {
  MGPrefStore::SetInt("a", 1);
  MGPrefStore::SetInt("b", 2);
  MGPrefStore::DeleteAll();
  EXPECT_FALSE(engine::Preferences::HasKey("a"));
  EXPECT_EQ(MGPrefStore::GetInt("b", -1), -1);
}

TEST_F(PrefStoreTest, GetPrefCreatesAMissingKeyAndWarnsOnce) {
  engine::LogCapture capture;
  EXPECT_EQ(GetPref::Int("lives", 3), 3);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Missing Key::lives\nDefault::3"));
  EXPECT_TRUE(capture.Contains("Getting::lives::3"));
  EXPECT_TRUE(GetPref::Exists("lives"));
  // Stored, but not committed: GetPref never flushes.
  EXPECT_TRUE(engine::Preferences::HasUnsavedChanges());
  EXPECT_EQ(GetPref::Int("lives", 3), 3);
  // The first read stored the default, so the second finds the key and the count stays at one.
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

TEST_F(PrefStoreTest, GetPrefReadsStoredValuesOfEachType) {
  engine::LogCapture capture;
  EXPECT_FLOAT_EQ(SetPref::Float("speed", 2.5f), 2.5f);
  EXPECT_EQ(SetPref::String("name", "Ada"), "Ada");
  EXPECT_EQ(SetPref::Int("level", 4), 4);
  // The defaults passed here differ from the stored values, so a match cannot come from the
  // fallback.
  EXPECT_FLOAT_EQ(GetPref::Float("speed", 1.0f), 2.5f);
  EXPECT_EQ(GetPref::String("name", "x"), "Ada");
  EXPECT_EQ(GetPref::Int("level", 0), 4);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
  EXPECT_TRUE(capture.Contains("Getting::speed::2.5"));
  EXPECT_TRUE(capture.Contains("Getting::name::Ada"));
  EXPECT_EQ(GetPref::String("title", "Crest"), "Crest");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Missing Key::title\nDefault::Crest"));
  // Neither the three writes nor the key created for "title" reached the backend.
  EXPECT_EQ(m_backend->commitCount(), 0);
}
