#pragma once
// guides/GuideView.h — window 12, the visible side of a running guide block, and the base of its
// step presenters.
//
// GuideView takes the block as its payload, shows the block's current step through the first
// presenter of the step's kind, plays the old step's end before the next one (message 34) and
// closes after the last one (message 35). Every presenter is a GuideExpression and lives its step
// in one fixed order: full mask, the step's hook, the start delay, the step's animation; at the
// end full mask, the end animation, the end delay, the hook again, then control goes back to the
// window (on the next frame, so the presenter never switches itself off from inside its own
// routine). Step hooks (ILogic) are named children of the window: AddMoney gives 8 coins,
// SetGuideSortOrderMax lifts the guide above every shown pop-up for its step.
// Not here: the presenters of each kind (GuidePresenters.h), the spotlight (CustomNav.h).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "guides/GuideManager.h"
#include "shell/UIWindowBase.h"

class CustomNav;

class ILogic : public engine::Component {
 public:
  virtual void BeforeStepStart() = 0;
  virtual void AfterStepEnd() = 0;
};

class AddMoney final : public ILogic {
 public:
  void BeforeStepStart() override;
  void AfterStepEnd() override {}
};

class SetGuideSortOrderMax final : public ILogic {
 public:
  engine::Handle<engine::Panel> _GuideView;
  int sortOrder = 0;
  int depth = 0;
  int oldDepth = 0;
  int oldSortOrder = 0;

  void BeforeStepStart() override;
  void AfterStepEnd() override;
  void GetPopMaxSortOrder();
};

class GuideLogicManager final : public engine::Component {
 public:
  // Hook name (the name of the object that carries it) -> hook; built when first asked.
  const std::map<std::string, engine::Handle<ILogic>>& GuideLogics();
  ILogic* Find(const std::string& name);

 protected:
  void Awake() override { GuideLogics(); }

 private:
  std::map<std::string, engine::Handle<ILogic>> guideLogics_;
  bool built_ = false;
};

class GuideExpression : public engine::Component {
 public:
  GuideSetpType SetpType = GuideSetpType::BaseIntro;
  engine::Handle<CustomNav> _GuideMask;
  engine::Handle<GuideLogicManager> _GuideLogics;

  const StepName& Step() const { return m_step; }
  void SetStep(const StepName& step) { m_step = step; }

  virtual void UpdateStep() = 0;
  void StartGuide();
  // `onFinished` runs on the frame after the end routine ended.
  void EndGuide(std::function<void()> onFinished);

 protected:
  virtual engine::Routine BeforeStepStart();
  virtual engine::Routine StepAnim() = 0;
  virtual engine::Routine StepEndAnim();
  virtual void AfterStepEnd();

  // The step's hook, when the step names one the window has.
  ILogic* Logic();
  // Ends a step whose target cannot be found: the block moves on instead of leaving the player
  // behind a full mask, and keeps what the step does to play (BaseGuideBlock::SkipCurrentStep).
  void SkipStep(const std::string& why);

  StepName m_step;

 private:
  engine::Routine RunStart();
  engine::Routine RunEnd(std::function<void()> onFinished);

  engine::RoutineHandle startRoutine_;
};

class GuideView final : public WindowBase {
 public:
  const std::vector<engine::Handle<GuideExpression>>& Expressions() const { return expressions; }
  GuideExpression* CurrentExpression() const { return currentExpression.Get(); }
  BaseGuideBlock* Block() const { return guideBlock.get(); }

  void ShowNextGuide();
  void CloseGuideView();
  void CloseAllExpression();

 protected:
  void OnCreatWindow() override {}
  void OnDestroyWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void NotifyCurrentExpressionClose(std::function<void()> onFinished);

  std::vector<engine::Handle<GuideExpression>> expressions;
  engine::Handle<GuideExpression> currentExpression;
  std::shared_ptr<BaseGuideBlock> guideBlock;
};
