#include "data/managers/GameStateManager.h"

#include <gtest/gtest.h>

namespace {

class GameStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Utils::SingletonRegistry::ResetAll(); }
  void TearDown() override {
    GameStateManager::SetCurrentLevelIdSource(nullptr);
    Utils::SingletonRegistry::ResetAll();
  }
  GameStateManager& State() { return GameStateManager::Instance(); }
};

TEST_F(GameStateTest, PauseRequestsCountAndNeverGoBelowNone) {
  struct Step {
    char op;  // '+' add, '-' remove, 'c' continue by force
    bool pausedAfter;
  } steps[] = {
      {'-', false},  // a removal with none in force
      {'+', true}, {'+', true}, {'-', true}, {'-', false},
      {'+', true}, {'+', true}, {'+', true}, {'c', false},
      {'-', false}, {'+', true},  // the count restarted from none
  };
  for (const auto& s : steps) {
    if (s.op == '+') State().SetIsPauseGame(true);
    if (s.op == '-') State().SetIsPauseGame(false);
    if (s.op == 'c') State().ContinueGameForce();
    EXPECT_EQ(State().IsPauseGame(), s.pausedAfter) << &s - steps;
  }
}

TEST_F(GameStateTest, GatesLatchOnceOpen) {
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
  level = std::nullopt;
  EXPECT_TRUE(State().ReportChangeAttackSpaceState());
}

}  // namespace
