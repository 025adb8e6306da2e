#pragma once
// guides/WeakGuides.h — idle hints: after more than 30 seconds on the battle screen without a
// touch, a pop-up window or a guide block, a hand shows a drag from the strongest tower on a merge
// position to a free battle position.
//
// WeakGuidesContent is the main view's item that times the idleness (every fixed step, also while
// play is paused); WeakGuidesManager asks its hint kinds in priority order; WeakGuideEmptyAttackPos
// is the one kind, shown through the drag presenter WeakGuideFormDrag. Any input, pop-up window
// or guide block hides the hint again. A hint blocks nothing and saves nothing.
// Not here: the tutorial's own steps (GuideManager.h).

#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class EmplacementContent;

class WeakGuideFormDrag final : public engine::Component {
 public:
  engine::Handle<engine::GameObject> _Hand;
  engine::Vec3 _HandOffset{0.0f, -75.0f, 0.0f};
  engine::Handle<engine::GameObject> _Circle;
  engine::Handle<engine::Sprite> circleSprite;
  engine::Vec3 _CircleOffset;
  engine::Vec3 localFrom;
  engine::Vec3 localTo;

  void ShowAnim(const engine::GameObject& from, const engine::GameObject& to);
  void CloseAnim();

 private:
  void ResetAnim();
  void GuideDragAnima();
  void CreateAnim();
  void PlayForward();
  void ResetToBeginning();

  engine::Handle<engine::TweenPosition> handPos;
  engine::Handle<engine::TweenAlpha> handAlpha;
  engine::Handle<engine::TweenScale> circleScale;
  engine::Handle<engine::TweenAlpha> circleAlpha;
};

class WeakGuideFormClick final : public engine::Component {
 public:
  engine::Handle<engine::GameObject> _Hand;
  engine::Vec3 _HandOffset{0.0f, -75.0f, 0.0f};
  engine::Handle<engine::GameObject> _Circle;
  engine::Handle<engine::Sprite> circleSprite;
  engine::Vec3 _CircleOffset;

  void ShowAnim(const engine::GameObject& target);
  void CloseAnim();

 private:
  void ResetAnim();
  void GuideClickAnima();
  void CreateAnim();
  void PlayForward();
  void ResetToBeginning();

  engine::Handle<engine::TweenScale> handScale;
  engine::Handle<engine::TweenAlpha> handAlpha;
  engine::Handle<engine::TweenScale> circleScale;
  engine::Handle<engine::TweenAlpha> circleAlpha;
};

class WeakGuideBase {
 public:
  WeakGuideBase(engine::GameObject* weakDrag, engine::GameObject* weakClick)
      : _WeakDrag(weakDrag), _WeakClick(weakClick) {}
  virtual ~WeakGuideBase() = default;
  virtual bool CheckShowGuide() = 0;
  virtual void CloseGuide() = 0;

 protected:
  engine::Handle<engine::GameObject> _WeakDrag;
  engine::Handle<engine::GameObject> _WeakClick;
};

class WeakGuideEmptyAttackPos final : public WeakGuideBase {
 public:
  WeakGuideEmptyAttackPos(engine::GameObject* weakDrag, engine::GameObject* weakClick);
  bool CheckShowGuide() override;
  void CloseGuide() override;

 private:
  engine::Handle<EmplacementContent> _Content;
  engine::Handle<WeakGuideFormDrag> _Drag;
};

class WeakGuidesManager {
 public:
  WeakGuidesManager(engine::GameObject* weakDrag, engine::GameObject* weakClick);
  void OpenWeakGuide();
  void CloseWeakGuide();
  int CurrentIndex() const { return m_currentIndex; }

 private:
  std::vector<std::unique_ptr<WeakGuideBase>> m_waekGuides;
  int m_currentIndex = -1;
};

class WeakGuidesContent final : public ItemBase {
 public:
  static constexpr float NO_OPERATION_30_SECONDS = 30.0f;

  engine::Handle<engine::GameObject> _WeakDrag;
  engine::Handle<engine::GameObject> _WeakClick;

  bool IsShowWeakGuide() const { return m_isShowWeakGuide; }
  float TotalTime() const { return m_totalTime; }
  const WeakGuidesManager* Manager() const { return m_manager.get(); }

 protected:
  void OnItemStart() override;
  bool RunsWhilePaused() const override { return true; }

 private:
  void CustomFixedUpdate() override;
  void UpdateTotalTime();
  void UpdateOperate();
  void UpdateWeakGuide();
  static bool AnyInput();
  void ResetIdle() {
    idleSteps_ = 0;
    m_totalTime = 0.0f;
  }

  std::unique_ptr<WeakGuidesManager> m_manager;
  bool m_isShowWeakGuide = false;
  float m_totalTime = 0.0f;
  int idleSteps_ = 0;
};
