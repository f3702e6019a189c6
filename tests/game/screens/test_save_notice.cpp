// The save notice on screen: the store's own words while saving fails, following the notice as
// it changes, paused or not, and gone once saving works again.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/prefs_backend.h"
#include "engine/runtime/time.h"
#include "engine/ui/text.h"
#include "game/content/screens/screen_layouts.h"
#include "game/screens/save_notice_banner.h"
#include "screens_fixture.h"
#include "tests/test_out.h"

using namespace screenstest;
namespace fs = std::filesystem;

namespace {

// A store in memory whose notice the test sets, standing for one that fails and then heals.
class NoticeBackend : public engine::MemoryPrefsBackend {
 public:
  explicit NoticeBackend(const std::string* notice) : m_notice(notice) {}
  std::string Notice() const override { return *m_notice; }

 private:
  const std::string* m_notice;
};

class SaveNoticeTest : public ScreensTest {
 protected:
  void Build() {
    banner = content::screens::BuildSaveNotice(Canvas());
    engine::Runtime::Step(kDt);
  }
  bool Shown() const { return banner->_banner->shownInTree(); }
  std::string Text() const { return banner->_text->text; }

  SaveNoticeBanner* banner = nullptr;
};

TEST_F(SaveNoticeTest, ShowsTheStoresNoticeOnlyWhileThereIsOne) {
  struct Case {
    const char* name;
    bool secondCopy;   // another copy of the game holds the file
    bool file;         // a store file rather than memory
    const char* says;  // part of the notice; empty for none
  };
  const Case cases[] = {
      {"a store in memory", false, false, ""},
      {"a healthy store file", false, true, ""},
      {"a store file another copy of the game holds", true, true, "Another copy of Crestrun"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    const fs::path dir = test_out::FreshFolder(fs::path("save_notice") / std::to_string(&c - cases));
    const std::string path = (dir / "prefs.sqlite3").string();
    if (c.file) {  // progress from an earlier run, which makes the longest notices
      engine::Preferences::UseFile(path);
      engine::Preferences::SetInt("levelNumber", 4);
      engine::Preferences::Save();
      engine::Preferences::UseMemory();
    }
    std::unique_ptr<engine::PrefsBackend> other = c.secondCopy ? engine::OpenSqlitePrefs(path) : nullptr;
    if (c.file)
      engine::Preferences::UseFile(path);
    else
      engine::Preferences::UseMemory();
    Build();
    const std::string notice = engine::Preferences::Notice();
    if (*c.says == '\0') {
      EXPECT_TRUE(notice.empty()) << notice;
      EXPECT_FALSE(Shown()) << "no banner while saving works";
      continue;
    }
    EXPECT_NE(notice.find(c.says), std::string::npos) << notice;
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Text(), notice) << "the player reads the store's own words";
    EXPECT_EQ(engine::Preferences::GetInt("levelNumber"), 4) << "the progress is loaded";
    // The whole notice fits its banner: wrapped, not running off the screen.
    const engine::Rect box = banner->_text->sceneObject()->rectTransform()->rect();
    const engine::TextLayout layout = banner->_text->Layout(1.0f);
    EXPECT_LE(layout.width, box.width);
    EXPECT_LE(layout.height, box.height);
    EXPECT_GE(layout.lineWidths.size(), 2u) << "a long notice wraps";
    engine::Preferences::UseMemory();  // lets go of the file before the other copy does
  }
}

TEST_F(SaveNoticeTest, FollowsTheNoticeAndGoesWhenSavingWorksAgain) {
  std::string notice;
  engine::Preferences::UseBackend(std::make_unique<NoticeBackend>(&notice));
  Build();
  struct Step {
    const char* notice;
    float timeScale;
    bool shown;
  };
  const Step steps[] = {
      {"", 1.0f, false},
      {"The disk is full, so your progress could not be saved.", 1.0f, true},
      {"Another program is using the save file.", 1.0f, true},
      {"A disk error stopped the game from saving.", 0.0f, true},  // under the pause panel
      {"", 0.0f, false},
      {"The disk is full, so your progress could not be saved.", 1.0f, true},
      {"", 1.0f, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "'" << s.notice << "' at time scale " << s.timeScale);
    notice = s.notice;
    engine::Time::timeScale = s.timeScale;
    engine::Runtime::Step(kDt);
    EXPECT_EQ(Shown(), s.shown);
    if (s.shown) {
      EXPECT_EQ(Text(), s.notice);
    }
  }
  engine::Time::timeScale = 1.0f;
  engine::Preferences::UseMemory();
}

}  // namespace
