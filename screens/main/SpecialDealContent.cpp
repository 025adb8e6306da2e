/*
 * Polls the special-deal manager and mirrors its countdown on the button. A chapter change only
 * asks the manager to check its deals; the button picks up the result at the next timed refresh. A
 * tap leads to the shop window.
 */
#include "screens/main/SpecialDealContent.h"

#include <string>

#include "data/managers/InstanceDataManager.h"
#include "data/managers/SpecialDealManager.h"
#include "engine/engine.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/TimeUtils.h"

using Message::MessageName;

void SpecialDealContent::OnItemStart() {
  curretTime = engine::Engine::Current().GameTime();
  ScreenUtils::BindClick(_DealBtn.Get(), [this] { ShowSpecialDealView(); });
  UpdateCount();
}

std::vector<MessageName>& SpecialDealContent::AddMessage() {
  notifyList.push_back(MessageName::ChapterChange);
  return notifyList;
}

void SpecialDealContent::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::ChapterChange) return;
  if (SpecialDealManager* deals = InstanceDataManager::Instance().SpecialDealManager()) {
    deals->CheckSpecialDeal();
  }
}

void SpecialDealContent::Update() {
  const float now = engine::Engine::Current().GameTime();
  // The gap must exceed the interval: after a refresh at 10.0 s, a frame at exactly 11.0 s does
  // nothing and one at 11.02 s refreshes. The time is then set to now, so a long stall causes one
  // refresh, not several.
  if (now - curretTime <= REFRESH_TIME_INTERVAL) return;
  curretTime = now;
  UpdateCount();
}

void SpecialDealContent::UpdateCount() {
  SpecialDealManager* deals = InstanceDataManager::Instance().SpecialDealManager();
  // A missing manager counts as no time left and hides the button. It also means that a positive
  // value proves deals is not null, which the branch below relies on.
  const int64_t left = deals != nullptr ? deals->CountDown() : 0;
  if (left > 0) {
    if (engine::Label* label = _CountDownLabel.Get()) {
      label->SetText(TimeUtils::GetTimeHour(static_cast<double>(left)));
    }
    if (!ScreenUtils::IsShown(_DealBtn)) ScreenUtils::SetShown(_DealBtn, true);
    // The box follows the deal on offer: entering a chapter may put the next deal on offer
    // while the button is still up for the last one.
    const auto model = deals->SpecialDealConfigModel();
    if (engine::Sprite* box = _BoxSpr.Get(); box != nullptr && model) {
      // The sprite name is built from the box type, so type 2 needs a sprite called
      // "specialDeal_2".
      box->spriteName = "specialDeal_" + std::to_string(model->BoxType);
    }
  } else if (ScreenUtils::IsShown(_DealBtn)) {
    ScreenUtils::SetShown(_DealBtn, false);
  }
}

void SpecialDealContent::ShowSpecialDealView() {
  ScreenUtils::PlayButton();
  GameUIUtils::ShowWindow(WindowID::ShopView);
  QeBehaviorEventTracker::TrackOpenShop("special_deal");
}
