/*
 * Checks what the saved-data handlers return and what they leave in the preferences. A StoreTest
 * case starts from reset singletons, empty preferences, a clock at 0 and a save count of 0, so it
 * does not depend on the cases before it. The usual path is to set values, read them back through
 * the same handler, then look up the entry by its key text and compare the deciphered content.
 * Both halves matter: a wrong key or format would still pass a plain round trip.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "store_fixture.h"

namespace {

using store_test::StoredPlain;
using store_test::StoredValue;
using store_test::StoreTest;

TEST_F(StoreTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
  auto& c = CommonDataHanadler::Instance();
  EXPECT_EQ(c.UserGroup(), -1);
  EXPECT_EQ(c.QeBeEventPercentNum(), -1);
  for (int one : {c.CurrentChapterLevel(), c.MaxChapterLevel(), c.CurrentChapterId(),
                  c.CurrentThemeId(), c.TurretBuilderLevel(), c.TurretNormalSpaceLevel()}) {
    EXPECT_EQ(one, 1);
  }
  for (bool on :
       {c.CurrentMusicState(), c.CurrentSoundState(), c.FirstFailed(), c.FirstToOpenShopBox()}) {
    EXPECT_TRUE(on);
  }
  // False with nothing stored, so this getter alone does not tell a fresh install.
  EXPECT_FALSE(c.IsFirstLaunch());
  EXPECT_EQ(c.CurrentDiamondCount(), 0);
  EXPECT_EQ(c.FirstEnterTime(), 0);
  EXPECT_EQ(c.UserID(), "");
  EXPECT_EQ(SceneDataHandler::Instance().UserBattlePosDic(), "");
  EXPECT_FALSE(GuideDataHandler::Instance().IsBlockFinished(GuideBlock::FirstGame));
  EXPECT_EQ(saves_, 0);
  // A value could be set without a flush, which the save count would not show; the missing entry
  // proves that reading a default does not store it.
  EXPECT_FALSE(StoredValue("CurrentThemeId").has_value());
}

TEST_F(StoreTest, CommonPropertiesUseTheirOwnKeyTextsAndKinds) {
  auto& c = CommonDataHanadler::Instance();
  c.SetCurrentDiamondCount(12);
  c.SetDiamondTotalCount(40);
  // The sum, 2147483653, is above the largest 32-bit int, 2147483647, so a narrowing on the way in
  // or out would show.
  c.SetGamePlayTime(int64_t{2147483648} + 5);
  // The default is true, so only a false that was really stored can read back as false.
  c.SetCurrentMusicState(false);
  c.SetWaitToPresentBox("[1,2]");
  c.SetInstallVersion("");

  EXPECT_EQ(c.CurrentDiamondCount(), 12);
  EXPECT_EQ(c.DiamondTotalCount(), 40);
  EXPECT_EQ(c.GamePlayTime(), int64_t{2147483653});
  EXPECT_FALSE(c.CurrentMusicState());
  EXPECT_EQ(c.WaitToPresentBox(), "[1,2]");
  EXPECT_EQ(c.InstallVersion(), "");

  // The key text is the key's member name, which may differ from the property's.
  EXPECT_EQ(StoredPlain("DiamondCount"), "12");
  EXPECT_EQ(StoredPlain("DiamondTotalAcquire"), "40");
  EXPECT_EQ(StoredPlain("BgMusicState"), "0");
  EXPECT_EQ(StoredPlain("GamePlayTime"), "2147483653");
  // Compared as an optional, so an absent entry fails here; StoredPlain turns an absent entry into
  // empty text and could not tell the two apart.
  EXPECT_EQ(StoredValue("InstallVersion"), std::string());
}

TEST_F(StoreTest, SceneValuesAreStoredUnderTheSceneName) {
  auto& s = SceneDataHandler::Instance();
  s.SetCurrentUserCoins(int64_t{9000000000});
  s.SetUserOwnedTurretDataDicStr(R"({"1":{}})");
  EXPECT_EQ(s.CurrentUserCoins(), int64_t{9000000000});
  // The current and the total coins are separate entries; setting one leaves the other at its
  // default.
  EXPECT_EQ(s.TotalUserCoins(), 0);
  EXPECT_EQ(StoredPlain("MainScene/UserCurrentCoins"), "9000000000");
  EXPECT_EQ(StoredPlain("MainScene/UserOwnedTurret"), R"({"1":{}})");
}

TEST_F(StoreTest, GuideEntriesArePerBlock) {
  auto& g = GuideDataHandler::Instance();
  g.SaveBlockFinished(GuideBlock::FirstGame, true);
  g.SaveBlockStepsState(GuideBlock::NewMap, "[1]");
  g.SaveBlockStepsState(GuideBlock::SpeedUp, "[2]");

  EXPECT_TRUE(g.IsBlockFinished(GuideBlock::FirstGame));
  // NewMap has a steps entry but no finish entry, so saving steps must not mark a block as
  // finished.
  EXPECT_FALSE(g.IsBlockFinished(GuideBlock::NewMap));
  EXPECT_EQ(g.GetBlockStepsState(GuideBlock::NewMap), "[1]");
  EXPECT_EQ(g.GetBlockStepsState(GuideBlock::SpeedUp), "[2]");
  EXPECT_EQ(g.GetBlockStepsState(GuideBlock::FirstGame), "");
  // The key text is "Guide", then the data key's name, then the block's name.
  EXPECT_EQ(StoredPlain("GuideIsFinishFirstGame"), "1");
  EXPECT_EQ(StoredPlain("GuideBlockStatesSpeedUp"), "[2]");
}

// Key texts are stored: misspelled members keep their spelling, and a number without a member
// (a gap in the common keys, one past the scene keys) prints as that number.
TEST(StoreKeyNames, KeyTextsAreMemberNamesOrNumbers) {
  // An entry is found by the MD5 of its key text, so correcting a member's spelling would make
  // values already saved under the old text unreachable.
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {ToString(CommonDatakey::IsFirstLaunch), "IsFirstLaunch"},
      {ToString(CommonDatakey::FirstGetVoiletTowerCard), "FirstGetVoiletTowerCard"},
      {ToString(CommonDatakey::CurrentThemeId), "CurrentThemeId"},
      {ToString(static_cast<CommonDatakey>(1)), "1"},
      {ToString(static_cast<CommonDatakey>(58)), "58"},
      {ToString(SceneDataKey::AttributeCardsDic), "AttributeCardsDic"},
      {ToString(static_cast<SceneDataKey>(5)), "5"},
      {ToString(GuideDataKey::IsFinish) + ToString(GuideBlock::ChangeSelecetCard),
       "IsFinishChangeSelecetCard"},
      {ToString(static_cast<GuideDataKey>(0)), "0"},
      {ToString(static_cast<GuideBlock>(14)), "14"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST_F(StoreTest, EachHandlerHasItsOwnFlushClock) {
  now_ = 30.0;
  CommonDataHanadler::Instance().SetCurrentDiamondCount(1);  // first write after 20 s flushes
  EXPECT_EQ(saves_, 1);
  // Only 5 s after the flush at 30, so the value is set but not saved.
  now_ = 35.0;
  CommonDataHanadler::Instance().SetCurrentDiamondCount(2);
  EXPECT_EQ(saves_, 1);
  SceneDataHandler::Instance().SetCurrentUserCoins(int64_t{3});  // its own clock is still at 0
  EXPECT_EQ(saves_, 2);
}

}  // namespace
