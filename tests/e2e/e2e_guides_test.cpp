// The tutorial played by the built-in player from a fresh data folder, and a restart in the
// middle of it.

#include <filesystem>
#include <map>

#include "data/store/SceneDataHandler.h"
#include "guides/CustomNav.h"
#include "guides/GuideManager.h"
#include "guides/GuidePresenters.h"
#include "guides/GuideView.h"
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

// What the first step of a shown block points at: the click target, the drag's start, or
// "intro"; empty while the step is not ready.
std::string PointsAt() {
  GuideView* view = GameUIUtils::GetGameShownWindow<GuideView>(WindowID::GuideView);
  GuideExpression* step = view != nullptr ? view->CurrentExpression() : nullptr;
  if (step == nullptr || step->Step().stepName != Step()) return "";
  if (dynamic_cast<BaseIntro*>(step) != nullptr) return "intro";
  if (auto* click = dynamic_cast<BaseClick*>(step); click && click->Target()) {
    return click->Target()->Name();
  }
  if (auto* drag = dynamic_cast<BaseDrag*>(step); drag && drag->_From) return drag->_From->Name();
  return "";
}

// Chapter one from a fresh install: every block its play reaches enters at its trigger, points
// at what its layout tags, is played through by the built-in player's taps (no step skipped for
// want of a target) and is saved finished. The new map's intro is left out: it enters only when
// no other block guides as the next chapter's map opens, which depends on the play's timing.
TEST_F(EndToEnd, ChapterOnePlaysEveryGuideBlockItReachesToItsEnd) {
  struct Row {
    GuideBlock block;
    GuideTrigger enter;
    const char* pointsAt;
  };
  const Row kTable[] = {
      {GuideBlock::FirstGame, GuideTrigger::EnterGame, "intro"},
      {GuideBlock::UnlockEmplacement, GuideTrigger::UnlockNewEmplacement, "intro"},
      {GuideBlock::ShopFreeBox, GuideTrigger::OnBoss3Die, "ShopBtn"},
      {GuideBlock::BuilderLevelUpIntro, GuideTrigger::OnBuilderAnimFinished, "intro"},
      {GuideBlock::ChangeSelecetCard, GuideTrigger::On5CardUnlock, "TowerBtn"},
  };
  // The blocks whose enter triggers nothing sends: never entered, never saved finished.
  const GuideBlock kNeverEntered[] = {GuideBlock::BuilderLevelUp, GuideBlock::LevelUpCard,
                                      GuideBlock::UnlockAttackPos};
  std::map<GuideBlock, std::pair<GuideTrigger, std::string>> seen;  // first step of each block
  bool pictured = false;  // the first spotlit click step, as guide_spotlight.png beside the tests
  {
    GameRun run(dir_, true);
    for (int frame = 0; frame < 60 * 900 && GameRun::MaxLevel() < 43; ++frame) {
      run.Frames(1);
      if (!pictured) {
        GuideView* view = GameUIUtils::GetGameShownWindow<GuideView>(WindowID::GuideView);
        auto* click = view ? dynamic_cast<BaseClick*>(view->CurrentExpression()) : nullptr;
        const CustomNav* nav = click ? click->_GuideMask.Get() : nullptr;
        if (nav != nullptr && click->_Hand->ActiveSelf()) {
          // The player holds still until the spotlight has narrowed to its radius.
          const int actEvery = run.Player().actEvery;
          run.Player().actEvery = 1 << 20;
          for (int i = 0; i < 300 && !nav->IsZoomDone(); ++i) run.Frames(1);
          pictured = run.Ui().Screenshot(std::filesystem::current_path() / "guide_spotlight.png");
          run.Player().actEvery = actEvery;
        }
      }
      BaseGuideBlock* block = GuideManager::Instance().CurrentBlock();
      if (block == nullptr || seen.count(block->GuideBlock()) != 0) continue;
      if (const std::string at = PointsAt(); !at.empty()) {
        seen[block->GuideBlock()] = {block->EnterTrigger(), at};
      }
    }
    ASSERT_GE(GameRun::MaxLevel(), 43) << run.Player().Journal();
  }
  EXPECT_TRUE(pictured);
  std::string shown;
  for (const auto& [block, first] : seen) shown += ToString(block) + " -> " + first.second + "\n";
  for (const Row& row : kTable) {
    SCOPED_TRACE(ToString(row.block));
    ASSERT_EQ(seen.count(row.block), 1u) << shown;
    EXPECT_EQ(seen[row.block].first, row.enter);
    EXPECT_EQ(seen[row.block].second, row.pointsAt);
  }
  for (GuideBlock never : kNeverEntered) {
    EXPECT_EQ(seen.count(never), 0u) << ToString(never);
  }
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("Guide step"), std::string::npos) << line.text;
  }
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
  // Started again, the store has each of them finished and none is shown.
  GameRun again(dir_, false);
  for (const Row& row : kTable) {
    EXPECT_TRUE(GuideDataHandler::Instance().IsBlockFinished(row.block)) << ToString(row.block);
  }
  for (GuideBlock never : kNeverEntered) {
    EXPECT_FALSE(GuideDataHandler::Instance().IsBlockFinished(never)) << ToString(never);
  }
  EXPECT_GE(GuideManager::FinishedBlockCount(), static_cast<int>(std::size(kTable)));
  again.Frames(120);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
}

}  // namespace
}  // namespace e2e_test
