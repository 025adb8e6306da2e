/*
 * Keeps the buy button in step with coins, price and builder level, and passes taps on to the
 * battle. Messages refresh the price label and the button together, because both read Price() and
 * would disagree if only one were updated. The builder level takes a longer way when it rises in
 * the builder window: closing that window plays a clip, the clip's event calls UpdateBuildLevel,
 * and only then is the number written, under a puff of smoke.
 */
#include "screens/main/QuickBuyContent.h"

#include <cstdio>
#include <string>

#include "battle/ScreenEffect.h"
#include "battle/TurretDataManager.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "guides/GuideManager.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/SoundManager.h"

using Message::MessageName;

namespace {
constexpr int kBuyingCostCard = 2005;
}

int QuickBuyContent::Price() {
  const TurretDataManager* turrets = InstanceDataManager::Instance().TurretDataManager();
  return turrets != nullptr ? turrets->QuickBuyPrice() : 0;
}

std::string QuickBuyContent::DiscountText(float bonus) {
  // A general real number of up to seven significant digits, as the invariant culture writes it.
  char buffer[32];
  // A bonus of 0.125 becomes 12.5 and then "-12.5%". The %g format drops trailing zeros, so a
  // whole percentage has no decimal point.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(bonus * 100.0f));
  return std::string("-") + buffer + "%";
}

void QuickBuyContent::OnItemStart() {
  if (engine::GameObject* button = _BuyBtn.Get()) {
    // The collider must be fetched before UpdateBtn runs below, since UpdateBtn switches the tap
    // area through this handle.
    _BuyBtnSpr = button->GetComponent<engine::Sprite>();
    _BuyBtnCollider = button->GetComponent<engine::Collider>();
  }
  started_ = true;
  UpdateCostCoinsLabel();
  UpdateBtn();
  ScreenUtils::BindClick(_BuyBtn.Get(), [this] { OnClickBuyBtn(); });
  WriteBuilderLevel();
}

void QuickBuyContent::OnItemEnable() {
  // An enable that comes before the start is skipped, because OnItemStart writes the level itself.
  if (started_) WriteBuilderLevel();
}

std::vector<MessageName>& QuickBuyContent::AddMessage() {
  notifyList.push_back(MessageName::ChapterLevelChange);
  notifyList.push_back(MessageName::AttributeCardLevelUp);
  notifyList.push_back(MessageName::CurrentCoinsChanged);
  notifyList.push_back(MessageName::CloseBuilderLevelUpView);
  notifyList.push_back(MessageName::TurretBuilderLevelUp);
  return notifyList;
}

void QuickBuyContent::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::ChapterLevelChange:
    case MessageName::AttributeCardLevelUp:
      UpdateCostCoinsLabel();
      UpdateBtn();
      break;
    case MessageName::CurrentCoinsChanged:
      // The price is written with the state it sets: a first buying-cost card (won without a
      // level-up) lowers it before any level or card message comes.
      UpdateCostCoinsLabel();
      UpdateBtn();
      break;
    case MessageName::CloseBuilderLevelUpView:
      // The clip does not write the level directly; its event comes back through OnAnimationEvent.
      if (engine::Animation* clip = _TowerLevelUpAnim.Get()) clip->Play(clip->defaultClip);
      break;
    case MessageName::TurretBuilderLevelUp:
      // A level brought in by the builder window is revealed by the clip its closing plays; one
      // levelled up in the card list shows at once.
      if (!GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView)) WriteBuilderLevel();
      break;
    default:
      break;
  }
}

void QuickBuyContent::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName == "UpdateBuildLevel") UpdateBuildLevel();
}

void QuickBuyContent::OnClickBuyBtn() {
  SoundManager::Instance().PlayAudioClip(AudioName::QuickBuy);
  // Position 1 is forced while the first-game guide blocks; -1 leaves the choice to the battle.
  const int position = GuideManager::Instance().IsBlockGuiding(GuideBlock::FirstGame) ? 1 : -1;
  if (TurretDataManager* turrets = InstanceDataManager::Instance().TurretDataManager()) {
    turrets->QuickBuyTurret(position);
  }
  // The guide trigger is sent after the purchase call and does not depend on its outcome.
  ScreenUtils::SendTrigger(GuideTrigger::OnClickBuyTurret);
}

void QuickBuyContent::UpdateBuildLevel() {
  ScreenEffect::ShakeCameraV();
  if (engine::SpriteAnimation* smoke = _SmokeAnim.Get()) {
    smoke->Owner().SetActive(true);
    // The callback holds a handle instead of a bare pointer and checks it, because the smoke may
    // finish after this item is gone.
    engine::Handle<QuickBuyContent> self = this;
    smoke->onFinished = [self] {
      if (QuickBuyContent* content = self.Get()) content->ResetAnimBegin();
    };
    // Rewinding first makes a second level-up replay the smoke from its first frame, even if the
    // earlier run has not ended.
    smoke->ResetToBeginning();
    smoke->Play();
  }
  WriteBuilderLevel();
  ScreenUtils::SendTrigger(GuideTrigger::OnBuilderAnimFinished);
}

void QuickBuyContent::ResetAnimBegin() {
  // Leaves the smoke rewound, paused and inactive, so nothing of it shows until UpdateBuildLevel
  // activates it again.
  if (engine::SpriteAnimation* smoke = _SmokeAnim.Get()) {
    smoke->ResetToBeginning();
    smoke->Pause();
    smoke->Owner().SetActive(false);
  }
}

void QuickBuyContent::WriteBuilderLevel() {
  const TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  if (engine::Label* label = _LevelLabel.Get(); label != nullptr && cards != nullptr) {
    label->SetText(std::to_string(cards->BuilderCardLevel()));
  }
}

void QuickBuyContent::UpdateCostCoinsLabel() {
  if (engine::Label* label = _CostCoinsLabel.Get()) label->SetText(std::to_string(Price()));
}

void QuickBuyContent::UpdateBtn() {
  const CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager();
  // Coins equal to the price are enough: 100 coins buy a tower that costs 100. Without a coins
  // manager the button is covered and its collider is off.
  const bool affordable = coins != nullptr && coins->CurrentUserCoins() >= Price();
  if (engine::Collider* collider = _BuyBtnCollider.Get()) collider->SetEnabled(affordable);
  ScreenUtils::SetShown(_BuyBtnMask, !affordable);
  const float bonus = AttributeCardUtils::GetAttributeNumber(kBuyingCostCard);
  // The badge is hidden at a bonus of 0, where its text would read "-0%".
  ScreenUtils::SetShown(_Tip, bonus != 0.0f);
  if (engine::Label* tip = _TipNumber.Get()) tip->SetText(DiscountText(bonus));
}
