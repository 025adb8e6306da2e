#pragma once
// screens/main/QuickBuyContent.h — the buy button: the tower price, the builder level, the grey
// cover while the coins do not reach the price, and the builder level-up clip.
//
// The price is TurretDataManager::QuickBuyPrice (the chapter's tower price less the buying-cost
// card, in single precision), the same number the purchase charges. Tapping asks the battle to
// buy (position 1 during the first-game tutorial, else any free one). The builder level-up clip
// ends with the animation event "UpdateBuildLevel".

#include "engine/handle.h"
#include "engine/ui/animation.h"
#include "engine/ui/collider.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class QuickBuyContent : public ItemBase, public engine::AnimationEventReceiver {
 public:
  engine::Handle<engine::GameObject> _BuyBtn;
  engine::Handle<engine::GameObject> _BuyBtnMask;
  engine::Handle<engine::Label> _CostCoinsLabel;
  engine::Handle<engine::Animation> _TowerLevelUpAnim;
  engine::Handle<engine::SpriteAnimation> _SmokeAnim;
  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::GameObject> _Tip;
  engine::Handle<engine::Label> _TipNumber;

  void OnItemStart() override;
  void OnItemEnable() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;
  void OnAnimationEvent(const engine::AnimationEvent& event) override;

  void OnClickBuyBtn();
  void UpdateBuildLevel();
  void ResetAnimBegin();
  void UpdateCostCoinsLabel();
  void UpdateBtn();

  // The price of the next tower (0 without the tower manager).
  static int Price();
  // The buying-cost card's fraction as the badge writes it: "-5%".
  static std::string DiscountText(float bonus);

 private:
  void WriteBuilderLevel();

  engine::Handle<engine::Sprite> _BuyBtnSpr;
  engine::Handle<engine::Collider> _BuyBtnCollider;
  bool started_ = false;
};
