#pragma once
// screens/box/OpenBoxParts.h — the pieces of the box-opening window: the animated box
// (OpenBoxAnim), one small card of the final layout (OpenBoxBottomCard) and the count-up panel of
// the big reveal card (InfoAnimCtr).
//
// None of them changes the player's data: the window credits each reward through the
// pending-reward journal as it lays out its small card.

#include <string>

#include "data/managers/BoxRewardModel.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

// The box on the stage. The box clip's frame event "OpenBox" opens it; "SetEffectClose" hides the
// opening effect again.
class OpenBoxAnim : public engine::Component, public engine::AnimationEventReceiver {
 public:
  static constexpr const char* BOX_CLOSE = "Box/{0}/box_close";
  static constexpr const char* BOX_OPENING = "Box/{0}/box_open";
  static constexpr const char* BOX_TOP = "Box/{0}/top";
  static constexpr const char* BOX_BODY = "Box/{0}/bottom";

  engine::Handle<engine::Sprite> _BoxSprite;
  engine::Handle<engine::GameObject> _OpenedEffect;
  engine::Handle<engine::Sprite> _BoxEffectTop;
  engine::Handle<engine::Sprite> _BoxEffectBody;
  engine::Handle<engine::GameObject> _OpenedObj;

  // "Box/{0}/..." with {0} = the box number.
  static std::string BoxSpriteName(const char* pattern, int boxId);

  void OpenBox();
  void SetEffectClose();
  void OnAnimationEvent(const engine::AnimationEvent& event) override;
  int BoxId() const { return boxId; }

 private:
  engine::Routine OpenBoxAnima();
  int boxId = 0;
};

// One reward of the final layout as a small card.
class OpenBoxBottomCard : public ItemBase {
 public:
  static constexpr const char* CARD_SPRITE_FOLD_NAME = "Big/";
  static constexpr const char* ATTRIBUTE_CARD_SPRITE_FOLD_NAME = "AttributeCard/";

  engine::Handle<engine::Label> _RewardNumLabel;
  engine::Handle<engine::Label> _RewardName;
  engine::Handle<engine::Sprite> _Card;
  engine::Handle<engine::GameObject> _NewObj;

  // Shows the reward; the new tag is read from the owned cards, so call it before crediting.
  void InitData(const BoxRewardModel& reward);
  void OnItemStart() override {}
};

// The count-up of the reveal card: from what the player owns to what they will own.
class InfoAnimCtr : public engine::Component {
 public:
  static constexpr int MAX_NUM = 999999;
  static constexpr int ADD_TIMES = 10;
  static constexpr float STEP_SECONDS = 0.04f;

  engine::Handle<engine::TweenScale> _AddCurrencyScale;
  engine::Handle<engine::Label> _CurrencyLabel;
  engine::Handle<engine::Label> _CardNumLabel;
  engine::Handle<engine::GameObject> _ArrowAnim;
  float time = 0.1f;

  void ResetAnim(int current, int target, bool isCard, int need);

  int CurrentValue() const { return mCurrentValue; }
  int TargetValue() const { return mTargetValue; }

 private:
  void WriteText();
  engine::Routine CountUp();

  int mCurrentValue = 0;
  int mTargetValue = 0;
  bool isCard_ = false;
  int need_ = 0;
};
