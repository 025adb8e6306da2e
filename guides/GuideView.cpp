/*
 * Drives the guide window from step to step. GuideView finds the presenter whose kind fits the
 * block's current step, switches it on and starts it; a message later ends that presenter, and its
 * completion callback shows the next step or closes the window. GuideExpression keeps the order
 * within a step: logic hook, delay, animation, then closing animation, delay and clean-up. The
 * logic hooks are small per-step actions, looked up by object name.
 */
#include "guides/GuideView.h"

#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "guides/CustomNav.h"
#include "shell/GameUIUtils.h"
#include "shell/GameUtility.h"

// ==== step hooks ===============================================================================

void AddMoney::BeforeStepStart() {
  // Every start of the step adds the 8 coins again; nothing here remembers an earlier gift.
  if (CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager()) {
    coins->AddUserCoins(8);
  }
}

void SetGuideSortOrderMax::GetPopMaxSortOrder() {
  const engine::GameObject* root = engine::Engine::Current().Find("UIRoot/UIPopUpWindowRoot");
  // With no pop-up root, -1 makes both results 0. Otherwise they land one above the highest order
  // found, for example 13 for 12.
  const int highest = root != nullptr ? GameUtility::GetMaxTargetSortOrder(*root, false) : -1;
  sortOrder = highest + 1;
  depth = highest + 1;
}

void SetGuideSortOrderMax::BeforeStepStart() {
  GetPopMaxSortOrder();
  engine::Panel* panel = _GuideView.Get();
  if (panel == nullptr) return;
  // The old values must be saved before the panel is raised, as AfterStepEnd restores them. A
  // second call without AfterStepEnd between would save the raised values.
  oldDepth = panel->depth;
  oldSortOrder = panel->sortingOrder;
  // The guide's own panel counts among the pop-ups: never lower it.
  panel->sortingOrder = std::max(sortOrder, panel->sortingOrder);
  panel->depth = std::max(depth, panel->depth);
}

void SetGuideSortOrderMax::AfterStepEnd() {
  if (engine::Panel* panel = _GuideView.Get()) {
    panel->sortingOrder = oldSortOrder;
    panel->depth = oldDepth;
  }
}

// Builds the map on first use and keeps it, so hooks added afterwards are not found. The key is
// the object's name; emplace keeps the first entry, so this object's own hook wins over a child of
// the same name, and finding it twice does no harm.
const std::map<std::string, engine::Handle<ILogic>>& GuideLogicManager::GuideLogics() {
  if (built_) return guideLogics_;
  built_ = true;
  std::vector<ILogic*> found;
  if (auto* own = GetComponent<ILogic>()) found.push_back(own);
  for (ILogic* logic : Owner().GetComponentsInChildren<ILogic>()) found.push_back(logic);
  for (ILogic* logic : found) guideLogics_.emplace(logic->Owner().Name(), logic);
  return guideLogics_;
}

ILogic* GuideLogicManager::Find(const std::string& name) {
  const auto& logics = GuideLogics();
  auto it = logics.find(name);
  return it == logics.end() ? nullptr : it->second.Get();
}

// ==== GuideExpression ==========================================================================

ILogic* GuideExpression::Logic() {
  if (m_step.guideLogicName.empty()) return nullptr;
  GuideLogicManager* logics = _GuideLogics.Get();
  return logics != nullptr ? logics->Find(m_step.guideLogicName) : nullptr;
}

void GuideExpression::StartGuide() {
  // Closed at once, so the screen stays masked through the hook and the start delay until StepAnim
  // opens it.
  if (CustomNav* nav = _GuideMask.Get()) nav->FullMask();
  startRoutine_ = engine::Component::StartRoutine(RunStart());
}

void GuideExpression::EndGuide(std::function<void()> onFinished) {
  if (CustomNav* nav = _GuideMask.Get()) nav->FullMask();
  engine::Component::StartRoutine(RunEnd(std::move(onFinished)));
}

// The routine is kept in startRoutine_ because StepAnim may loop until it is stopped, as the click
// and drag presenters do.
engine::Routine GuideExpression::RunStart() {
  co_await BeforeStepStart();
  co_await engine::WaitSeconds(m_step.delayStartTime);
  co_await StepAnim();
}

engine::Routine GuideExpression::RunEnd(std::function<void()> onFinished) {
  if (CustomNav* nav = _GuideMask.Get()) nav->FullMask();
  co_await StepEndAnim();
  co_await engine::WaitSeconds(m_step.delayEndTime);
  AfterStepEnd();
  // Stopped only after the clean-up, so the start routine can still be running during StepEndAnim
  // and the end delay.
  StopRoutine(startRoutine_);
  // The window may switch this presenter off: let this routine end first.
  if (onFinished) engine::Engine::Current().Post(std::move(onFinished));
}

engine::Routine GuideExpression::BeforeStepStart() {
  // The frame after the hook lets its changes take effect before a derived presenter goes on.
  if (ILogic* logic = Logic()) logic->BeforeStepStart();
  co_await engine::NextFrame();
}

engine::Routine GuideExpression::StepEndAnim() {
  co_await engine::NextFrame();
}

void GuideExpression::AfterStepEnd() {
  if (ILogic* logic = Logic()) logic->AfterStepEnd();
}

void GuideExpression::SkipStep(const std::string& why) {
  engine::Log::Warning("Guide step " + m_step.stepName + ": " + why + "; the step is skipped");
  // The name check keeps a late routine of an old step from skipping the step that has since
  // become current. This call does not end the calling routine; callers return themselves.
  if (BaseGuideBlock* block = GuideManager::Instance().CurrentBlock();
      block != nullptr && block->CurrentStep() != nullptr &&
      block->CurrentStep()->stepName == m_step.stepName) {
    block->SkipCurrentStep();
  }
}

// ==== GuideView ================================================================================

void GuideView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  guideBlock = std::dynamic_pointer_cast<BaseGuideBlock>(contextData);
  if (guideBlock == nullptr) {
    CloseGuideView();
    return;
  }
  // Collected anew at each opening, so handles from an earlier one do not pile up.
  expressions.clear();
  for (GuideExpression* e : Owner().GetComponentsInChildren<GuideExpression>(true)) {
    expressions.emplace_back(e);
  }
  ShowNextGuide();
}

std::vector<Message::MessageName>& GuideView::AddMessage() {
  notifyList.push_back(Message::MessageName::ShowNextGuide);
  notifyList.push_back(Message::MessageName::FinishGuideBlock);
  return notifyList;
}

void GuideView::HandleMessage(const Message::MessageBody& body) {
  // The callbacks below may run much later, after the end animation, so they hold a handle and
  // also check that the window is not already closing.
  engine::Handle<GuideView> self = this;
  if (body.name == Message::MessageName::ShowNextGuide) {
    NotifyCurrentExpressionClose([self] {
      if (GuideView* view = self.Get(); view != nullptr && !view->IsClosing())
        view->ShowNextGuide();
    });
  } else if (body.name == Message::MessageName::FinishGuideBlock) {
    NotifyCurrentExpressionClose([self] {
      if (GuideView* view = self.Get(); view != nullptr && !view->IsClosing()) {
        view->CloseGuideView();
      }
    });
  }
}

void GuideView::NotifyCurrentExpressionClose(std::function<void()> onFinished) {
  GuideExpression* current = currentExpression.Get();
  // With no active presenter there is nothing to end, and the callback runs before this call
  // returns. Otherwise it comes later, posted by RunEnd, so callers must cope with both.
  if (current == nullptr || !current->IsActiveAndEnabled()) {
    onFinished();
    return;
  }
  current->EndGuide(std::move(onFinished));
}

void GuideView::ShowNextGuide() {
  CloseAllExpression();
  currentExpression = nullptr;
  const StepName* step = guideBlock != nullptr ? guideBlock->CurrentStep() : nullptr;
  if (step != nullptr) {
    for (const auto& handle : expressions) {
      GuideExpression* e = handle.Get();
      // The first presenter of the matching kind is used. The order below matters: the object is
      // active before its routine starts, and SetStep precedes UpdateStep, which reads the step's
      // data.
      if (e == nullptr || e->SetpType != step->setpType) continue;
      currentExpression = e;
      e->Owner().SetActive(true);
      e->SetStep(*step);
      e->UpdateStep();
      e->StartGuide();
      return;
    }
    engine::Log::Warning("Guide window: no presenter for step " + step->stepName);
  }
  // Reached when the block has no current step or no presenter fits, so the window does not stay
  // open empty.
  CloseGuideView();
}

void GuideView::CloseGuideView() {
  // The check makes repeated calls harmless.
  if (GameUIUtils::IsShowWindow(WindowID::GuideView)) GameUIUtils::CloseWindow(WindowID::GuideView);
}

void GuideView::CloseAllExpression() {
  for (const auto& handle : expressions) {
    if (GuideExpression* e = handle.Get()) e->Owner().SetActive(false);
  }
}
