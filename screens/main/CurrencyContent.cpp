/*
 * Shows two amounts, gems and card currency, through one shared path. Both messages end in Update,
 * which either writes the amount at once or, for a shop purchase, starts a count-up and a pulse.
 * Each Counter holds what Update needs for one currency and points at gemsNumber or brushNumber.
 * After a purchase that stored number keeps the old amount until the pulse ends and the finish
 * method reads the current one.
 */
#include "screens/main/CurrencyContent.h"

#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "engine/engine.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"

using Message::MessageName;

namespace {
// A message without a bool at index 0 counts as a change from outside the shop.
bool ShopFlag(const Message::MessageBody& body) {
  const bool* flag = body.Get<bool>(0);
  return flag != nullptr && *flag;
}
}  // namespace

void CurrencyContent::OnItemStart() {
  // The handles are copied before the first update, which reaches label and tween only through the
  // counters.
  gems_.label = _GemsNumber;
  gems_.scale = _GemScale;
  brush_.label = _BrsuhNumber;
  brush_.scale = _BrushScale;
  ScreenUtils::BindClick(_GemsAdd.Get(), [this] { ClickGemsAdd(); });
  ScreenUtils::BindClick(_BrushAdd.Get(), [this] { ClickBrushAdd(); });
  UpdateGems(false);
  UpdateBrush(false);
}

std::vector<MessageName>& CurrencyContent::AddMessage() {
  notifyList.push_back(MessageName::DiamondChange);
  notifyList.push_back(MessageName::TurretCurrencyChange);
  return notifyList;
}

void CurrencyContent::HandleMessage(const Message::MessageBody& body) {
  if (body.name == MessageName::DiamondChange) UpdateGems(ShopFlag(body));
  if (body.name == MessageName::TurretCurrencyChange) UpdateBrush(ShopFlag(body));
}

void CurrencyContent::UpdateGems(bool isBuyFromShop) {
  Update(gems_, DiamondDataManager::Instance().DiamondCount(), isBuyFromShop,
         &CurrencyContent::FinishGemScale);
}

void CurrencyContent::UpdateBrush(bool isBuyFromShop) {
  const TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  Update(brush_, cards != nullptr ? cards->CurrencyCount() : 0, isBuyFromShop,
         &CurrencyContent::FinishBrushScale);
}

void CurrencyContent::Update(Counter& counter, int amount, bool isBuyFromShop,
                             void (CurrencyContent::*finish)()) {
  // A newer amount wins over a count-up still on its way to an older one.
  StopRoutine(counter.countUp);
  counter.countUp = {};
  if (!isBuyFromShop) {
    *counter.stored = amount;
    if (engine::Label* label = counter.label.Get()) label->SetText(ScreenUtils::CountText(amount));
    return;
  }
  counter.countUp = StartRoutine(AddCurrencyAnim(counter.label, *counter.stored, amount));
  if (engine::TweenScale* tween = counter.scale.Get()) {
    tween->PlayForward();
    // The tween is reused for later purchases, so adding the callback each time would stack copies
    // and run the finish method repeatedly.
    if (!counter.finishAdded) {
      counter.finishAdded = true;
      tween->AddOnFinished([this, finish] { (this->*finish)(); });
    }
  }
}

void CurrencyContent::FinishGemScale() {
  if (engine::TweenScale* tween = _GemScale.Get()) tween->ResetToBeginning();
  // Reads the amount afresh, since it may have changed while the pulse ran.
  gemsNumber = DiamondDataManager::Instance().DiamondCount();
  if (engine::Label* label = _GemsNumber.Get()) label->SetText(ScreenUtils::CountText(gemsNumber));
}

void CurrencyContent::FinishBrushScale() {
  if (engine::TweenScale* tween = _BrushScale.Get()) tween->ResetToBeginning();
  const TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  brushNumber = cards != nullptr ? cards->CurrencyCount() : 0;
  if (engine::Label* label = _BrsuhNumber.Get())
    label->SetText(ScreenUtils::CountText(brushNumber));
}

// A gain of 60 gives a step of 4 and fifteen additions, 0.6 s in all. The step's fraction is
// dropped, so a gain of 40 gives 2.67 and adds 2 each time. Gains up to 15 count by one; a target
// at or below the start is written at once.
engine::Routine CurrencyContent::AddCurrencyAnim(engine::Handle<engine::Label> label, int start,
                                                 int target) {
  float step = 1.0f;
  if (target - start > ADD_TIMES) step = static_cast<float>(target - start) / ADD_TIMES;
  int shown = start;
  while (true) {
    // The last write uses target itself, as the final addition may pass it: a gain of 47 adds 3
    // sixteen times and reaches 48.
    if (shown >= target) {
      if (engine::Label* l = label.Get()) l->SetText(ScreenUtils::CountText(target));
      co_return;
    }
    shown += static_cast<int>(step);
    if (engine::Label* l = label.Get()) l->SetText(ScreenUtils::CountText(shown));
    co_await engine::WaitSeconds(ADD_STEP_SECONDS);
  }
}

void CurrencyContent::ClickGemsAdd() {
  OpenShopAndSend(MessageName::NoEnoughDiamond);
}

void CurrencyContent::ClickBrushAdd() {
  OpenShopAndSend(MessageName::ClickAddBrush);
}

// The click sounds even while the shop is locked, but then nothing opens and no message goes out.
// The request follows ShowWindow so that it does not precede the shop's opening.
void CurrencyContent::OpenShopAndSend(MessageName name) {
  ScreenUtils::PlayButton();
  if (!GameStateManager::Instance().ShopUnlocked()) return;
  if (!GameUIUtils::IsShowWindow(WindowID::ShopView)) GameUIUtils::ShowWindow(WindowID::ShopView);
  Message::MessageManager::Instance().SendMessage(name);
}
