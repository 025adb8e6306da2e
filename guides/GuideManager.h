#pragma once
// guides/GuideManager.h — the guide engine: blocks, their configured steps, their saved progress,
// and the manager that starts at most one block at a time.
//
// Offers: GuideManager (InitGuideManager builds one block per unfinished GuideBlock and watches
// their enter triggers; IsGuiding / IsBlockGuiding / CurrentBlock for the screens), BaseGuideBlock
// (the step list from "Config/GuideConfig/<block>", the saved step states, entering, advancing
// and finishing, the guide window shown with the block as its payload), the records GuideConfig,
// StepName, GuideSetpType and StepState, and GuideUtils::GetGuideBlockByType.
// Ownership: the manager owns the blocks for the life of the process; trigger handlers hold the
// blocks weakly, so a reset manager leaves no dangling handler behind.
// Failure: a missing or malformed configuration logs one error naming the block and saves the
// block finished (the game plays on without it); an unreadable saved step text is logged and the
// block's progress starts over.
// Not here: what each block does on its steps (GuideBlocks.h), the guide window (GuideView.h).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guides/GuideTrigger.h"
#include "shell/Singleton.h"
#include "shell/UIWindowDefine.h"

// The presenter kind that shows a step.
enum class GuideSetpType : int { BaseIntro = 0, BaseClick = 1, BaseDrag = 2, DragTowerIntro = 3 };
std::string ToString(GuideSetpType type);
template <>
std::optional<GuideSetpType> Parse<GuideSetpType>(std::string_view text);

// One configured step.
struct StepName {
  std::string stepName;
  GuideSetpType setpType = GuideSetpType::BaseIntro;
  std::string introContent;
  std::string clickObjName;
  std::string dragStartObjName;
  std::string dragEndObjName;
  float delayStartTime = 0.0f;
  float delayEndTime = 0.0f;
  float maskRadius = 0.0f;
  std::string guideLogicName;
};

struct GuideConfig {
  std::vector<StepName> steps;
  // The configuration of one block from its JSON text; none (with `error` set) when the text is
  // not an object with a non-empty "steps" list of well-formed steps with distinct names.
  static std::optional<GuideConfig> FromJson(std::string_view text, std::string* error);
};

// Saved progress of one step.
struct StepState {
  bool IsEnter = false;
  bool IsShowing = false;
  bool IsExit = false;
};

class BaseGuideBlock : public BaseWindowContextData,
                       public std::enable_shared_from_this<BaseGuideBlock> {
 public:
  static constexpr const char* GUIDE_CONFIG_PATH = "Config/GuideConfig/";

  // Builds a block of class T: the constructor algorithm (configuration, saved states, the
  // resume and finish-on-restart checks, the step listeners). The only way to make a block.
  template <class T>
  static std::shared_ptr<T> Make(GuideTrigger enter) {
    std::shared_ptr<T> block(new T(enter));
    block->InitBlock();
    return block;
  }

  ::GuideBlock GuideBlock() const { return guideBlock_; }
  GuideTrigger EnterTrigger() const { return enterTrigger_; }
  bool IsBreakPointReturn() const { return isBreakPointReturn_; }
  // Null when no step is current.
  const StepName* CurrentStep() const;
  int CurrentStepIndex() const { return currentStepIndex_; }
  const GuideConfig& Config() const { return guideConfig_; }
  const std::map<std::string, StepState>& StepsState() const { return stepsState_; }
  const std::vector<GuideTrigger>& TriggerList() const { return triggerList_; }

  bool IsFinishBlock() const;
  bool IsEnterBlock() { return !IsFinishBlock() && IsTriggerEnterBlock(); }
  void EnterBlock();
  void ShowNextGuide();
  void FinishedBlock();
  // Ends the current step without the player's act (its target cannot be reached): the block
  // leaves play as the completed step would and goes on to where that step leads.
  virtual void SkipCurrentStep() { ShowNextGuide(); }

  // The saved-state text of stepsState (members in configuration order).
  std::string StepsStateJson() const;

 protected:
  BaseGuideBlock(::GuideBlock block, GuideTrigger enter, bool isReturn);

  // --- the slots each block fills ---
  virtual bool IsTriggerEnterBlock() = 0;
  virtual void StartEnterBlock() = 0;
  virtual void OnFinishedBlock() {}
  virtual void CheckBlockFinishedByVersion() {}
  virtual std::vector<GuideTrigger>& AddTriggers() = 0;
  virtual void ReceiveTrigger(GuideTrigger trigger) = 0;

  // The step handler's guard: this block guides and its current step is `stepName`.
  bool IsCurrentStep(std::string_view stepName) const;

  std::vector<GuideTrigger> triggerList_;

 private:
  void InitBlock();
  bool ReadGuideConfig();
  void InitStepStates();
  void CheckBlockStates();
  void ResetBlock();
  void RegisterMessage();
  void RemoveMessage();
  void InitCurrentGuideState();
  void FinishCurrentGuideState();
  void SaveBlockState();
  void ShowGuideView();
  void SaveFinished();

  ::GuideBlock guideBlock_;
  GuideTrigger enterTrigger_;
  bool isBreakPointReturn_;
  int currentStepIndex_ = -1;
  bool hasCurrentStep_ = false;
  GuideConfig guideConfig_;
  // Keyed by step name; `stateOrder_` keeps the order the names were first added.
  std::map<std::string, StepState> stepsState_;
  std::vector<std::string> stateOrder_;
  std::vector<std::pair<GuideTrigger, int>> listenerIds_;
};

class GuideManager : public Utils::Singleton<GuideManager> {
 public:
  // The install version below which no tutorial runs.
  static constexpr const char* GUIDE_MIN_VERSION = "1.1.0";

  void InitGuideManager();
  // The enter check for one block's enter trigger.
  void ReceiveTrigger(GuideTrigger trigger);
  bool IsGuiding();
  bool IsBlockGuiding(GuideBlock block);
  BaseGuideBlock* CurrentBlock() const { return currentBlock_.get(); }
  bool IsShowGuide() const { return isShowGuide_; }
  const std::vector<std::shared_ptr<BaseGuideBlock>>& GuideBlocks() const { return guideBlocks_; }
  // Blocks whose finished flag is saved (the report's guides_finished).
  static int FinishedBlockCount();

  // Tests stand a block in as the current one without entering it.
  void SetCurrentBlock(std::shared_ptr<BaseGuideBlock> block) { currentBlock_ = std::move(block); }

 protected:
  GuideManager() = default;

 private:
  void InitGuideBlocks();
  void InitBlocksEnterTriggerListener();

  // What the enter check read of the store, kept while the store's revision stays (a standby
  // position sends its trigger every frame): the install version's verdict, the finished marks.
  void ReadStoreAgainIfChanged();
  bool IsFinished(const BaseGuideBlock& block);

  bool isShowGuide_ = true;
  std::uint64_t storeSeenAt_ = 0;
  bool installAllowsGuides_ = false;
  std::map<::GuideBlock, bool> finished_;
  std::vector<std::shared_ptr<BaseGuideBlock>> guideBlocks_;
  std::shared_ptr<BaseGuideBlock> currentBlock_;
};

namespace GuideUtils {
// A new block of the block's class with its enter trigger; null for a value outside the table.
std::shared_ptr<BaseGuideBlock> GetGuideBlockByType(GuideBlock block);
// The enter trigger of each block.
GuideTrigger EnterTriggerOf(GuideBlock block);
}  // namespace GuideUtils
