/*
 * Runs the tutorial as blocks of configured steps whose progress is saved after each change. A
 * block loads its configuration, reconciles it with the saved step states and then listens for its
 * step triggers, while the manager listens for the triggers that enter a block. An enter trigger
 * passes the manager's checks, makes the block current and opens the guide window with it. From
 * there ShowNextGuide moves from step to step until FinishedBlock saves the finished flag and
 * removes the step listeners. The finished flag in GuideDataHandler is what both sides consult
 * before doing anything.
 */
#include "guides/GuideManager.h"

#include <nlohmann/json.hpp>

#include <set>

#include "data/store/CommonDataHanadler.h"
#include "data/store/CustomPlayerPrefes.h"
#include "data/store/SceneDataHandler.h"
#include "engine/enum_names.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "guides/GuideBlocks.h"
#include "guides/GuideEventListener.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/SmallUtils.h"

namespace {

constexpr engine::EnumName<GuideSetpType> kSetpTypes[] = {
    {GuideSetpType::BaseIntro, "BaseIntro"},
    {GuideSetpType::BaseClick, "BaseClick"},
    {GuideSetpType::BaseDrag, "BaseDrag"},
    {GuideSetpType::DragTowerIntro, "DragTowerIntro"},
};

// Saved texts and configurations are small; anything beyond this is not ours.
constexpr std::size_t kMaxJsonText = 256 * 1024;

// Parses without exceptions: the last argument makes a syntax error come back as a discarded
// value. An oversized text gives the same result, so callers need only one test for both.
nlohmann::ordered_json ParseBounded(std::string_view text) {
  if (text.size() > kMaxJsonText)
    return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
  return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

// A member of a step as text / number; a member of another type fails the whole step.
bool ReadText(const nlohmann::ordered_json& step, const char* name, std::string& out) {
  auto it = step.find(name);
  // A missing or null member counts as success and leaves `out` at its default, so a required
  // member needs its own check, as stepName has.
  if (it == step.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}
bool ReadFloat(const nlohmann::ordered_json& step, const char* name, float& out) {
  auto it = step.find(name);
  if (it == step.end() || it->is_null()) return true;
  if (!it->is_number()) return false;
  out = it->get<float>();
  return true;
}

constexpr const char* kStepFlags[] = {"IsEnter", "IsShowing", "IsExit"};

// Whether every saved step's flags that are present are true or false; anything else is a text
// this game did not write.
bool AllFlagsAreBools(const nlohmann::ordered_json& states) {
  for (const auto& [name, value] : states.items()) {
    (void)name;
    // A step whose value is not an object passes here; InitStepStates then reads it as a state
    // with all three flags false.
    if (!value.is_object()) continue;
    for (const char* flag : kStepFlags) {
      auto it = value.find(flag);
      if (it != value.end() && !it->is_boolean()) return false;
    }
  }
  return true;
}

bool Flag(const nlohmann::ordered_json& state, const char* name) {
  auto it = state.find(name);
  return it != state.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::string ToString(GuideSetpType type) {
  return engine::NameOf(kSetpTypes, type);
}
template <>
std::optional<GuideSetpType> Parse<GuideSetpType>(std::string_view text) {
  return engine::ValueOf(kSetpTypes, text);
}

// ==== GuideConfig ==============================================================================

std::optional<GuideConfig> GuideConfig::FromJson(std::string_view text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<GuideConfig> {
    if (error != nullptr) *error = std::move(why);
    return std::nullopt;
  };
  const nlohmann::ordered_json root = ParseBounded(text);
  if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
  auto steps = root.find("steps");
  if (steps == root.end() || !steps->is_array() || steps->empty()) {
    return fail("no \"steps\" list");
  }
  GuideConfig config;
  std::set<std::string> names;
  for (const auto& s : *steps) {
    // The number of steps accepted so far is the zero-based index of this one, so the second entry
    // is reported as "step 1".
    const std::string at = "step " + std::to_string(config.steps.size());
    if (!s.is_object()) return fail(at + " is not an object");
    StepName step;
    if (!ReadText(s, "stepName", step.stepName) || step.stepName.empty()) {
      return fail(at + ": no stepName");
    }
    // Saved progress is keyed by step name, so two steps with one name would share a single state.
    if (!names.insert(step.stepName).second) return fail(at + ": stepName repeated");
    auto type = s.find("setpType");
    std::optional<GuideSetpType> kind;
    // The kind may be given by name or by number: "BaseDrag" and 2 mean the same, while 4 or a
    // missing member leaves `kind` empty and fails the step. The upper bound 3 has to follow the
    // last enum value.
    if (type != s.end() && type->is_string()) kind = Parse<GuideSetpType>(type->get<std::string>());
    if (type != s.end() && type->is_number_integer()) {
      const int v = type->get<int>();
      if (v >= 0 && v <= 3) kind = static_cast<GuideSetpType>(v);
    }
    if (!kind) return fail(at + ": unknown setpType");
    step.setpType = *kind;
    if (!ReadText(s, "introContent", step.introContent) ||
        !ReadText(s, "clickObjName", step.clickObjName) ||
        !ReadText(s, "dragStartObjName", step.dragStartObjName) ||
        !ReadText(s, "dragEndObjName", step.dragEndObjName) ||
        !ReadText(s, "guideLogicName", step.guideLogicName) ||
        !ReadFloat(s, "delayStartTime", step.delayStartTime) ||
        !ReadFloat(s, "delayEndTime", step.delayEndTime) ||
        !ReadFloat(s, "maskRadius", step.maskRadius)) {
      return fail(at + ": a member of the wrong type");
    }
    if (step.delayStartTime < 0.0f || step.delayEndTime < 0.0f || step.maskRadius < 0.0f) {
      return fail(at + ": a negative delay or radius");
    }
    config.steps.push_back(std::move(step));
  }
  return config;
}

// ==== BaseGuideBlock ===========================================================================

BaseGuideBlock::BaseGuideBlock(::GuideBlock block, GuideTrigger enter, bool isReturn)
    : guideBlock_(block), enterTrigger_(enter), isBreakPointReturn_(isReturn) {}

const StepName* BaseGuideBlock::CurrentStep() const {
  if (!hasCurrentStep_ || currentStepIndex_ < 0 ||
      currentStepIndex_ >= static_cast<int>(guideConfig_.steps.size())) {
    return nullptr;
  }
  return &guideConfig_.steps[static_cast<std::size_t>(currentStepIndex_)];
}

bool BaseGuideBlock::IsFinishBlock() const {
  return GuideDataHandler::Instance().IsBlockFinished(guideBlock_);
}

void BaseGuideBlock::SaveFinished() {
  GuideDataHandler::Instance().SaveBlockFinished(guideBlock_, true);
}

// Runs from Make once a shared_ptr owns the block, because RegisterMessage needs weak_from_this()
// and calls virtual functions of the derived class. The order matters: the states are checked
// against the configured step names, and listeners are added only if the block is still unfinished
// after that.
void BaseGuideBlock::InitBlock() {
  if (IsFinishBlock()) return;
  if (!ReadGuideConfig()) {
    SaveFinished();
    return;
  }
  InitStepStates();
  CheckBlockStates();
  RegisterMessage();
}

bool BaseGuideBlock::ReadGuideConfig() {
  const std::string path = std::string(GUIDE_CONFIG_PATH) + ToString(guideBlock_);
  const std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) {
    Utils::Debugger::LogError("Guide block " + ToString(guideBlock_) + ": no configuration at " +
                              path + "; the block is left finished");
    return false;
  }
  std::string why;
  std::optional<GuideConfig> config = GuideConfig::FromJson(*text, &why);
  if (!config) {
    Utils::Debugger::LogError("Guide block " + ToString(guideBlock_) + ": configuration " + path +
                              " is malformed (" + why + "); the block is left finished");
    return false;
  }
  guideConfig_ = std::move(*config);
  return true;
}

void BaseGuideBlock::InitStepStates() {
  const std::string saved = GuideDataHandler::Instance().GetBlockStepsState(guideBlock_);
  // No saved text means a first run, and ResetBlock writes the fresh states at once.
  if (saved.empty()) {
    ResetBlock();
    return;
  }
  const nlohmann::ordered_json root = ParseBounded(saved);
  if (root.is_discarded() || !root.is_object() || !AllFlagsAreBools(root)) {
    engine::Log::Warning("Guide block " + ToString(guideBlock_) +
                         ": saved step states unreadable; its progress starts over");
    ResetBlock();
    return;
  }
  stepsState_.clear();
  stateOrder_.clear();
  for (const auto& [name, value] : root.items()) {
    StepState state;
    if (value.is_object()) {
      state.IsEnter = Flag(value, "IsEnter");
      state.IsShowing = Flag(value, "IsShowing");
      state.IsExit = Flag(value, "IsExit");
    }
    stateOrder_.push_back(name);
    stepsState_[name] = state;
  }
}

// Decides whether saved progress still fits the configuration. With configured steps A, B, C and
// saved states for A and B only, the missing C finishes the block if a saved step was entered;
// otherwise the states are rebuilt with all three names. A block that does not resume is finished
// as soon as a saved step was entered.
void BaseGuideBlock::CheckBlockStates() {
  CheckBlockFinishedByVersion();
  // The version check just above is a virtual hook and may have finished the block.
  if (IsFinishBlock()) return;
  bool entered = false;
  for (const auto& [name, state] : stepsState_) entered = entered || state.IsEnter;
  if (entered && !isBreakPointReturn_) {
    SaveFinished();
    return;
  }
  for (const StepName& step : guideConfig_.steps) {
    if (stepsState_.count(step.stepName) != 0) continue;
    if (entered) {
      SaveFinished();
      return;
    }
    // After the reset every configured name has a state, so the remaining passes of the loop find
    // nothing to do.
    ResetBlock();
  }
}

void BaseGuideBlock::ResetBlock() {
  stepsState_.clear();
  stateOrder_.clear();
  for (const StepName& step : guideConfig_.steps) {
    stateOrder_.push_back(step.stepName);
    stepsState_[step.stepName] = StepState{};
  }
  SaveBlockState();
}

std::string BaseGuideBlock::StepsStateJson() const {
  nlohmann::ordered_json root = nlohmann::ordered_json::object();
  for (const std::string& name : stateOrder_) {
    // at() throws for an unknown name, so each name in stateOrder_ must have an entry in
    // stepsState_. The two are filled and cleared together.
    const StepState& s = stepsState_.at(name);
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    state["IsEnter"] = s.IsEnter;
    state["IsShowing"] = s.IsShowing;
    state["IsExit"] = s.IsExit;
    root[name] = std::move(state);
  }
  return root.dump();
}

void BaseGuideBlock::SaveBlockState() {
  GuideDataHandler::Instance().SaveBlockStepsState(guideBlock_, StepsStateJson());
}

void BaseGuideBlock::RegisterMessage() {
  if (IsFinishBlock()) return;
  // The loop below reads triggerList_, so AddTriggers has to fill that member; its return value is
  // not used here.
  AddTriggers();
  std::weak_ptr<BaseGuideBlock> weak = weak_from_this();
  for (GuideTrigger t : triggerList_) {
    const int id = GuideEventListener::Instance().AddListener(t, [weak](GuideTrigger fired) {
      if (auto self = weak.lock()) self->ReceiveTrigger(fired);
    });
    listenerIds_.emplace_back(t, id);
  }
}

void BaseGuideBlock::RemoveMessage() {
  for (const auto& [t, id] : listenerIds_) GuideEventListener::Instance().RemoveListener(t, id);
  listenerIds_.clear();
}

// Picks the step to start from. A block that resumes takes the first step not yet exited: with A
// exited and B entered but not exited, the index becomes 1 and B is shown again. Other blocks
// start at step 0, and only if that step was never entered. StartEnterBlock has already run when
// one of the later returns is taken.
void BaseGuideBlock::EnterBlock() {
  if (IsFinishBlock() || !IsTriggerEnterBlock()) return;
  StartEnterBlock();
  const auto& steps = guideConfig_.steps;
  if (!isBreakPointReturn_) {
    if (steps.empty() || stepsState_[steps.front().stepName].IsEnter) return;
    currentStepIndex_ = 0;
  } else {
    currentStepIndex_ = -1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
      if (!stepsState_[steps[i].stepName].IsExit) {
        currentStepIndex_ = static_cast<int>(i);
        break;
      }
    }
    if (currentStepIndex_ < 0) return;
  }
  hasCurrentStep_ = true;
  engine::Log::Info("Guide block " + ToString(guideBlock_) + " enters at step " +
                    steps[static_cast<std::size_t>(currentStepIndex_)].stepName);
  InitCurrentGuideState();
  ShowGuideView();
}

void BaseGuideBlock::InitCurrentGuideState() {
  const StepName* step = CurrentStep();
  if (step == nullptr) return;
  // Replaces all three flags, so a resumed step is saved as entered and showing once more.
  stepsState_[step->stepName] = StepState{true, true, false};
  SaveBlockState();
}

void BaseGuideBlock::FinishCurrentGuideState() {
  const StepName* step = CurrentStep();
  if (step == nullptr) return;
  stepsState_[step->stepName] = StepState{true, true, true};
  SaveBlockState();
}

void BaseGuideBlock::ShowGuideView() {
  if (GameUIUtils::IsShowWindow(WindowID::GuideView)) return;
  GameUIUtils::ShowWindow(WindowID::GuideView, shared_from_this(), false);
}

// Saves the old step as exited and the new one as entered before sending the message, so receivers
// find the new step current. With three steps, leaving index 2 makes the index 3 and the block
// finishes instead.
void BaseGuideBlock::ShowNextGuide() {
  FinishCurrentGuideState();
  ++currentStepIndex_;
  if (currentStepIndex_ >= static_cast<int>(guideConfig_.steps.size())) {
    FinishedBlock();
    return;
  }
  InitCurrentGuideState();
  Message::MessageManager::Instance().SendMessage(Message::MessageName::ShowNextGuide);
}

void BaseGuideBlock::FinishedBlock() {
  // Marks the current step as exited when the block is finished in the middle. Coming from
  // ShowNextGuide the index is already past the end, CurrentStep() is null and this does nothing.
  // It has to run before hasCurrentStep_ is cleared, which would also make CurrentStep() null.
  FinishCurrentGuideState();
  hasCurrentStep_ = false;
  // Saved before the message and OnFinishedBlock, so code reacting to either already reads the
  // block as finished.
  SaveFinished();
  engine::Log::Info("Guide block " + ToString(guideBlock_) + " finished");
  Message::MessageManager::Instance().SendMessage(Message::MessageName::FinishGuideBlock);
  OnFinishedBlock();
  RemoveMessage();
}

bool BaseGuideBlock::IsCurrentStep(std::string_view stepName) const {
  GuideManager& manager = GuideManager::Instance();
  if (!manager.IsGuiding() || manager.CurrentBlock() != this) return false;
  const StepName* step = CurrentStep();
  return step != nullptr && step->stepName == stepName;
}

// ==== GuideManager =============================================================================

void GuideManager::InitGuideManager() {
  InitGuideBlocks();
  InitBlocksEnterTriggerListener();
}

void GuideManager::InitGuideBlocks() {
  guideBlocks_.clear();
  // Walks the enum by value from 0 to UnlockAttackPos, so a block placed after that value would
  // not be built.
  for (int i = 0; i <= static_cast<int>(GuideBlock::UnlockAttackPos); ++i) {
    const auto block = static_cast<GuideBlock>(i);
    if (GuideDataHandler::Instance().IsBlockFinished(block)) continue;
    if (auto made = GuideUtils::GetGuideBlockByType(block)) guideBlocks_.push_back(std::move(made));
  }
}

void GuideManager::InitBlocksEnterTriggerListener() {
  for (const auto& block : guideBlocks_) {
    // The handler captures nothing and looks the manager up on each call, so it holds no block.
    GuideEventListener::Instance().AddListener(
        block->EnterTrigger(), [](GuideTrigger t) { GuideManager::Instance().ReceiveTrigger(t); });
  }
}

// Drops what was cached from the store once its revision moves. The install version is judged
// again here, while finished marks are only cleared and then read one by one in IsFinished.
void GuideManager::ReadStoreAgainIfChanged() {
  const std::uint64_t now = CustomPlayerPrefes::Revision();
  if (storeSeenAt_ == now) return;
  const int install = VersionUtils::SpiltVersion(CommonDataHanadler::Instance().InstallVersion());
  installAllowsGuides_ = install >= VersionUtils::SpiltVersion(GUIDE_MIN_VERSION);
  finished_.clear();
  storeSeenAt_ = now;
}

bool GuideManager::IsFinished(const BaseGuideBlock& block) {
  auto it = finished_.find(block.GuideBlock());
  if (it == finished_.end())
    it = finished_.emplace(block.GuideBlock(), block.IsFinishBlock()).first;
  return it->second;
}

// Only the first block with this trigger is considered: the loop returns after it even when it is
// finished or declines to enter, so an enter trigger should belong to one block.
void GuideManager::ReceiveTrigger(GuideTrigger trigger) {
  ReadStoreAgainIfChanged();
  if (!installAllowsGuides_) return;
  if (!isShowGuide_ || IsGuiding()) return;
  for (const auto& block : guideBlocks_) {
    if (block->EnterTrigger() != trigger) continue;
    // A finished block stays finished while the store is as it was.
    if (!IsFinished(*block) && block->IsEnterBlock()) {
      // Set before EnterBlock, which opens the guide window: IsGuiding closes that window if it
      // finds no current block.
      currentBlock_ = block;
      block->EnterBlock();
    }
    return;
  }
}

// Not a plain query, since it may close the window. FinishedBlock leaves currentBlock_ set, so an
// open guide window is what tells a running tutorial from an ended one.
bool GuideManager::IsGuiding() {
  if (!GameUIUtils::IsShowWindow(WindowID::GuideView)) return false;
  if (currentBlock_ != nullptr) return true;
  // A guide window without a block to present is left over: close it.
  GameUIUtils::CloseWindow(WindowID::GuideView);
  return false;
}

bool GuideManager::IsBlockGuiding(GuideBlock block) {
  // A true result from IsGuiding() means currentBlock_ is not null, so the order of the two tests
  // matters.
  return IsGuiding() && currentBlock_->GuideBlock() == block;
}

int GuideManager::FinishedBlockCount() {
  int count = 0;
  // Counts over the table of block names rather than guideBlocks_, because InitGuideBlocks leaves
  // out blocks that were already finished.
  for (const auto& [block, name] : kGuideBlockNames) {
    (void)name;
    if (GuideDataHandler::Instance().IsBlockFinished(block)) ++count;
  }
  return count;
}
