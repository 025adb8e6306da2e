#pragma once
// guides/GuideBlocks.h — the fourteen tutorial blocks.
//
// Each block is a table: which trigger completes which of its steps, what that step reports
// (funnel and behaviour events), what it does to play (pauses, music, coins, automatic merging)
// and whether the block goes on to its next configured step or finishes. A step skipped because
// its target cannot be reached reports nothing but still does its part to play, so a skipped
// last step of the first game still gives play back. A trigger acts only while this block guides
// and its current step is the one the row names. Besides the table a block fixes whether it resumes
// after a restart (only FirstGame does), when it may start and what it does on entering. Blocks are
// made by BaseGuideBlock::Make (through GuideUtils::GetGuideBlockByType) only. Not here: the engine
// the blocks run on (GuideManager.h), their configured steps (resources).

#include <span>
#include <vector>

#include "engine/routine.h"
#include "guides/GuideManager.h"

// A block whose step handler is its table of rules.
class RuleGuideBlock : public BaseGuideBlock {
 protected:
  struct Rule {
    GuideTrigger trigger;
    const char* step;
    void (*report)();  // the events of the player's act; null: none
    void (*effect)();  // what the step does to play, also when it is skipped; null: none
    bool finish;       // false: the next step
  };
  using BaseGuideBlock::BaseGuideBlock;

  virtual std::span<const Rule> Rules() const = 0;
  // Not finished is enough for most blocks.
  bool IsTriggerEnterBlock() override { return !IsFinishBlock(); }
  void StartEnterBlock() override {}
  // The distinct triggers of the rules, in table order.
  std::vector<GuideTrigger>& AddTriggers() override;
  void ReceiveTrigger(GuideTrigger trigger) override;

 public:
  // Runs the step's effect and goes where its rule leads (next or finish), without its report.
  void SkipCurrentStep() override;

 private:
  void Complete(const Rule& rule);
};

// The first game: three intros, two buys, a merge and a move to a battle position. It resumes
// after a restart at its first step not yet exited.
class FirstEnterGameGuides final : public RuleGuideBlock {
 public:
  // Clears every pause request, lets play run 1.3 s, then pauses again for the move step
  // (unless the block has finished meanwhile).
  static engine::Routine PauseAndStartGame();

 private:
  friend class BaseGuideBlock;
  explicit FirstEnterGameGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// A new merge position; closes the card window on entering.
class UnlockEmplacementGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit UnlockEmplacementGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
  void StartEnterBlock() override;
};

// The card window, the builder card and its upgrade (never triggered).
class BuilderLevelUpGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit BuilderLevelUpGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
  void StartEnterBlock() override;
};

// An intro after a level lost while the fire-rate boost ran.
class DragTowerShotGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit DragTowerShotGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// The boss-fight button after a won level.
class RetryBoss final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit RetryBoss(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// Closing the map after a new chapter.
class NewMapGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit NewMapGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// Automatic merging and two more buys; only below level 8.
class AutoMergeTowerGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit AutoMergeTowerGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
  bool IsTriggerEnterBlock() override;
};

// The Doom_Cannon card and its upgrade (never triggered).
class LevelUpCardGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit LevelUpCardGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// Replacing a selected card.
class ChangeSelecetCardGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit ChangeSelecetCardGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
  void StartEnterBlock() override;
};

// The shop and its free box.
class ShopFreeBoxGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit ShopFreeBoxGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// An intro after the builder's level rose; closes the card window.
class BuilderLevelUpIntroGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit BuilderLevelUpIntroGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
  void StartEnterBlock() override;
};

// The speed-up window's free boost after a lost level.
class SpeedUpGuidies final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit SpeedUpGuidies(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
  void StartEnterBlock() override;
};

// An intro on the map of a new chapter.
class NewMapIntroGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit NewMapIntroGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};

// 100 coins and a battle position (never triggered).
class UnlockAttackPosGuides final : public RuleGuideBlock {
  friend class BaseGuideBlock;
  explicit UnlockAttackPosGuides(GuideTrigger enter);
  std::span<const Rule> Rules() const override;
};
