/*
 * Plays the chapter flow against a simulated engine: winning, losing and jumping levels, the boss
 * box, the map and its box, the builder notice, and the per-level statistics. Start writes the
 * saved levels, builds the managers over them and then empties the recorders. An act on Chapter()
 * changes levels at once, while its windows wait in routines that advance only when Seconds runs
 * frames. CloseMap and CloseBuilderLevelUp play the player's part, and a new chapter is announced
 * only after both. Results are read from three places: bus_ for messages, windows_->shown for
 * windows and Saved() for the store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "online/events/QeEnMethodHelper.h"
#include "screens/BuilderLevelUpViewModel.h"
#include "shell/UIPopWindowsDefine.h"

namespace economy_test {
namespace {

using M = MessageName;

class ChapterFlow : public EconomyTest {
 protected:
  // The engine is made after the base fixture is ready and destroyed before the base is torn down,
  // so it never outlives what the base set up.
  void SetUp() override {
    EconomyTest::SetUp();
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine_.reset();
    EconomyTest::TearDown();
  }
  // A restart on a new engine over the same store, with nothing shown or sent yet.
  void RestartOnANewEngine() {
    // Resetting first keeps two engines from being alive together; assigning directly would build
    // the new one before destroying the old. The recorders are cleared after Restart, so windows
    // seen later come from frames run on the new engine.
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    Restart();
    windows_->shown.clear();
    bus_.Clear();
  }
  // Closing the builder notice of chapter 2 enters it: the builder and merge-space levels rise,
  // the coins reset to 10 x the chapter's price of 20 and the changes are announced.
  void CloseBuilderLevelUpAndExpectChapterTwoEntered() {
    CloseBuilderLevelUp(2);
    // The whole recorded list is compared, so the caller must arrive with an empty bus_.
    EXPECT_EQ(bus_.Names(), (std::vector<MessageName>{
                                M::TurretBuilderLevelUp, M::NormalTurretSpaceLevelUp,
                                M::ChapterLevelChange, M::CurrentCoinsChanged, M::ChapterChange}));
    EXPECT_EQ(Saved().TurretNormalSpaceLevel(), 2);
    EXPECT_EQ(CoinsManager().CurrentUserCoins(), 200);
  }
  // A new engine over an empty store, for each case of a table.
  void FreshInstall() {
    // The singletons are dropped before the store is swapped, so the next managers start from the
    // empty one. bus_ then has to listen again. windows_->shown is not cleared here; a test that
    // loops over cases does that itself.
    engine_.reset();
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    engine_ = std::make_unique<engine::Engine>();
    bus_.ListenAll();
  }

  // The saved values must be in place before MakeManagers, which reads them. The install version
  // is filled in only when empty, so a test can set an older one beforehand. Clearing comes last,
  // which hides whatever the start itself sent or tracked.
  void Start(int current, int max, int theme = 1) {
    // A player of the current version: no old-player compensation or migration.
    if (Saved().InstallVersion().empty()) Saved().SetInstallVersion("3.0.0");
    Saved().SetCurrentChapterLevel(current);
    Saved().SetMaxChapterLevel(max);
    Saved().SetCurrentThemeId(theme);
    MakeManagers();
    WatchLevelSaves();
    bus_.Clear();
    TrackedEvents::Instance().Clear();
  }

  // At every ChapterLevelChange the saved levels must already be the announced ones.
  void WatchLevelSaves() {
    Message::MessageManager::Instance().RegisterMessage(
        M::ChapterLevelChange, Message::MessageDelegate::Bind(this, &ChapterFlow::OnLevelChange));
  }
  // This runs inside the send, so a level that is announced before it is saved fails here even if
  // the save follows directly.
  void OnLevelChange(const Message::MessageBody&) {
    EXPECT_EQ(Saved().CurrentChapterLevel(), Chapter().CurrentLevel());
    EXPECT_EQ(Saved().MaxChapterLevel(), Chapter().MaxChapterLevel());
  }

  // Counts 60 frames to a second. Adding 0.5 before the cast rounds to the nearest frame, so a
  // product just below a whole number does not lose one: 0.2 s gives 12 frames.
  void Seconds(double seconds) { engine_->RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  // The player closes the map: the window's round trip into the flow.
  void CloseMap() {
    // CheckBuilder runs while AutoShowMapView is still true. Dropping the flag afterwards releases
    // a map box that is still waiting, and that box opens on a later frame.
    Chapter().CheckBuilder();
    GameStateManager::Instance().AutoShowMapView = false;
  }
  // The player closes the builder level-up notice.
  void CloseBuilderLevelUp(int target) {
    // The builder level has to rise before CheckSpace, which carries on with the merge-space level
    // and the entry into the chapter.
    Cards().SetBuilderCardLevel(target);
    Chapter().CheckSpace();
  }

  // Without a value the name alone decides; otherwise the event's "action" parameter must match
  // too.
  bool EventLogged(const std::string& name, const std::string& value = "") {
    for (const TrackedEvent& event : Events()) {
      if (event.name == name && (value.empty() || event.Value("action") == value)) return true;
    }
    return false;
  }

  std::unique_ptr<engine::Engine> engine_;
};

// Fixture levels: theme 1 = chapter 1 (1, 2, boss 3) and chapter 2 (4, 5, boss 6);
// theme 2 = chapter 3 (7, 8, boss 9).
TEST_F(ChapterFlow, LevelFlow) {
  enum class Act { Win, Lose, BossFight, NextLevel };
  struct Case {
    const char* what;
    int current, max, theme;
    // Stored before the start. It separates the first win of the last level, which queues a box,
    // from a repeated win, which only announces the level again.
    bool completedMax;
    Act act;
    int expectCurrent, expectMax, expectTheme;
    std::vector<MessageName> sent;
    bool routineQueued;  // a box or map routine was queued
  };
  // A loss steps back one level and leaves the highest level alone (2,2 becomes 1,2), but the
  // first level of a chapter has nothing to fall back to, so 4 stays 4. Losing boss 3 gives
  // current 2 and highest 3, the state in which the boss waits: wins then keep level 2 and send
  // ReShowLevel, and only BossFight moves on to 3. With no boss ahead, 1,2 simply advances to 2,2.
  const std::vector<Case> cases = {
      {"level 1 lost", 1, 1, 1, false, Act::Lose, 1, 1, 1, {M::ChapterLevelChange}, false},
      {"lost after a plain level",
       2,
       2,
       1,
       false,
       Act::Lose,
       1,
       2,
       1,
       {M::ChapterLevelChange},
       false},
      {"first level after a boss lost",
       4,
       4,
       1,
       false,
       Act::Lose,
       4,
       4,
       1,
       {M::ChapterLevelChange},
       false},
      {"boss at the front lost",
       3,
       3,
       1,
       false,
       Act::Lose,
       2,
       3,
       1,
       {M::ChapterLevelChange},
       false},
      {"won while the boss waits", 2, 3, 1, false, Act::Win, 2, 3, 1, {M::ReShowLevel}, false},
      {"lost while the boss waits",
       2,
       3,
       1,
       false,
       Act::Lose,
       2,
       3,
       1,
       {M::ChapterLevelChange},
       false},
      {"boss fight", 2, 3, 1, false, Act::BossFight, 3, 3, 1, {M::ChapterLevelChange}, false},
      {"boss fight with no boss waiting", 1, 2, 1, false, Act::BossFight, 1, 2, 1, {}, false},
      {"won at the front", 1, 1, 1, false, Act::Win, 2, 2, 1, {M::ChapterLevelChange}, false},
      {"won behind the front", 1, 2, 1, false, Act::Win, 2, 2, 1, {M::ChapterLevelChange}, false},
      {"won into the boss level",
       2,
       2,
       1,
       false,
       Act::Win,
       3,
       3,
       1,
       {M::ChapterLevelChange, M::BattleTurretSpaceLevelUp},
       false},
      {"boss won: box first", 3, 3, 1, false, Act::Win, 3, 3, 1, {}, true},
      {"last level of theme 1 entered from its box",
       6,
       6,
       1,
       false,
       Act::NextLevel,
       7,
       7,
       2,
       {},
       true},
      {"first level of theme 2 lost",
       7,
       7,
       2,
       false,
       Act::Lose,
       7,
       7,
       2,
       {M::ChapterLevelChange},
       false},
      {"last level won the first time", 9, 9, 2, false, Act::Win, 9, 9, 2, {}, true},
      {"last level won again", 9, 9, 2, true, Act::Win, 9, 9, 2, {M::ChapterLevelChange}, false},
      {"after the last box",
       9,
       9,
       2,
       true,
       Act::NextLevel,
       9,
       9,
       2,
       {M::ChapterLevelChange},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshInstall();
    Saved().SetCompletedMaxLevel(c.completedMax);
    Start(c.current, c.max, c.theme);
    switch (c.act) {
      case Act::Win:
        Chapter().CompleteThisLevel();
        break;
      case Act::Lose:
        Chapter().FailThisLevel();
        break;
      case Act::BossFight:
        Chapter().BossFight();
        break;
      case Act::NextLevel:
        Chapter().GoToNextLevel();
        break;
    }
    EXPECT_EQ(Chapter().CurrentLevel(), c.expectCurrent);
    EXPECT_EQ(Chapter().MaxChapterLevel(), c.expectMax);
    EXPECT_EQ(Saved().CurrentChapterLevel(), c.expectCurrent);
    EXPECT_EQ(Saved().MaxChapterLevel(), c.expectMax);
    EXPECT_EQ(Saved().CurrentThemeId(), c.expectTheme);
    // Compared before any frame runs, so this list holds only what the act sent directly.
    EXPECT_EQ(bus_.Names(), c.sent);
    Seconds(4.0);  // long enough for a boss box; a map waits for the map's animation
    // A window must have appeared exactly when the case says that a routine was queued.
    EXPECT_EQ(windows_->shown.empty(), !c.routineQueued)
        << ::testing::PrintToString(windows_->shown);
    // FreshInstall leaves this list alone, so a leftover window would spoil the next case.
    windows_->shown.clear();
  }
}

// The level events belong to a rise of the highest level, not to a move of the current one. The
// second win goes from 1 to 2 again while the highest level is already 2, so it reports neither.
TEST_F(ChapterFlow, WinAtTheFrontReportsTheNewLevel) {
  Start(1, 1);
  Chapter().CompleteThisLevel();
  EXPECT_TRUE(EventLogged("complete_wave_1"));
  EXPECT_TRUE(EventLogged("start_level"));
  EXPECT_TRUE(EventLogged("wave_level", "2"));
  TrackedEvents::Instance().Clear();
  Chapter().FailThisLevel();      // back to 1
  Chapter().CompleteThisLevel();  // behind the front: no new level, no milestone
  EXPECT_FALSE(EventLogged("start_level"));
  EXPECT_FALSE(EventLogged("complete_wave_1"));
}

TEST_F(ChapterFlow, BossWaitShowsTheBossButtonAndResetsTheUseTime) {
  // Losing boss 3 puts the player on level 2 with 3 still the highest, which is when the boss
  // button is offered.
  Start(3, 3);
  Chapter().FailThisLevel();
  EXPECT_TRUE(Chapter().ToShowBossFlight());
  Chapter().UpdataLevelUseTime(5.0f);
  Chapter().CompleteThisLevel();
  // The 5 seconds were added to levels 2 and 3, the current one up to the highest. Winning level 2
  // clears its own time and leaves the boss's. Index 1 is level 2.
  EXPECT_EQ(Chapter().LevelSaveModelList()[1].CompleteUseTime, 0.0);
  EXPECT_EQ(Chapter().LevelSaveModelList()[2].CompleteUseTime, 5.0);
  bus_.Clear();
  Chapter().BossFight();
  EXPECT_FALSE(Chapter().ToShowBossFlight());
  EXPECT_EQ(bus_.Names(), std::vector<MessageName>{M::ChapterLevelChange});  // no coin reset
}

TEST_F(ChapterFlow, BossBoxThenMapThenTheNewChapter) {
  Start(3, 3);
  Chapter().CompleteThisLevel();
  EXPECT_EQ(GameStateManager::Instance().CurOpeningBoxId, 3);
  EXPECT_EQ(QeEnMethodHelper::Instance().QeMethod, QeMethod::wave_up);
  // The box opens a little after three seconds: nothing at 3.0, shown by 3.2.
  Seconds(3.0);
  EXPECT_TRUE(windows_->shown.empty());
  Seconds(0.2);
  EXPECT_EQ(windows_->shown, std::vector<std::string>{"OpenBox:11;12:pass"});
  int openBoxEvents = 0;
  // The comparison yields a bool, which adds 1 for each matching event.
  for (const TrackedEvent& event : Events()) openBoxEvents += event.name == "open_box";
  EXPECT_EQ(openBoxEvents, 2);
  EXPECT_EQ(Chapter().CurrentLevel(), 3);  // the next level waits for the box to close

  // The box closes: level 4 starts chapter 2; nothing is announced until the map closes.
  windows_->shown.clear();
  // A busy pop-up queue holds the map back for as long as it lasts. A full second passes without a
  // window, and the map follows within a tenth of a second once the queue is free.
  windows_->popUpQueued = true;  // a level toast waits in the pop-up queue
  bus_.Clear();
  Chapter().GoToNextLevel();
  EXPECT_EQ(Chapter().CurrentLevel(), 4);
  Seconds(1.0);
  EXPECT_TRUE(windows_->shown.empty());
  windows_->popUpQueued = false;
  Seconds(0.1);
  EXPECT_EQ(windows_->shown, std::vector<std::string>{"Map"});
  EXPECT_TRUE(GameStateManager::Instance().AutoShowMapView);
  EXPECT_EQ(Saved().CurrentChapterId(), 2);
  EXPECT_EQ(GameStateManager::Instance().CurOpeningBoxId, 4);
  EXPECT_EQ(QeEnMethodHelper::Instance().QeMethod, QeMethod::stage_up);

  // The map box (first MapBoxReward row of chapter 1) waits for the map's box animation.
  Seconds(2.0);
  EXPECT_EQ(windows_->shown.size(), 1u);
  // Stands in for the map's animation reaching its box. The flow consumes the flag when it opens
  // the box, which is why it reads false again below.
  GameStateManager::Instance().IsShowMapBox = true;
  Seconds(0.1);
  EXPECT_EQ(windows_->shown, (std::vector<std::string>{"Map", "OpenBox:21"}));
  EXPECT_FALSE(GameStateManager::Instance().IsShowMapBox);
  // The bus was cleared before GoToNextLevel, so neither the level change, the map nor its box has
  // announced anything so far.
  EXPECT_TRUE(bus_.bodies.empty());

  // The map closes: chapter 2 asks for builder level 2 first.
  CloseMap();
  EXPECT_EQ(windows_->shown.back(), "BuilderLevelUp:2");
  EXPECT_TRUE(bus_.bodies.empty());
  CloseBuilderLevelUpAndExpectChapterTwoEntered();
}

// A new chapter is entered when its map closes: a game stopped before that (the map queued or
// shown, or the builder notice up) enters it at the next start, once, with the builder notice,
// the merge-space level, the coin reset and the announcements the closing would have made.
TEST_F(ChapterFlow, AStopBeforeTheNewChapterIsEnteredEntersItAtTheNextStart) {
  // With 0.0 seconds no frame runs and the map is merely queued. 0.2 seconds is enough to show it,
  // and closing it then brings up the builder notice.
  const struct {
    const char* stop;
    double seconds;  // played after the level change
    bool mapClosed;
  } cases[] = {
      {"before the map shows", 0.0, false},
      {"while the map shows", 0.2, false},
      {"while the builder notice shows", 0.2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    FreshInstall();
    windows_->shown.clear();
    Start(3, 3);
    Chapter().GoToNextLevel();  // as the boss box's closing does: level 4 starts chapter 2
    Seconds(c.seconds);
    if (c.mapClosed) CloseMap();

    RestartOnANewEngine();
    Seconds(0.1);
    EXPECT_EQ(Chapter().CurrentLevel(), 4);
    // The start goes straight to the builder notice, without the map or its box.
    EXPECT_EQ(windows_->shown, std::vector<std::string>{"BuilderLevelUp:2"});
    CloseBuilderLevelUpAndExpectChapterTwoEntered();

    // Entered: the next start has nothing left to do.
    RestartOnANewEngine();
    Seconds(0.5);
    EXPECT_TRUE(windows_->shown.empty());
    EXPECT_TRUE(bus_.bodies.empty());
  }
}

// IsShowMapBox is never set here, so it is the closing of the map that lets the box out. The
// notice comes first because CloseMap raises it directly, while the box needs another frame.
TEST_F(ChapterFlow, MapClosedBeforeItsAnimationStillGivesTheBox) {
  Start(3, 3);
  Chapter().GoToNextLevel();  // into chapter 2
  Seconds(0.2);
  ASSERT_EQ(windows_->shown, std::vector<std::string>{"Map"});
  CloseMap();
  Seconds(0.1);
  EXPECT_EQ(windows_->shown, (std::vector<std::string>{"Map", "BuilderLevelUp:2", "OpenBox:21"}));
}

TEST_F(ChapterFlow, ChapterWithoutMapBoxOpensOnlyTheMap) {
  // The only row belongs to chapter 5. Leaving level 3 finishes chapter 1, so no row matches and
  // no box follows the map.
  WriteTable("MapBoxReward", "ID,map_box_ID,theme_ID,chapter_ID,reward_ID\nr,m,t,c,r\n1,1,1,5,9\n");
  Start(3, 3);
  Chapter().GoToNextLevel();
  Seconds(1.0);
  EXPECT_EQ(windows_->shown, std::vector<std::string>{"Map"});
}

TEST_F(ChapterFlow, MapBoxTakesTheFirstRowOfTheFinishedChapter) {
  Start(6, 6);
  // The argument is the chapter being entered; the reward is looked up for the one before it, so 3
  // leads to chapter 2.
  Chapter().GetMapBoxReward(3);  // rows 3 and 4 both belong to chapter 2: row 3 wins
  // Both flags are set by hand, as if the map were up and its animation had reached the box, so
  // the box can be tested without the map routine.
  GameStateManager::Instance().AutoShowMapView = true;
  GameStateManager::Instance().IsShowMapBox = true;
  Seconds(0.1);
  EXPECT_EQ(windows_->shown, std::vector<std::string>{"OpenBox:23"});
}

TEST_F(ChapterFlow, BossLevelWithoutRewardsMovesOn) {
  auto tables = DefaultTables();
  std::string chapters = tables["ChapterInfo1"];
  const std::string boss = "3,1,1,3,4,10,TRUE,101,0,11;12,,1,1\n";
  // Swaps the boss row for one with an empty reward field. If the fixture row ever changes, find
  // returns npos and replace throws, so the test cannot quietly run on the unmodified table.
  chapters.replace(chapters.find(boss), boss.size(), "3,1,1,3,4,10,TRUE,101,0,,,1,1\n");
  WriteTable("ChapterInfo1", chapters);
  Start(3, 3);
  engine::LogCapture log;
  Chapter().CompleteThisLevel();
  EXPECT_TRUE(log.HasError("no reward text"));
  // The level moves on at once, since there is no box whose closing would trigger it.
  EXPECT_EQ(Chapter().CurrentLevel(), 4);
  Seconds(4.0);
  EXPECT_EQ(windows_->shown, std::vector<std::string>{"Map"});  // no box, the map of chapter 2
}

TEST_F(ChapterFlow, ThemeChangeLoadsTheNextTableAndGrowsTheStatistics) {
  Start(6, 6);
  ASSERT_EQ(Chapter().LevelSaveModelList().size(), 6u);
  Chapter().GoToNextLevel();
  EXPECT_EQ(Saved().CurrentThemeId(), 2);
  ASSERT_NE(Chapter().ChapterDataModel(), nullptr);
  EXPECT_EQ(Chapter().ChapterDataModel()->ChapterId, 3);
  EXPECT_EQ(Chapter().LastChapterDataModel(), nullptr);  // level 6 lies in the other theme
  const auto& list = Chapter().LevelSaveModelList();
  // The six records of theme 1 stay, and levels 7 to 9 of the new table are appended: 6 + 3 = 9.
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[6].Level, 7);
  EXPECT_EQ(list[8].Level, 9);
  Seconds(0.2);
  EXPECT_EQ(windows_->shown, std::vector<std::string>{"Map"});
  bus_.Clear();
  CloseMap();  // builder and space 2 already needed? the fixture says 2: asked first
  ASSERT_EQ(windows_->shown.back(), "BuilderLevelUp:2");
  CloseBuilderLevelUp(2);
  const auto names = bus_.Names();
  EXPECT_EQ(names.back(), M::ChapterChange);  // a new theme always starts a new chapter
}

// A jump sets the current and highest level together and ends with ReShowLevel. Crossing into
// another chapter announces the coin reset and the chapter change immediately, with no map or
// notice to close first.
TEST_F(ChapterFlow, DebugJump) {
  Start(5, 5);
  Chapter().JumpLevel(2);  // lower: both levels follow
  EXPECT_EQ(Chapter().CurrentLevel(), 2);
  EXPECT_EQ(Chapter().MaxChapterLevel(), 2);
  EXPECT_EQ(bus_.Names().back(), M::ReShowLevel);
  bus_.Clear();
  Chapter().JumpLevel(3);  // same chapter: no coin reset
  EXPECT_EQ(bus_.Names(), (std::vector<MessageName>{M::ChapterLevelChange,
                                                    M::BattleTurretSpaceLevelUp, M::ReShowLevel}));
  bus_.Clear();
  Chapter().JumpLevel(8);  // the other theme
  EXPECT_EQ(Saved().CurrentThemeId(), 2);
  EXPECT_EQ(Chapter().ChapterDataModel()->LevelId, 8);
  EXPECT_EQ(bus_.Names(),
            (std::vector<MessageName>{M::ChapterLevelChange, M::BattleTurretSpaceLevelUp,
                                      M::CurrentCoinsChanged, M::ChapterChange, M::ReShowLevel}));
  EXPECT_EQ(Chapter().LevelSaveModelList().size(), 9u);
  bus_.Clear();
  // An id found in no table has to be rejected before anything is touched: level, theme and bus
  // stay as the jump to 8 left them.
  EXPECT_THROW(Chapter().JumpLevel(42), std::invalid_argument);
  EXPECT_EQ(Chapter().CurrentLevel(), 8);
  EXPECT_EQ(Saved().CurrentThemeId(), 2);
  EXPECT_TRUE(bus_.bodies.empty());
}

// The level bounds and battle positions follow the chapter of the current level: 4 to 6 with 12
// positions, then 1 to 3 with 9 after the jump. The boss list covers the whole theme, so it holds
// both 3 and 6.
TEST_F(ChapterFlow, ChapterBoundsAndTables) {
  Start(5, 5);
  EXPECT_EQ(Chapter().GetCurChaMaxLevel(), 6);
  EXPECT_EQ(Chapter().GetCurChaMiniLevel(), 4);
  EXPECT_EQ(Chapter().BossLevelList(), (std::vector<int>{3, 6}));
  EXPECT_EQ(Chapter().CurrentChapterMaxBattlePosNum(), 12);
  EXPECT_EQ(Chapter().CurrentBattlePosNum(), 5);
  Chapter().JumpLevel(2);
  EXPECT_EQ(Chapter().GetCurChaMiniLevel(), 1);
  EXPECT_EQ(Chapter().GetCurChaMaxLevel(), 3);
  EXPECT_EQ(Chapter().CurrentChapterMaxBattlePosNum(), 9);
}

TEST_F(ChapterFlow, SavedLevelsOutsideTheTableAreClamped) {
  engine::LogCapture log;
  // Theme 1 ends at level 6, so both values are cut to 6 and written back. Level 8 exists in theme
  // 2, but the saved theme decides which table counts.
  Start(8, 40);
  EXPECT_TRUE(log.HasError("outside the chapter table"));
  EXPECT_EQ(Chapter().MaxChapterLevel(), 6);
  EXPECT_EQ(Chapter().CurrentLevel(), 6);
  EXPECT_EQ(Saved().MaxChapterLevel(), 6);
}

TEST_F(ChapterFlow, ASavedThemeWithoutATableIsClamped) {
  const struct {
    int saved, theme, level;
  } cases[] = {{0, 1, 2}, {-4, 1, 2}, {3, 2, 8}, {99, 2, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    // Drops the managers of the previous case; Start then overwrites the saved values in the same
    // store.
    Utils::SingletonRegistry::ResetAll();
    engine::LogCapture log;
    Start(c.level, c.level, c.saved);
    ASSERT_NE(Registry().ChapterDataManager(), nullptr);
    EXPECT_TRUE(log.HasError("has no chapter table"));
    EXPECT_EQ(Saved().CurrentThemeId(), c.theme);
    EXPECT_EQ(Chapter().CurrentLevel(), c.level);
  }
}

TEST_F(ChapterFlow, OlderSavesGetTheBuilderAndSpaceOfTheirLevel) {
  // Set before Start, which keeps a version that is already there. Level 4 lies in chapter 2, and
  // that chapter needs builder and merge-space level 2, so both are raised while the managers are
  // built.
  Saved().SetInstallVersion("2.9.0");
  Start(4, 4);
  EXPECT_TRUE(Saved().Set300BeforeOldUserData());
  EXPECT_EQ(Saved().TurretBuilderLevel(), 2);
  EXPECT_EQ(Saved().TurretNormalSpaceLevel(), 2);
  EXPECT_TRUE(bus_.bodies.empty());
}

TEST_F(ChapterFlow, OldPlayersMoveToTheirCompensationLevel) {
  Saved().SetInstallVersion("1.0.0");
  Saved().SetCurrentChapterLevel(2);
  Saved().SetMaxChapterLevel(2);
  // Calls MakeManagers directly, so this test sets only the values it needs. The level held before
  // the move is kept in CompensationBeforeLevel.
  MakeManagers();
  EXPECT_EQ(GameStateManager::Instance().CompensationBeforeLevel, 2);
  EXPECT_EQ(Chapter().CurrentLevel(), 5);  // the second compensation row
  EXPECT_EQ(Chapter().MaxChapterLevel(), 5);

  // The store survives the reset, so the install version is still the old one and the compensation
  // is looked up again. Without a matching row the saved level is kept.
  Utils::SingletonRegistry::ResetAll();
  Saved().SetCurrentChapterLevel(3);  // no compensation row for it
  engine::LogCapture log;
  MakeManagers();
  EXPECT_TRUE(log.HasError("Compensation has no row"));
  EXPECT_EQ(Chapter().CurrentLevel(), 3);
}

// Groups the tests of the per-level records. With the fixture's levels numbered from 1, index i of
// a list holds level i + 1.
class LevelStatistics : public ChapterFlow {};

// The play time is written only when the store saves or reads it, and when its manager goes:
// a new manager reads what the old one counted.
TEST_F(LevelStatistics, PlayTimeCountedWithoutAWriteIsReadByTheNextManager) {
  // Time counts for the current level up to the highest, here 2 and 3: 1.25 + 1.25 = 2.5 each, and
  // level 1 gets none. These fractions are exact in binary, so plain equality works.
  Start(2, 3);
  Chapter().UpdataLevelUseTime(1.25f);
  Chapter().UpdataLevelUseTime(1.25f);
  Restart();
  const auto& list = Chapter().LevelSaveModelList();
  EXPECT_EQ(list[0].CompleteUseTime, 0.0);
  EXPECT_EQ(list[1].CompleteUseTime, 2.5);
  EXPECT_EQ(list[2].CompleteUseTime, 2.5);
  Chapter().UpdataLevelUseTime(0.5f);
  // Reading the text through the store brings in the counted time: 2.5 + 0.5 = 3.0.
  EXPECT_NE(Saved().ChapterLevelSaveModelListStr().find(R"("CompleteUseTime":3.0)"),
            std::string::npos);
}

TEST_F(LevelStatistics, FirstStartListsTheThemeAndSavesIt) {
  Start(1, 1);
  const auto& list = Chapter().LevelSaveModelList();
  ASSERT_EQ(list.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)].Level, i + 1);
  // rfind with position 0 can match only at the very start, so this is a prefix test. It also
  // fixes the order of the keys and the "0.0" form of an unused time.
  EXPECT_EQ(Saved().ChapterLevelSaveModelListStr().rfind(
                "[{\"Level\":1,\"CompleteTimes\":0,\"CompleteUseTime\":0.0,\"FailTimes\":0},", 0),
            0u);
}

TEST_F(LevelStatistics, PlayTimeWinsAndLosses) {
  Start(2, 5);
  Chapter().UpdataLevelUseTime(1.5f);
  // A reference to the manager's own list, so later changes show through it. It must not be used
  // after Restart replaces the manager, which is why the last checks fetch the list again.
  const auto& list = Chapter().LevelSaveModelList();
  EXPECT_EQ(list[0].CompleteUseTime, 0.0);
  for (int level = 2; level <= 5; ++level) {
    EXPECT_EQ(list[static_cast<std::size_t>(level - 1)].CompleteUseTime, 1.5);
  }
  EXPECT_EQ(list[5].CompleteUseTime, 0.0);

  // Makes level 5 both current and highest, so the time that follows goes to it alone, on top of
  // the 1.5 it already has.
  Chapter().JumpLevel(5);
  for (int i = 0; i < 7; ++i) Chapter().UpdataLevelUseTime(1.7f);  // 11.9 + 1.5 = 13.4 s
  TrackedEvents::Instance().Clear();
  Chapter().FailThisLevel();
  EXPECT_EQ(list[4].FailTimes, 1);
  EXPECT_EQ(list[3].CompleteUseTime, 0.0);  // the level the player falls back to
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events()[0].name, "wave_fail");
  EXPECT_EQ(Events()[0].Value("fail_times"), "1");

  TrackedEvents::Instance().Clear();
  Chapter().CompleteThisLevel();  // level 4: 0 s since the reset
  // The win on level 4 has brought the player back to level 5, so this time adds to the 13.4 s
  // kept through the loss.
  Chapter().UpdataLevelUseTime(12.9f);
  Chapter().CompleteThisLevel();  // level 5
  std::vector<std::string> useTimes;
  for (const TrackedEvent& event : Events()) {
    if (event.name == "wave_up") useTimes.push_back(event.Value("complete_use_time"));
  }
  // 13.4 + 12.9, cut to seconds; a use time of 0 is not sent at all.
  EXPECT_EQ(useTimes, (std::vector<std::string>{"", "26"}));
  Restart();
  EXPECT_EQ(Chapter().LevelSaveModelList()[4].CompleteTimes, 1);
  EXPECT_EQ(Chapter().LevelSaveModelList()[4].FailTimes, 1);
}

TEST_F(LevelStatistics, SavedListsGrowOnlyByMissingLevels) {
  struct Case {
    const char* what;
    std::string saved;
    int max;
    std::vector<int> levels;
    bool logged;
  };
  // The part of a record after its level number. The 2 in CompleteTimes marks a saved record, so
  // the last check can tell a kept one from a rebuilt one.
  const std::string rec = ",\"CompleteTimes\":2,\"CompleteUseTime\":1.0,\"FailTimes\":0}";
  // Builds the saved text for the given levels: {1, 2} becomes a JSON array of two records, with a
  // comma before each one but the first.
  auto list = [&](std::vector<int> levels) {
    std::string text = "[";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      text += (i ? ",{\"Level\":" : "{\"Level\":") + std::to_string(levels[i]) + rec;
    }
    return text + "]";
  };
  // The saved length is measured against the highest level, not the table. Three records with
  // highest level 3 stay three, although the theme has six levels; with highest level 5 the list
  // is filled up to level 6. Text that cannot be read is logged and replaced by a new full list.
  const std::vector<Case> cases = {
      {"as long as the highest level", list({1, 2, 3}), 3, {1, 2, 3}, false},
      {"shorter: only the lacking ids", list({1, 2, 3}), 5, {1, 2, 3, 4, 5, 6}, false},
      {"not a list", "{\"Level\":1}", 2, {1, 2, 3, 4, 5, 6}, true},
      {"not JSON", "[{", 2, {1, 2, 3, 4, 5, 6}, true},
      {"a broken record", "[{\"Level\":\"one\"}]", 2, {1, 2, 3, 4, 5, 6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine_.reset();
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    engine_ = std::make_unique<engine::Engine>();
    // The text has to be in the store before Start, because the manager reads it while it is being
    // built.
    Saved().SetChapterLevelSaveModelListStr(c.saved);
    engine::LogCapture log;
    Start(1, c.max);
    std::vector<int> levels;
    for (const auto& record : Chapter().LevelSaveModelList()) levels.push_back(record.Level);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(log.HasError("ChapterLevelSaveModelListStr"), c.logged);
    if (c.logged) {
      // The unreadable text must also be overwritten in the store, not just ignored in memory.
      EXPECT_NE(Saved().ChapterLevelSaveModelListStr(), c.saved);
    }
    EXPECT_EQ(Chapter().LevelSaveModelList()[0].CompleteTimes, c.logged ? 0 : 2);
  }
}

}  // namespace
}  // namespace economy_test

namespace economy_test {
namespace {

// Tests the built-in windows rather than the flow, so it needs no engine and derives from the base
// fixture directly.
class ChapterDefaultWindows : public EconomyTest {};

TEST_F(ChapterDefaultWindows, BuilderNoticeWaitsInThePopUpQueue) {
  // Installing null brings back the default windows in place of the recording ones. Current has to
  // be asked afterwards, so that the reference is to the default object.
  ChapterWindows::Install(nullptr);
  ChapterWindows& windows = ChapterWindows::Current();
  EXPECT_FALSE(windows.IsPopUpWaiting());
  windows.ShowBuilderLevelUp(3);
  ASSERT_TRUE(windows.IsPopUpWaiting());
  const auto entries = UIPopWindowsDefine::Instance().Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].windowID, WindowID::BuilderLevelUpView);
  // The cast gives null when the queued data is of another type, so the assertion has to come
  // before the target level is read.
  auto model = std::dynamic_pointer_cast<BuilderLevelUpViewModel>(entries[0].contextData);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->TargetBuilderLevel, 3);
}

}  // namespace
}  // namespace economy_test
