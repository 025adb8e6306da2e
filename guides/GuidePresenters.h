#pragma once
// guides/GuidePresenters.h — the step presenters of the guide window.
//
// BaseIntro (kind 0): a dialog with the step's text pops in over a dimmed mask; a tap on the mask
// after the pop-in fires OnClickGuideIntro. DragTowerIntro (kind 3) is the same dialog beside a
// small looping scene (DragTowerIntroAnim turns a tower to an enemy and fires when it is near,
// DragTowerIntroShot flies the bullet). BaseClick (kind 1) opens the spotlight on one object
// tagged "GudiePos" and taps a hand on it; BaseDrag (kind 2) opens it over two such objects and
// drags the hand from the first to the second. The player's real tap or drag goes through the
// holes to the game below, which fires the trigger the block waits for.
// A target is only pointed at when the player's own tap reaches it: the input router's hit test
// at its screen point, through the spotlight's hole, lands on it or on an object below it. Among
// several tagged objects of one name the first one a tap reaches is used. A click or drag step
// whose target was never found, or that no tap reaches within `kReachSeconds` (covered by another
// window, off screen, without a collider), is skipped with a logged warning, so no player is left
// behind the mask.
// Not here: the step's life order (GuideExpression), the spotlight itself (CustomNav).

#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "guides/GuideView.h"

class BaseIntro : public GuideExpression {
 public:
  engine::Handle<engine::GameObject> _Mask;
  engine::Handle<engine::GameObject> _BuilderMask;
  engine::Handle<engine::GameObject> _Dialog;
  engine::Handle<engine::Label> _IntroContent;

  void UpdateStep() override;
  void OnClick_Mask();
  void ResetAnim();
  // The mask that takes the tap now (the builder mask in BuilderLevelUpIntro).
  engine::GameObject* Mask() const { return mask_.Get(); }
  bool CanTap() const { return tapBound_; }

 protected:
  void Awake() override { mask_ = _Mask; }
  engine::Routine StepAnim() override;
  engine::Routine StepEndAnim() override;
  void AfterStepEnd() override;
  // The text and the mask, without the presenter kind.
  void PrepareIntro(bool exchangeMask);
  void BindTap(bool bound);

 private:
  engine::Handle<engine::GameObject> mask_;
  bool tapBound_ = false;
};

class DragTowerIntro final : public BaseIntro {
 public:
  void UpdateStep() override;
};

class DragTowerIntroAnim final : public engine::Component {
 public:
  engine::Handle<engine::Panel> _panel;
  engine::Handle<engine::GameObject> _Enemy;
  engine::Handle<engine::Animation> _ShotAnimation;
  engine::Handle<engine::Animation> _GuideAnima;
  float time = 0.0f;
  bool isStart = false;

  // The target angle (degrees) for the tower at `towerAngle` facing direction (nx, ny).
  static float TurnAngle(float towerAngle, float nx, float ny);

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Begin();
};

class DragTowerIntroShot final : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Handle<engine::SpriteAnimation> _BulletAnim;
  engine::Handle<engine::GameObject> _EnemyItem;
  bool isShot = false;

  void NowShoot();
  void OnAnimationEvent(const engine::AnimationEvent& event) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void ResetBullet();
};

// What the click and drag presenters share: the hand, the ring and their tweens.
class GuideGesture : public GuideExpression {
 public:
  // How long a step waits for a tap to reach its target (windows still opening or scrolling).
  static constexpr float kReachSeconds = 3.0f;
  engine::Handle<engine::GameObject> _Hand;
  engine::Vec3 _HandOffset{0.0f, -75.0f, 0.0f};
  engine::Handle<engine::GameObject> _Circle;
  engine::Handle<engine::Sprite> circleSprite;
  engine::Vec3 _CircleOffset;
  engine::Handle<engine::GameObject> _TargetCenter;

  void DestroyAnim();
  void ShowCircleAnima();
  void CloseCircleAnima();

 protected:
  // The object's position in `space`'s parent space.
  static engine::Vec3 InParentSpace(const engine::GameObject& space, const engine::GameObject& at);
  void HideGesture();
  void AddCircleTweens();
  // Whether a tap at the target's screen point, through every window and the guide's own mask,
  // reaches the target or an object below it: what the player's tap would do.
  static bool Reachable(const engine::GameObject& target);
  // The same, without the guide window: whether the target could be reached once a hole opens.
  static bool ReachableBelowGuide(const engine::GameObject& target,
                                  const engine::GameObject& guide);
  // Waits (unscaled frames) until Reachable(target) or kReachSeconds pass; false when it never was.
  engine::Routine WaitReachable(engine::Handle<engine::GameObject> target, bool* reached);
  // The active objects tagged "GudiePos" named `name`, in the order found.
  static std::vector<engine::GameObject*> Tagged(const std::string& name);
  // The first of `found` a tap could reach once the guide's hole opens, else the first one.
  engine::GameObject* FirstReachable(const std::vector<engine::GameObject*>& found) const;

  engine::Handle<engine::TweenAlpha> handAlpha;
  engine::Handle<engine::TweenScale> circleScale;
  engine::Handle<engine::TweenAlpha> circleAlpha;
};

class BaseClick final : public GuideGesture {
 public:
  void UpdateStep() override;
  void CreateAnim();
  engine::GameObject* Target() const { return _TargetCenter.Get(); }

 protected:
  engine::Routine BeforeStepStart() override;
  engine::Routine StepAnim() override;
  engine::Routine StepEndAnim() override;
  void AfterStepEnd() override;

 private:
  engine::Routine GuideClickAnima();
  engine::Handle<engine::TweenScale> handScale;
};

class BaseDrag final : public GuideGesture {
 public:
  engine::Handle<engine::GameObject> _From;
  engine::Handle<engine::GameObject> _To;
  engine::Vec3 from;
  engine::Vec3 to;

  void UpdateStep() override;
  void CreateAnim();

 protected:
  engine::Routine BeforeStepStart() override;
  engine::Routine StepAnim() override;
  engine::Routine StepEndAnim() override;
  void AfterStepEnd() override;

 private:
  engine::Routine GuideClickAnima();
  engine::Handle<engine::TweenPosition> handPos;
};
