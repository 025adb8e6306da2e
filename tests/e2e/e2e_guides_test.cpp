// The tutorial played by the built-in player from a fresh data folder, and a restart in the
// middle of it.

#include "data/store/SceneDataHandler.h"
#include "guides/GuideManager.h"
#include "shell/GameUIUtils.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e_test {
namespace {

bool FirstGameDone() {
  return GuideDataHandler::Instance().IsBlockFinished(GuideBlock::FirstGame);
}
std::string Step() {
  BaseGuideBlock* block = GuideManager::Instance().CurrentBlock();
  const StepName* step = block != nullptr ? block->CurrentStep() : nullptr;
  return step != nullptr ? step->stepName : "";
}

TEST_F(EndToEnd, AFreshInstallPlaysTheFirstGameToItsEndAndWinsOn) {
  GameRun run(dir_, true);
  run.PlayUntil(FirstGameDone, 120);
  ASSERT_TRUE(FirstGameDone()) << "stuck at " << Step() << "\n" << run.Player().Journal();
  run.PlayUntil([] { return GameRun::MaxLevel() >= 3; }, 300);
  EXPECT_GE(GameRun::MaxLevel(), 3) << run.Player().Journal();
  EXPECT_GE(GuideManager::FinishedBlockCount(), 1);
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

TEST_F(EndToEnd, QuittingBeforeTheMergeStepResumesThereWithoutAMaskLeftUp) {
  {
    GameRun run(dir_, true);  // the player buys twice and quits before the merge
    for (int i = 0; i < 60 * 120 && Step() != "MergeTurret_1"; ++i) run.Frames(1);
    ASSERT_EQ(Step(), "MergeTurret_1") << run.Player().Journal();
  }
  GameRun again(dir_, true);
  // Before the splash has sent its trigger no guide is shown.
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
  again.PlayUntil([] { return !Step().empty(); }, 60);
  EXPECT_EQ(Step(), "MergeTurret_1");
  again.PlayUntil(FirstGameDone, 120);
  EXPECT_TRUE(FirstGameDone()) << again.Player().Journal();
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

}  // namespace
}  // namespace e2e_test
