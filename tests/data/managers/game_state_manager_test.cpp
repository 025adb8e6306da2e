/*
 * Checks the run state in GameStateManager: counted pause requests, feature gates that stay open
 * once opened, a queue of presents mirrored to the saved data, and yes-or-no answers worked out
 * from saved values. The gates take the level from a replaceable source, while other answers read
 * it from CommonDataHanadler. Resetting the singletons stands for a new run, and the saved text
 * outlives it unless the preferences are replaced too.
 */
#include "data/managers/GameStateManager.h"

#include <gtest/gtest.h>

#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "shell/MessageManager.h"

namespace {

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
  }
  void TearDown() override {
    // The tests install sources that refer to a local variable of the test body, which is gone by
    // now, so the source is removed before anything can ask it.
    GameStateManager::SetCurrentLevelIdSource(nullptr);
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
  }
  GameStateManager& State() { return GameStateManager::Instance(); }
};

struct PauseListener {
  int count = 0;
  void OnPause(const Message::MessageBody&) { ++count; }
};

TEST_F(GameStateTest, PauseRequestsCountAndNeverGoBelowNone) {
  PauseListener listener;
  Message::MessageManager::Instance().RegisterMessage(
      Message::MessageName::PauseGameMsg,
      Message::MessageDelegate::Bind(&listener, &PauseListener::OnPause));
  // The pauses in force after each step are 0, 1, 2, 1, 0, 1, 2, 3, 0, 0, 1. One removal does not
  // end two pauses, a forced continue drops all three at once, and a removal at 0 does not go
  // negative: otherwise the last '+' would not pause.
  struct Step {
    char op;  // '+' add, '-' remove, 'c' continue by force
    bool pausedAfter;
  } steps[] = {
      {'-', false},  // a removal with none in force
      {'+', true},  {'+', true},  {'-', true},  {'-', false}, {'+', true}, {'+', true},
      {'+', true},  {'c', false}, {'-', false}, {'+', true},  // the count restarted from none
  };
  for (const auto& s : steps) {
    if (s.op == '+') State().SetIsPauseGame(true);
    if (s.op == '-') State().SetIsPauseGame(false);
    if (s.op == 'c') State().ContinueGameForce();
    // The pointer difference prints the index of the failing step.
    EXPECT_EQ(State().IsPauseGame(), s.pausedAfter) << &s - steps;
  }
  EXPECT_EQ(listener.count, static_cast<int>(std::size(steps)));  // also when nothing changed
}

TEST_F(GameStateTest, GatesLatchOnceOpen) {
  // The shop gate is closed at level 10 and opens at 11. It then stays open even when the level
  // falls to 3.
  std::optional<int> level = 10;
  GameStateManager::SetCurrentLevelIdSource([&] { return level; });
  EXPECT_FALSE(State().ShopUnlocked());
  level = 11;
  EXPECT_TRUE(State().ShopUnlocked());
  level = 3;
  EXPECT_TRUE(State().ShopUnlocked());

  level = 19;
  EXPECT_FALSE(State().ReportChangeAttackSpaceState());
  level = 20;
  EXPECT_TRUE(State().ReportChangeAttackSpaceState());
  // With no level to ask, the gate still answers true, because it opened at level 20.
  level = std::nullopt;
  EXPECT_TRUE(State().ReportChangeAttackSpaceState());
}

TEST_F(GameStateTest, AutoMergeGateOpensByGuideOrLevelAndLatches) {
  // At level 5 the gate is closed, so it is the finished guide block that opens it.
  std::optional<int> level = 5;
  GameStateManager::SetCurrentLevelIdSource([&] { return level; });
  EXPECT_FALSE(State().IsCanAutoMerge());
  GuideDataHandler::Instance().SaveBlockFinished(GuideBlock::AutoMergeTower, true);
  EXPECT_TRUE(State().IsCanAutoMerge());

  Utils::SingletonRegistry::ResetAll();
  // The finished guide block was saved, so resetting the singletons is not enough: the preferences
  // are dropped as well to close the gate again.
  engine::SetPrefs(nullptr);
  EXPECT_FALSE(State().IsCanAutoMerge());
  State().SetIsCanAutoMerge(false);  // any set latches it open
  EXPECT_TRUE(State().IsCanAutoMerge());
}

TEST_F(GameStateTest, PresentsAreSavedOnEveryChangeAndSurviveARestart) {
  EXPECT_TRUE(State().WaitToPresentBox().empty());
  State().AddWaitToPresentBox(3);
  State().AddWaitToPresentBox(5);
  EXPECT_EQ(CommonDataHanadler::Instance().WaitToPresentBox(), "[3,5]");
  // Presents are taken oldest first, and the saved text shrinks at the same moment.
  EXPECT_EQ(State().TakeWaitToPresentBox(), 3);
  EXPECT_EQ(CommonDataHanadler::Instance().WaitToPresentBox(), "[5]");

  // A new run: the queue starts empty and is read back from the saved text.
  Utils::SingletonRegistry::ResetAll();
  EXPECT_TRUE(State().WaitToPresentBox().empty());
  State().LoadWaitToPresentBox();
  EXPECT_EQ(State().WaitToPresentBox(), std::vector<int>{5});
  EXPECT_EQ(State().TakeWaitToPresentBox(), 5);
  // Taking from an empty queue gives no value and leaves the saved text as an empty list.
  EXPECT_EQ(State().TakeWaitToPresentBox(), std::nullopt);
  EXPECT_EQ(CommonDataHanadler::Instance().WaitToPresentBox(), "[]");
}

TEST_F(GameStateTest, CorruptSavedPresentsAreLoggedReadAsEmptyAndKept) {
  // A list cut short, an object, and a list with a text in it. In the last one the valid 1 is not
  // kept either: one bad element empties the whole result.
  for (const char* text : {"[1,", "{\"a\":1}", "[1,\"x\"]"}) {
    CommonDataHanadler::Instance().SetWaitToPresentBox(text);
    engine::LogCapture log;
    State().LoadWaitToPresentBox();
    EXPECT_TRUE(State().WaitToPresentBox().empty()) << text;
    EXPECT_TRUE(log.HasError("WaitToPresentBox")) << text;
    // Loading does not write the empty queue back, so the saved text stays as it was.
    EXPECT_EQ(CommonDataHanadler::Instance().WaitToPresentBox(), text);
  }
}

TEST_F(GameStateTest, AnswersFromSavedData) {
  auto& common = CommonDataHanadler::Instance();
  struct Case {
    int level;
    bool offline;
    bool freeBonus;
  } levels[] = {{1, false, false}, {2, true, false}, {4, true, false}, {5, true, true}};
  for (const auto& c : levels) {
    common.SetCurrentChapterLevel(c.level);
    EXPECT_EQ(State().ReachOfflineLevel(), c.offline) << c.level;
    EXPECT_EQ(State().IsCanShowFreeBonus(), c.freeBonus) << c.level;
  }

  struct Version {
    const char* install;
    bool exchanged;
    bool compensate;
  } versions[] = {
      {"1.0.9", false, true}, {"1.1.0", false, false}, {"", false, true}, {"1.0", true, false}};
  for (const auto& v : versions) {
    common.SetInstallVersion(v.install);
    common.SetExchangedOldUserLevel(v.exchanged);
    EXPECT_EQ(State().NeedCompensationOldUser(), v.compensate) << v.install;
  }
}

TEST_F(GameStateTest, ReplacingNeedsADifferentType) {
  State().IsReplacing = true;
  State().ReplaceTurretType = TurretType::Ice_Pot;
  State().BottomTurretType = TurretType::Ice_Pot;
  EXPECT_FALSE(State().IsReplacingFunc());
  State().BottomTurretType = TurretType::Threepeater;
  EXPECT_TRUE(State().IsReplacingFunc());
  // The types still differ here, so it is the flag alone that turns the answer to false.
  State().IsReplacing = false;
  EXPECT_FALSE(State().IsReplacingFunc());
}

}  // namespace
