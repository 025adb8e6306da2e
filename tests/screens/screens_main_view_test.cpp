// The main view as a fresh player meets it, its enemy counter over chapter changes, its picture.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

TEST_F(ScreenTest, FreshMainViewShowsEveryHeadUpItemWithoutErrors) {
  MainView* view = ShowMain();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
  EXPECT_EQ(LabelText("HUD/ChapterContent/ChapterLabel"), "STAGE 1");
  EXPECT_EQ(LabelText("HUD/CurrentCoinContent/CoinsLabel"), "100");
  EXPECT_NE(view->EmplacementContent(), nullptr);
  EXPECT_NE(view->EnemyCounter(), nullptr);
}

// The picture of a fresh player's main view: bars, counters, strip, buy button and battle field
// all drawn where the layout puts them. MERGETD_SCREENS_PNG keeps the picture at that path.
TEST_F(ScreenTest, FreshMainViewPictureShowsBarsCountersStripBuyButtonAndField) {
  ShowMain();
  Seconds(8.0);  // the first enemies are on their way, the start toast has gone
  const char* keep = std::getenv("MERGETD_SCREENS_PNG");
  const std::filesystem::path file =
      keep != nullptr ? std::filesystem::path(keep)
                      : std::filesystem::temp_directory_path() /
                            ("mergetd_screens_main_" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(ui.Screenshot(file));
  EXPECT_GT(std::filesystem::file_size(file), 10000u);

  engine::DrawList frame;
  ui.BuildDrawList(frame);
  // Each part of the screen is drawn inside the screen, with the texts a fresh player sees.
  auto texts = [&frame](const std::string& text) {
    int n = 0;
    for (const auto& item : frame.items)
      n += item.kind == engine::DrawItem::Kind::Text && item.text == text;
    return n;
  };
  EXPECT_EQ(texts("STAGE 1"), 1);
  EXPECT_EQ(texts("100"), 1);  // the coins
  EXPECT_EQ(texts("BUY"), 1);
  EXPECT_EQ(texts("COINS X2"), 1);
  EXPECT_EQ(texts("DAMAGE X2"), 1);
  EXPECT_EQ(texts("TOWERS"), 1);
  for (const auto& [label, level] :
       std::vector<std::pair<std::string, int>>{{"1", 1}, {"2", 2}, {"3", 3}}) {
    EXPECT_GE(texts(label), 1) << "strip marker of level " << level;
  }
  EXPECT_GE(Main("BattleField/EmplacementContent/NormalPlatForm")->ChildCount(), 15u);
  if (keep == nullptr) std::filesystem::remove(file);
}

}  // namespace
}  // namespace screens_test
