/*
 * Runs the bottom bar: its buttons open windows, and its labels, dots and effects follow the
 * boost, card and shop managers. Update polls the countdowns and dots at a fixed interval, while
 * the coin effect and the shop icon change at start-up and on messages. Both boost labels go
 * through UpdateBoostLabel, which switches between an idle and a running look.
 */
#include "screens/main/BottomContent.h"

#include <string>

#include "data/managers/BoostManagers.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/ShopBoxManager.h"
#include "engine/engine.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/SoundManager.h"
#include "shell/TimeUtils.h"

using Message::MessageName;

namespace {
// The click sound plays even when the window is already up; only the second opening is held back.
void OpenUnlessShown(WindowID id) {
  ScreenUtils::PlayButton();
  if (!GameUIUtils::IsShowWindow(id)) GameUIUtils::ShowWindow(id);
}
}  // namespace

void BottomContent::OnItemStart() {
  InitData();
  UpdateCoinEffect();
  SoundManager::Instance().BgmSlowDown();
  ScreenUtils::BindClick(_AttributeCardViewBtn.Get(), [this] { OnClick_AttributeCardViewBtn(); });
  ScreenUtils::BindClick(_SpeedUpBtn.Get(), [this] { OnClickSpeedUpBtn(); });
  ScreenUtils::BindClick(_ProfitBtn.Get(), [this] { OnClickProfitUpBtn(); });
  ScreenUtils::BindClick(_TowerBtn.Get(), [this] { OnClick_TowerBtn(); });
  // A locked shop leaves the icon hidden and its button unbound; the UnlockShop message later
  // makes up for both through ShowShop.
  if (GameStateManager::Instance().ShopUnlocked()) {
    ShowShop();
  } else {
    ScreenUtils::SetShown(_ShopIcon, false);
  }
}

void BottomContent::InitData() {
  // Starts the refresh interval now, since both labels are filled right here and need no immediate
  // repeat.
  curTime = engine::Engine::Current().GameTime();
  UpdateProfitUpLabel();
  UpdateSpeedUpLabel();
}

void BottomContent::ShowShop() {
  ScreenUtils::SetShown(_ShopIcon, true);
  ScreenUtils::BindClick(_InvalidBtn4.Get(), [this] { OnClick_InvalidBtn4(); });
}

std::vector<MessageName>& BottomContent::AddMessage() {
  notifyList.push_back(MessageName::ResetProfit);
  notifyList.push_back(MessageName::AddProfit);
  notifyList.push_back(MessageName::UnlockShop);
  return notifyList;
}

void BottomContent::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::ResetProfit:
    case MessageName::AddProfit:
      UpdateCoinEffect();
      break;
    case MessageName::UnlockShop:
      ShowShop();
      break;
    default:
      break;
  }
}

void BottomContent::Update() {
  const float now = engine::Engine::Current().GameTime();
  // Exactly one interval still waits: after a refresh at 10.0 the next comes in the first frame
  // later than 11.0. The other refreshes below share this one timer, so they too can lag by about
  // a second.
  if (now - curTime <= REFRESH_TIME_INTERVAL) return;
  curTime = now;
  UpdateProfitUpLabel();
  UpdateSpeedUpLabel();
  UpdateCardTag();
  UpdateFreeShopBox();
}

void BottomContent::OnClick_AttributeCardViewBtn() {
  OpenUnlessShown(WindowID::AttributeCardView);
}
void BottomContent::OnClickSpeedUpBtn() {
  OpenUnlessShown(WindowID::SpeedUpView);
}
void BottomContent::OnClickProfitUpBtn() {
  OpenUnlessShown(WindowID::MoneyUpView);
}
void BottomContent::OnClick_TowerBtn() {
  OpenUnlessShown(WindowID::TurretCardView);
}

// Unlike the other buttons, this one does not ask whether its window is shown, so each click
// requests the window and records both events.
void BottomContent::OnClick_InvalidBtn4() {
  ScreenUtils::PlayButton();
  GameUIUtils::ShowWindow(WindowID::ShopView);
  QeBehaviorEventTracker::TrackOpenShop("icon");
  ScreenUtils::LogEvent(EventNameConst::open_shop_from, "action", "icon");
}

void BottomContent::UpdateBtnList(int currentSelected) {
  // An index outside the list leaves the current selection as it is instead of clearing every
  // button.
  if (currentSelected < 0 || currentSelected >= static_cast<int>(_BtnList.size())) return;
  for (std::size_t i = 0; i < _BtnList.size(); ++i) {
    if (engine::Sprite* sprite = _BtnList[i].Get()) {
      sprite->spriteName = static_cast<int>(i) == currentSelected ? BTN_SELECT : BTN_UN_SELECT;
    }
  }
}

// With no time left the label shows the idle text, while the pulse and the light flash to draw the
// eye; a running boost stops both and shows the countdown. The pulse is looked up on the flow's
// own object, so a null flow means no pulse either. Each part may be missing without stopping the
// others.
void BottomContent::UpdateBoostLabel(int64_t left, engine::Label* label, const char* idleText,
                                     EffectFlowLight* flow) {
  engine::TweenScale* pulse = flow != nullptr ? flow->GetComponent<engine::TweenScale>() : nullptr;
  if (left <= 0) {
    if (label != nullptr) label->SetText(idleText);
    if (pulse != nullptr) pulse->SetEnabled(true);
    if (flow != nullptr) flow->PlayAgain();
  } else {
    if (pulse != nullptr) pulse->SetEnabled(false);
    if (flow != nullptr) flow->PauseFlash();
    if (label != nullptr) label->SetText(TimeUtils::GetTimeHour(static_cast<double>(left)));
  }
}

void BottomContent::UpdateProfitUpLabel() {
  ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager();
  // A missing manager counts as 0 left and gives the idle look; the speed-up label does the same.
  UpdateBoostLabel(profit != nullptr ? profit->ProfitUpLeftTime() : 0, _ProfitUpLabel.Get(),
                   "COINS X2", _ProfitFlow.Get());
}

void BottomContent::UpdateSpeedUpLabel() {
  FireRateUpManager* fire = InstanceDataManager::Instance().FireRateUpManager();
  UpdateBoostLabel(fire != nullptr ? fire->FireUpLeftTime() : 0, _SpeedUpLabel.Get(), "DAMAGE X2",
                   _SpeedUpFlow.Get());
}

void BottomContent::UpdateCardTag() {
  const std::size_t n = GameStateManager::Instance().NewCard().size();
  engine::Sprite* dot = _CardTagSprite.Get();
  if (dot == nullptr) return;
  // The dot is hidden at zero before returning, so an old count disappears once no new cards
  // remain.
  dot->Owner().SetActive(n != 0);
  if (n == 0) return;
  dot->spriteName = "red_dot";
  if (engine::Label* label = _CardTagLabel.Get()) label->SetText(std::to_string(n));
}

void BottomContent::UpdateFreeShopBox() {
  if (ShopBoxManager* shop = InstanceDataManager::Instance().ShopBoxManager()) {
    // Goes before the flag is read, so the dot shows the state after this update.
    shop->UpdateFreeBoxTime();
  }
  const bool dot = GameStateManager::Instance().ShowShopDot;
  // Touches the object only when the state differs, since this runs at every refresh.
  if (ScreenUtils::IsShown(_ShopRedDot) != dot) ScreenUtils::SetShown(_ShopRedDot, dot);
}

// Not part of the timed refresh: after start-up it relies on ResetProfit and AddProfit, so a
// change of the boost without either message would leave the effect as it was.
void BottomContent::UpdateCoinEffect() {
  const ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager();
  ScreenUtils::SetShown(_CoinEffect, profit != nullptr && profit->IsProfitUp());
}
