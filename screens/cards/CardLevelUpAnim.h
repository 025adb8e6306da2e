#pragma once
// screens/cards/CardLevelUpAnim.h — the card animations: the level-up of one card in the
// attribute level-up window, and the flip of a two-sided card in the box window.
//
// CardLevelUpViewAnimCtr plays a keyframe clip of its layout on `_anim`; the clip's events
// ("StartNumberAnim", "SetCardLevelAndColor", "StartValueAnim") reach it through the
// CardLevelUpAnimEvents relay on the animated object. The countdown of the consumed cards runs
// once per fixed step; StartValueAnim ends the level-up and calls the finished handlers. A tap
// (Accelerate) speeds everything up; nothing sets the speed back.
// CardAnimCtr::SetCardDepth exchanges the drawing depths of the two faces.

#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"

class CardItemStarsMgr;

class CardLevelUpViewAnimCtr : public engine::Component {
 public:
  using OnAnimFinishedHandler = std::function<void()>;
  std::vector<OnAnimFinishedHandler> onAnimFinishedEvent;

  engine::Handle<engine::Animation> _anim;
  engine::Handle<engine::Label> _levelLabel;
  engine::Handle<engine::Label> _consumeLabel;
  engine::Handle<engine::Sprite> _consumeSliderSprite;
  engine::Handle<engine::Sprite> _arrowSprite;
  engine::Handle<engine::GameObject> _cardPanel;
  engine::Handle<engine::GameObject> _BGEffect;
  engine::Handle<engine::GameObject> _BGEffectStart;
  engine::Handle<engine::TweenScale> _CardScaleAnim;
  engine::Handle<CardItemStarsMgr> _StarMgr;
  engine::Handle<engine::GameObject> _TargetInfoAnim;
  engine::Handle<engine::GameObject> _cardWhiteMask;

  static constexpr float kSliderWidth = 216.0f;

  void InitAnimCtr(int startLevel, int targetLevel, int consumeNumber,
                   const std::string& cardSpriteName, int cardID);
  void Accelerate();
  void ResetWhiteMaskActive(bool active);
  void ResetAnimToBegin();

  // Called by the keyframe clip.
  void StartNumberAnim();
  void SetCardLevelAndColor();
  void StartValueAnim();

  float ChangeNum() const { return changeNum; }

 private:
  engine::Routine NumberAnim();

  int m_startLevel = 0;
  int m_targetLevel = 0;
  int m_consumeNumber = 0;
  int m_cardID = 0;
  std::string m_cardSpriteName;
  bool m_isAnimShowed = false;
  float valueAnimTime = 1.0f;
  float numberAnimTime = 1.1f;
  float changeNum = 0.0f;
};

// Put on the object of the level-up clip: hands the clip's events to the controller.
class CardLevelUpAnimEvents : public engine::Component, public engine::AnimationEventReceiver {
 public:
  engine::Handle<CardLevelUpViewAnimCtr> controller;
  void OnAnimationEvent(const engine::AnimationEvent& event) override;
};

class CardAnimCtr : public engine::Component {
 public:
  engine::Handle<engine::Sprite> _CardForward;
  engine::Handle<engine::Sprite> _CardBack;
  engine::Handle<engine::Label> _NumLabel;
  engine::Handle<engine::Sprite> _CardSprite;

  void SetCardDepth();
};
