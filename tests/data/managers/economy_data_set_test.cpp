// The economy on the game's own data set: the theme boundary and the first start.
#include <gtest/gtest.h>

#include "economy_fixture.h"

namespace economy_test {
namespace {

class EconomyOnTheDataSet : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    // The base SetUp has just pointed the resources at the small tables. Putting the original root
    // back afterwards, and before any manager is made, lets them load the real data.
    engine::Resources::SetRoot(originalRoot_);
    Saved().SetInstallVersion("3.0.0");
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    // The engine goes before the base class resets the singletons and the preferences.
    engine_.reset();
    EconomyTest::TearDown();
  }
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(EconomyOnTheDataSet, FirstStart) {
  MakeManagers();
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), 100);
  EXPECT_EQ(Chapter().CurrentLevel(), 1);
  ASSERT_NE(Chapter().ChapterDataModel(), nullptr);
  EXPECT_EQ(Chapter().ChapterDataModel()->ChapterId, 1);
  EXPECT_EQ(Chapter().LevelSaveModelList().size(), Chapter().ChapterConfigDic()->Size());
  EXPECT_EQ(Cards().TurretCardUserSelected(), std::vector<TurretType>{TurretType::Doom_Cannon});
  EXPECT_TRUE(Cards().GetCurrentBuilderModel().has_value());
  EXPECT_TRUE(Cards().GetCurrentNormalSpaceModel().has_value());
}

TEST_F(EconomyOnTheDataSet, TheFirstLevelOfThemeTwoSitsOnTheThemeBoundary) {
  MakeManagers();
  const auto theme1 = Chapter().ChapterConfigDic();
  // The entries are keyed by level, so the key of the last one is the last level of theme 1.
  const int last = theme1->EntryAt(theme1->Size() - 1).first;
  Chapter().JumpLevel(last);
  Chapter().GoToNextLevel();  // as when the last boss box of theme 1 closes
  EXPECT_EQ(Saved().CurrentThemeId(), 2);
  EXPECT_EQ(Chapter().CurrentLevel(), last + 1);
  EXPECT_EQ(Chapter().LastChapterDataModel(), nullptr);
  // There is no previous model on this level, so failing it keeps the player at last + 1 instead
  // of dropping back into theme 1.
  Chapter().FailThisLevel();
  EXPECT_EQ(Chapter().CurrentLevel(), last + 1);
  // theme1 was fetched before the switch, and ChapterConfigDic() now gives theme 2, so the sum
  // means that the level saves of both themes are kept.
  EXPECT_EQ(Chapter().LevelSaveModelList().size(),
            theme1->Size() + Chapter().ChapterConfigDic()->Size());
  Restart();  // the theme and levels are read back
  EXPECT_EQ(Chapter().CurrentLevel(), last + 1);
  EXPECT_EQ(Chapter().ChapterDataModel()->ThemeId, 2);
}

}  // namespace
}  // namespace economy_test
