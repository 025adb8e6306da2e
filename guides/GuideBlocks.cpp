/*
 * Runs the tutorial blocks from constant rule tables. A trigger is matched against the row that
 * names the block's current step; the row's report is sent, its effect runs, and the block then
 * advances or finishes. Skipping a step joins the same path after the report. The block classes
 * supply the tables and, where needed, an entry test or entry action, while GuideUtils ties each
 * block to its enter trigger and builds it. Effects act on shared game state through singletons,
 * so a pause set by one row must be lifted by a later one.
 */
#include "guides/GuideBlocks.h"

#include <algorithm>

#include "battle/TurretDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "engine/engine.h"
#include "online/events/EventLogger.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "shell/GameUIUtils.h"
#include "shell/SoundManager.h"

namespace {

using G = GuideTrigger;

// All funnel steps share one event name and differ in the action text alone. That text is sent as
// written, so changing its spelling makes it a different action in the collected data.
void Funnel(const char* action) {
  EventLogger::LogEvent(EventNameConst::lose_funnel, "action", action);
}
// A separate channel from Funnel: some acts are sent to both, some to one, and a row that needs
// both calls both.
void Track(QeGuideInfo info) {
  QeBehaviorEventTracker::TrackUserGuide(info);
}
void CloseCardView() {
  if (GameUIUtils::IsShowWindow(WindowID::TurretCardView)) {
    GameUIUtils::CloseWindow(WindowID::TurretCardView);
  }
}

}  // namespace

// ==== the rule table's handler =================================================================

std::vector<GuideTrigger>& RuleGuideBlock::AddTriggers() {
  // Several rows often share a trigger, and each is listed once. FirstGame's seven rows give four
  // entries. The search covers what the list already holds, so a second call adds nothing.
  for (const Rule& rule : Rules()) {
    if (std::find(triggerList_.begin(), triggerList_.end(), rule.trigger) == triggerList_.end()) {
      triggerList_.push_back(rule.trigger);
    }
  }
  return triggerList_;
}

void RuleGuideBlock::ReceiveTrigger(GuideTrigger trigger) {
  for (const Rule& rule : Rules()) {
    // The trigger alone is not enough: BuyTurret_1 and BuyTurret_2 wait for the same one, and the
    // current step decides which row applies. A trigger that fits no row for this step is ignored.
    if (rule.trigger != trigger || !IsCurrentStep(rule.step)) continue;
    // The report goes out before Complete, while the step being reported is still the current one.
    if (rule.report != nullptr) rule.report();
    Complete(rule);
    // Leaving after one row matters because Complete may move the block on. Going on through the
    // table, a single intro click could match Intro_1 and then Intro_2 as well.
    return;
  }
}

void RuleGuideBlock::SkipCurrentStep() {
  const StepName* step = CurrentStep();
  // With no current step there is nothing to skip, and the block is not advanced.
  if (step == nullptr) return;
  // The row is found by step name alone, since no trigger arrived.
  for (const Rule& rule : Rules()) {
    if (step->stepName != rule.step) continue;
    // The player did not act: nothing is reported, but play is left as the step leaves it.
    Complete(rule);
    return;
  }
  // A configured step without a row in the table has no effect to run, so it is simply passed
  // instead of holding the block up.
  ShowNextGuide();
}

// Shared by played and skipped steps, so whatever must happen to play in both cases belongs in the
// effect and not in the report.
void RuleGuideBlock::Complete(const Rule& rule) {
  // The effect comes first, so game state is already changed when the next step is shown or the
  // block ends.
  if (rule.effect != nullptr) rule.effect();
  // A finishing row ends the block whatever steps are still configured after it.
  if (rule.finish) {
    FinishedBlock();
  } else {
    ShowNextGuide();
  }
}

// ==== FirstGame ================================================================================

FirstEnterGameGuides::FirstEnterGameGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::FirstGame, enter, true) {}

// Posted by the merge step's effect, which returns at once while this goes on in the background.
// It is static and touches singletons alone, so it does not depend on the block object staying
// alive.
engine::Routine FirstEnterGameGuides::PauseAndStartGame() {
  // Lifts the pause set when the third intro was completed, which has lasted through both buys and
  // the merge.
  GameStateManager::Instance().ContinueGameForce();
  co_await engine::WaitSeconds(1.3f);
  // A player who moved the tower within the 1.3 s has ended the block, which cleared every
  // pause: pausing now would stop the game for good.
  if (!GuideDataHandler::Instance().IsBlockFinished(GuideBlock::FirstGame)) {
    // Released again by the effect of MoveTurret_1, whether that step is played or skipped.
    GameStateManager::Instance().SetIsPauseGame(true);
  }
}

// Play is paused at the end of Intro_3, stays paused for the two buys, runs for 1.3 s after the
// merge and is given back by the move. Changing one of these effects means checking the others,
// because each assumes the pause state left by the one before.
std::span<const RuleGuideBlock::Rule> FirstEnterGameGuides::Rules() const {
  // Static storage keeps the returned span valid after the call. The lambdas capture nothing,
  // which lets them convert to the plain function pointers of Rule; an effect that needs data must
  // fetch it through a singleton.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", [] { Funnel("show_story_1"); }, nullptr, false},
      {G::OnClickGuideIntro, "Intro_2", [] { Funnel("show_story_2"); }, nullptr, false},
      {G::OnClickGuideIntro, "Intro_3", [] { Funnel("show_story_3"); },
       [] { GameStateManager::Instance().SetIsPauseGame(true); }, false},
      {G::OnClickBuyTurret, "BuyTurret_1",
       [] {
         Track(QeGuideInfo::buy_tower);
         Funnel("buy_tower_1");
       },
       nullptr, false},
      {G::OnClickBuyTurret, "BuyTurret_2",
       [] {
         Track(QeGuideInfo::buy_tower);
         Funnel("buy_tower_2");
       },
       nullptr, false},
      {G::OnMergeToBattleTurret, "MergeTurret_1",
       [] {
         Track(QeGuideInfo::merge_tower);
         Funnel("darg_tower_merge");
       },
       [] { engine::Engine::Current().PostRoutine(PauseAndStartGame()); }, false},
      {G::OnMoveToBattleTurret, "MoveTurret_1",
       [] {
         Track(QeGuideInfo::drag_tower_attack);
         Funnel("drag_tower_attack");
       },
       // The block's last step gives play back: paused since the third intro until here.
       [] {
         SoundManager::Instance().BgmSlowDown();
         // This clears all pauses at once, including one set by PauseAndStartGame. If that routine
         // is still waiting, its check of the finished block keeps it from pausing again.
         GameStateManager::Instance().ContinueGameForce();
       },
       true},
  };
  return kRules;
}

// ==== the other blocks =========================================================================

UnlockEmplacementGuides::UnlockEmplacementGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::UnlockEmplacement, enter, false) {}
// Runs on entering, before the player acts, so the funnel counts blocks started here and the click
// on the intro is counted by the row below.
void UnlockEmplacementGuides::StartEnterBlock() {
  Funnel("get_new_towerspace");
  CloseCardView();
}
std::span<const RuleGuideBlock::Rule> UnlockEmplacementGuides::Rules() const {
  // One row that also finishes: a single click on the intro, or skipping it, ends the block.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", [] { Funnel("show_story_8"); }, nullptr, true},
  };
  return kRules;
}

BuilderLevelUpGuides::BuilderLevelUpGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::BuilderLevelUp, enter, false) {}
// The only report of this block; its three click rows send nothing.
void BuilderLevelUpGuides::StartEnterBlock() {
  Funnel("build_levelup");
}
std::span<const RuleGuideBlock::Rule> BuilderLevelUpGuides::Rules() const {
  // No row has an effect, so skipping a step changes nothing in play and only moves the block
  // along.
  static constexpr Rule kRules[] = {
      {G::OnOpenCardView, "Click_1", nullptr, nullptr, false},
      {G::OnClickBuilderCard, "Click_2", nullptr, nullptr, false},
      {G::OnClickLevelUpBuilderCard, "Click_3", nullptr, nullptr, true},
  };
  return kRules;
}

DragTowerShotGuides::DragTowerShotGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::DragTowerShot, enter, false) {}
std::span<const RuleGuideBlock::Rule> DragTowerShotGuides::Rules() const {
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", [] { Funnel("show_story_7"); }, nullptr, true},
  };
  return kRules;
}

RetryBoss::RetryBoss(GuideTrigger enter) : RuleGuideBlock(GuideBlock::RetryBoss, enter, false) {}
std::span<const RuleGuideBlock::Rule> RetryBoss::Rules() const {
  // The intro leads on to the boss button, whose click ends the block. That click is not reported
  // here, only the intro is.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", [] { Funnel("show_story_9"); }, nullptr, false},
      {G::OnClickBossFlight, "Click_BossFlight", nullptr, nullptr, true},
  };
  return kRules;
}

NewMapGuides::NewMapGuides(GuideTrigger enter) : RuleGuideBlock(GuideBlock::NewMap, enter, false) {}
std::span<const RuleGuideBlock::Rule> NewMapGuides::Rules() const {
  // Step names need not resemble their triggers: ClickMapItem is completed by closing the map. The
  // pairing exists in this row alone, so a step renamed in the configuration has to be renamed
  // here too.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", [] { Funnel("show_story_10"); }, nullptr, false},
      {G::OnClickCloseMap, "ClickMapItem", nullptr, nullptr, true},
  };
  return kRules;
}

AutoMergeTowerGuides::AutoMergeTowerGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::AutoMergeTower, enter, false) {}
// Narrows the usual test with a level limit: at level 7 the block may start, at 8 it may not.
// Refusing does not mark it finished.
bool AutoMergeTowerGuides::IsTriggerEnterBlock() {
  return !IsFinishBlock() && CommonDataHanadler::Instance().CurrentChapterLevel() < 8;
}
std::span<const RuleGuideBlock::Rule> AutoMergeTowerGuides::Rules() const {
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", [] { Funnel("show_story_4"); },
       [] {
         // Permission is set before the merge below is asked for, and it stays on after this
         // block, so later merges are allowed too. As an effect it also happens when the intro is
         // skipped.
         GameStateManager::Instance().SetIsCanAutoMerge(true);
         // Without a turret manager only the permission is set, and the block still goes on.
         if (TurretDataManager* turrets = InstanceDataManager::Instance().TurretDataManager()) {
           turrets->AutoMerge();
         }
       },
       false},
      {G::OnClickBuyTurret, "BuyTurret_1", [] { Funnel("buy_tower_3"); }, nullptr, false},
      {G::OnClickBuyTurret, "BuyTurret_2",
       [] {
         // The action numbers continue from FirstGame, which sends buy_tower_1 and buy_tower_2.
         // The second buy also sends tower_merged, as the sign that the whole sequence was played;
         // skipping this step sends neither.
         Funnel("buy_tower_4");
         Funnel("tower_merged");
       },
       nullptr, true},
  };
  return kRules;
}

LevelUpCardGuides::LevelUpCardGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::LevelUpCard, enter, false) {}
std::span<const RuleGuideBlock::Rule> LevelUpCardGuides::Rules() const {
  // Four clicks in a row, of which the last alone is reported, and only to the behaviour tracker.
  // A player who stops at Click_3 therefore leaves no trace from this table.
  static constexpr Rule kRules[] = {
      {G::OnOpenCardView, "Click_1", nullptr, nullptr, false},
      {G::OnClickNormalCard, "Click_2", nullptr, nullptr, false},
      {G::OnClickItemLevalUpNormalCardBtn, "Click_3", nullptr, nullptr, false},
      {G::OnClickInfoLevelUpNormalCardBtn, "Click_4",
       [] { Track(QeGuideInfo::first_upgrade_tower); }, nullptr, true},
  };
  return kRules;
}

ChangeSelecetCardGuides::ChangeSelecetCardGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::ChangeSelecetCard, enter, false) {}
void ChangeSelecetCardGuides::StartEnterBlock() {
  // Counts the start of the block; its completion is counted by change_tower at Click_5.
  Funnel("Try to arrange your tactics.");
  // Its first step opens the card window: one left open would never send that step's trigger.
  CloseCardView();
}
std::span<const RuleGuideBlock::Rule> ChangeSelecetCardGuides::Rules() const {
  // Click_5 and Click_6 both finish, so the block ends at whichever of them the configured steps
  // reach first. Only Click_5 sends change_tower, so an ending through Click_6 is not counted as a
  // change.
  static constexpr Rule kRules[] = {
      {G::OnOpenCardView, "Click_1", nullptr, nullptr, false},
      {G::OnClickMortalGloveCard, "Click_2", nullptr, nullptr, false},
      {G::OnClickMotralGloveUseBtn, "Click_3", nullptr, nullptr, false},
      {G::OnChangeSelectCard, "Click_4", nullptr, nullptr, false},
      {G::OnCloseChangeSelectCardView, "Click_5", [] { Funnel("change_tower"); }, nullptr, true},
      {G::OnConfirmChangeSelectCard, "Click_6", nullptr, nullptr, true},
  };
  return kRules;
}

ShopFreeBoxGuides::ShopFreeBoxGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::ShopFreeBox, enter, false) {}
std::span<const RuleGuideBlock::Rule> ShopFreeBoxGuides::Rules() const {
  // Both steps report to the tracker and to the funnel and have no effect, so skipping either one
  // is silent and leaves play untouched.
  static constexpr Rule kRules[] = {
      {G::OnClickShopBtn, "Click_1",
       [] {
         Track(QeGuideInfo::first_open_shop);
         Funnel("first_open_shop");
       },
       nullptr, false},
      {G::OnClickFreeBoxBtn, "Click_2",
       [] {
         Track(QeGuideInfo::first_open_box);
         Funnel("open_free_box");
       },
       nullptr, true},
  };
  return kRules;
}

BuilderLevelUpIntroGuides::BuilderLevelUpIntroGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::BuilderLevelUpIntro, enter, false) {}
void BuilderLevelUpIntroGuides::StartEnterBlock() {
  // Closed on entering, so the intro does not start with the card window still open.
  CloseCardView();
}
std::span<const RuleGuideBlock::Rule> BuilderLevelUpIntroGuides::Rules() const {
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1",
       [] {
         // Sent when the intro is clicked, not when the builder is upgraded, so it counts players
         // who read the intro to its end.
         Track(QeGuideInfo::first_upgrade_buider);
         Funnel("show_story_5");
       },
       nullptr, true},
  };
  return kRules;
}

SpeedUpGuidies::SpeedUpGuidies(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::SpeedUp, enter, false) {}
void SpeedUpGuidies::StartEnterBlock() {
  // Sent on entering, in place of a report on Intro_1, so a player who leaves at the intro is
  // still counted.
  Funnel("show_story_fail");
}
std::span<const RuleGuideBlock::Rule> SpeedUpGuidies::Rules() const {
  // The intro and the opening of the window pass without a report; the click on the boost button
  // is the one act recorded, and it ends the block.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", nullptr, nullptr, false},
      {G::OnOpenSpeedUpView, "Click_1", nullptr, nullptr, false},
      {G::OnClickSpeedUpBtn, "Click_2",
       [] {
         Track(QeGuideInfo::first_click_attackup);
         Funnel("click_attackup_button");
       },
       nullptr, true},
  };
  return kRules;
}

NewMapIntroGuides::NewMapIntroGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::NewMapIntro, enter, false) {}
std::span<const RuleGuideBlock::Rule> NewMapIntroGuides::Rules() const {
  // Neither report nor effect: a click and a skip have the same result, which is to finish the
  // block.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", nullptr, nullptr, true},
  };
  return kRules;
}

UnlockAttackPosGuides::UnlockAttackPosGuides(GuideTrigger enter)
    : RuleGuideBlock(GuideBlock::UnlockAttackPos, enter, false) {}
std::span<const RuleGuideBlock::Rule> UnlockAttackPosGuides::Rules() const {
  // The coins are an effect and not part of a report, so a skipped intro grants them as well and
  // Click_1 starts from the same balance either way.
  static constexpr Rule kRules[] = {
      {G::OnClickGuideIntro, "Intro_1", nullptr,
       // The next step unlocks a battle position with these coins.
       [] {
         // With no coins manager the grant is left out and the block still moves to Click_1.
         if (CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager()) {
           coins->AddUserCoins(100);
         }
       },
       false},
      {G::OnClickUnlockAttackPos, "Click_1", nullptr, nullptr, true},
  };
  return kRules;
}

// ==== the block table ==========================================================================

GuideTrigger GuideUtils::EnterTriggerOf(GuideBlock block) {
  // Each block has a trigger of its own, so one trigger value starts at most one block from this
  // table. With no default case, a compiler that checks enum switches can point out a new block
  // that was not added.
  switch (block) {
    case GuideBlock::FirstGame:
      return G::EnterGame;
    case GuideBlock::UnlockEmplacement:
      return G::UnlockNewEmplacement;
    case GuideBlock::BuilderLevelUp:
      return G::TurretBuilderLevelUp;
    case GuideBlock::DragTowerShot:
      return G::FailInClearance;
    case GuideBlock::RetryBoss:
      return G::OnSuccessInClearanceToBoss;
    case GuideBlock::NewMap:
      return G::OpenNewMapLevel;
    case GuideBlock::AutoMergeTower:
      return G::KillAllEnemy;
    case GuideBlock::LevelUpCard:
      return G::OnCardCanLevelUp;
    case GuideBlock::ChangeSelecetCard:
      return G::On5CardUnlock;
    case GuideBlock::ShopFreeBox:
      return G::OnBoss3Die;
    case GuideBlock::BuilderLevelUpIntro:
      return G::OnBuilderAnimFinished;
    case GuideBlock::SpeedUp:
      return G::FailInClearanceNoSpeedUp;
    case GuideBlock::NewMapIntro:
      return G::OpenMapView;
    case GuideBlock::UnlockAttackPos:
      return G::ArriveLevel2;
  }
  // Reached only by a number outside the enum. EnterGame is a mere placeholder for it:
  // GetGuideBlockByType returns null for the same value, so no block is built with it.
  return G::EnterGame;
}

// Builds a new block object on each call and keeps none, so a caller that wants the same block
// again must hold the pointer. The concrete constructors are private with BaseGuideBlock as
// friend, hence Make. A new block needs its enum member and name, a case in both switches and a
// class with a table.
std::shared_ptr<BaseGuideBlock> GuideUtils::GetGuideBlockByType(GuideBlock block) {
  const GuideTrigger enter = EnterTriggerOf(block);
  switch (block) {
    case GuideBlock::FirstGame:
      return BaseGuideBlock::Make<FirstEnterGameGuides>(enter);
    case GuideBlock::UnlockEmplacement:
      return BaseGuideBlock::Make<UnlockEmplacementGuides>(enter);
    case GuideBlock::BuilderLevelUp:
      return BaseGuideBlock::Make<BuilderLevelUpGuides>(enter);
    case GuideBlock::DragTowerShot:
      return BaseGuideBlock::Make<DragTowerShotGuides>(enter);
    case GuideBlock::RetryBoss:
      return BaseGuideBlock::Make<RetryBoss>(enter);
    case GuideBlock::NewMap:
      return BaseGuideBlock::Make<NewMapGuides>(enter);
    case GuideBlock::AutoMergeTower:
      return BaseGuideBlock::Make<AutoMergeTowerGuides>(enter);
    case GuideBlock::LevelUpCard:
      return BaseGuideBlock::Make<LevelUpCardGuides>(enter);
    case GuideBlock::ChangeSelecetCard:
      return BaseGuideBlock::Make<ChangeSelecetCardGuides>(enter);
    case GuideBlock::ShopFreeBox:
      return BaseGuideBlock::Make<ShopFreeBoxGuides>(enter);
    case GuideBlock::BuilderLevelUpIntro:
      return BaseGuideBlock::Make<BuilderLevelUpIntroGuides>(enter);
    case GuideBlock::SpeedUp:
      return BaseGuideBlock::Make<SpeedUpGuidies>(enter);
    case GuideBlock::NewMapIntro:
      return BaseGuideBlock::Make<NewMapIntroGuides>(enter);
    case GuideBlock::UnlockAttackPos:
      return BaseGuideBlock::Make<UnlockAttackPosGuides>(enter);
  }
  // A value outside the enum gives null, so callers that take the number from stored or configured
  // data have to test the result.
  return nullptr;
}
