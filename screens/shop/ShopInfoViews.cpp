/*
 * Fills the two purchase windows of the shop from the table row passed in as context data and
 * sells that row for diamonds. Showing a window copies the row into the view, writes the labels
 * and binds the buttons. A buy tap then calls MinusUserDiamond with two callbacks: success leads
 * to the view's GetReward, failure to the shared OnCostDiamondFail. The row kept in the view is
 * what the price, the change reason and the reward are read from, so it must stay unchanged
 * between showing and paying. The close request comes after the spending call, because the success
 * callback needs the view alive.
 */
#include "screens/shop/ShopInfoViews.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "data/managers/BoxRewardModel.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/ShopBoxManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/ToastView.h"

// Shared failure path of both buy buttons. A toast already on screen is closed first, so that a
// repeated failure opens a fresh one with its own model.
void OnCostDiamondFail() {
  if (GameUIUtils::IsShowWindow(WindowID::ToastView)) GameUIUtils::CloseWindow(WindowID::ToastView);
  GameUIUtils::ShowWindow(WindowID::ToastView,
                          std::make_shared<ToastModel>(std::string(ToastConst::NO_ENOUGH_DIAMOND)));
  // ShopView::HandleMessage answers this by starting its scroll, so the toast and the scroll run
  // side by side.
  Message::MessageManager::Instance().SendMessage(Message::MessageName::NoEnoughDiamond);
}

// ==== ShopBoxInfoView ============================================================================

std::string ShopBoxInfoView::BrushRangeText(const std::string& rewardBrush) {
  // Splits at the first bar only: "5" has none and comes back unchanged, while "1|2|3" becomes
  // "1~2|3".
  const std::size_t bar = rewardBrush.find('|');
  if (bar == std::string::npos) return rewardBrush;
  return rewardBrush.substr(0, bar) + "~" + rewardBrush.substr(bar + 1);
}

void ShopBoxInfoView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  if (auto model = std::dynamic_pointer_cast<ShopBoxViewModel>(contextData)) {
    shopBoxModel = model->ShopBoxModel;
  } else {
    // With the wrong kind of context, or none, the view falls back to a default row. This also
    // clears whatever row an earlier showing left in the member.
    shopBoxModel = ::ShopBoxModel{};
    Utils::Debugger::LogError("ShopBoxViewModel is null, please check!");
  }
  // The row must be in shopBoxModel by now, since InitView reads nothing else for the box's own
  // values.
  InitView();
  // The closures hold a handle instead of the raw pointer and look the view up at each click, so a
  // click that finds no view does nothing.
  engine::Handle<ShopBoxInfoView> self = this;
  ScreenUtils::BindClick(_DiamondBtn.Get(), [self] {
    if (ShopBoxInfoView* view = self.Get()) view->ClickDiamondBtn();
  });
  ScreenUtils::BindClick(_CloseBtn.Get(), [self] {
    if (ShopBoxInfoView* view = self.Get()) view->ClickCloseBtn();
  });
}

void ShopBoxInfoView::InitView() {
  if (auto* cards = _CardNumLabel.Get())
    cards->SetText(ScreenUtils::Prefixed("x", std::to_string(shopBoxModel.RewardCardNum)));
  if (auto* name = _BoxNameLabel.Get()) name->SetText(shopBoxModel.BoxName);
  // The coin amount depends on the current chapter: a rate of 3 with a TurretPrice of 500 shows
  // 1500. It stays 0 when there is no chapter manager or no chapter row.
  int64_t coins = 0;
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) {
      // The cast comes before the multiplication so that the product is not formed in plain int,
      // where a large rate and price could overflow.
      coins = static_cast<int64_t>(shopBoxModel.RewardCoinsRate) * row->TurretPrice;
    }
  }
  if (auto* label = _CoinsLabel.Get()) label->SetText(std::to_string(coins));
  if (auto* sprite = _BoxSpr.Get())
    sprite->spriteName = "BoxInfo_" + std::to_string(shopBoxModel.Id);
  if (auto* brush = _BrushLabel.Get()) brush->SetText(BrushRangeText(shopBoxModel.RewardBrush));
  if (auto* price = _DiamonLabel.Get()) price->SetText(std::to_string(shopBoxModel.BoxPrice));
}

void ShopBoxInfoView::ClickDiamondBtn() {
  // Taps that arrive while the window is closing are dropped; otherwise a quick second tap would
  // spend the diamonds again.
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  if (InstanceDataManager::Instance().ShopBoxManager() == nullptr) {
    // Nothing could open the box: nothing is taken.
    Utils::Debugger::LogError("ShopBoxInfoView: no shop box manager, the box is not sold");
    CloseView();
    return;
  }
  // Id 103 is booked as epic_box and every other id as rare_box, so a further kind of diamond box
  // needs its own case here.
  const GemsChangeReason reason =
      shopBoxModel.BoxId == EPIC_BOX_ID ? GemsChangeReason::epic_box : GemsChangeReason::rare_box;
  engine::Handle<ShopBoxInfoView> self = this;
  DiamondDataManager::Instance().MinusUserDiamond(
      reason, shopBoxModel.BoxPrice,
      [self] {
        if (ShopBoxInfoView* view = self.Get()) view->GetReward();
      },
      [] { OnCostDiamondFail(); });
  CloseView();
}

// Runs as the success callback, once the price is paid. The manager is looked up again here
// because ClickDiamondBtn tested it but kept no pointer.
void ShopBoxInfoView::GetReward() {
  if (ShopBoxManager* boxes = InstanceDataManager::Instance().ShopBoxManager()) {
    boxes->GetDiamondBoxReward(shopBoxModel);
  }
}

void ShopBoxInfoView::ClickCloseBtn() {
  CloseView();
}

void ShopBoxInfoView::CloseView() {
  ScreenUtils::PlayButton();
  GameUIUtils::CloseWindow(WindowID::ShopBoxInfoView);
}

// ==== ShopBrushInfoView ==========================================================================

void ShopBrushInfoView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  auto model = std::dynamic_pointer_cast<ShopBrushViewModel>(contextData);
  // A context of another type gives a default pack, so the labels show that row's values in place
  // of an earlier pack's.
  shopBrushModel = model ? model->ShopBrushModel : ::ShopBrushModel{};
  InitView();
}

void ShopBrushInfoView::InitView() {
  if (auto* num = _BrushNumLabel.Get()) num->SetText(std::to_string(shopBrushModel.RewardNum));
  if (auto* price = _GemsLabel.Get()) price->SetText(std::to_string(shopBrushModel.Price));
  if (auto* sprite = _BrushSpr.Get())
    sprite->spriteName = "Info/brush_" + std::to_string(shopBrushModel.Id);
  std::string title = shopBrushModel.Name;
  // Works on a copy, so the model keeps its own spelling: "Small pack" is shown as "SMALL PACK".
  // The lambda takes unsigned char because toupper is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(title.begin(), title.end(), title.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (auto* label = _BrushTitleLabel.Get()) label->SetText(title);
  engine::Handle<ShopBrushInfoView> self = this;
  ScreenUtils::BindClick(_CloseBtn.Get(), [self] {
    if (ShopBrushInfoView* view = self.Get()) view->ClickCloseBtn();
  });
  ScreenUtils::BindClick(_GemsBtn.Get(), [self] {
    if (ShopBrushInfoView* view = self.Get()) view->ClickGemsBtn();
  });
}

void ShopBrushInfoView::ClickGemsBtn() {
  // Same guard as in the box window: one showing leads to at most one payment once closing has
  // begun.
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  // cardcurrency_1 is the default and ids 2 and 3 override it, so an unknown id is also booked as
  // cardcurrency_1.
  GemsChangeReason reason = GemsChangeReason::cardcurrency_1;
  if (shopBrushModel.Id == BRUSH_ID_2) reason = GemsChangeReason::cardcurrency_2;
  if (shopBrushModel.Id == BRUSH_ID_3) reason = GemsChangeReason::cardcurrency_3;
  engine::Handle<ShopBrushInfoView> self = this;
  const ::ShopBrushModel pack = shopBrushModel;
  DiamondDataManager::Instance().MinusUserDiamond(
      reason, pack.Price,
      [self] {
        if (ShopBrushInfoView* view = self.Get()) view->GetReward();
      },
      [] { OnCostDiamondFail(); });
  GameUIUtils::CloseWindow(WindowID::ShopBrushInfoView);
}

// The journal entry and the collect model carry the same RewardNum, and JournalId ties them
// together. Change the amount or the currency in both places, or the recorded reward and the one
// shown will differ. The entry has to be added before ShowCollectCurrency, since the model needs
// its id by then.
void ShopBrushInfoView::GetReward() {
  // Paid for: written down before the particles fly, credited when they land.
  auto currency = std::make_shared<JournaledCollectCurrencyModel>();
  currency->CurrencyType = CurrencyType::Brush;
  currency->RewardNum = shopBrushModel.RewardNum;
  currency->JournalId = PendingRewardJournal::Instance().Add(
      "shop_cardcurrency",
      {PendingReward{static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Brush),
                     shopBrushModel.RewardNum, 0, true}});
  RewardWindows::Current().ShowCollectCurrency(currency);
  ScreenUtils::LogEvent(EventNameConst::buy_cardcurrency, "action",
                        std::to_string(shopBrushModel.Id));
  QeBehaviorEventTracker::TrackSuccessBuyBox(static_cast<BoxType>(shopBrushModel.Id - 1));
}

void ShopBrushInfoView::ClickCloseBtn() {
  ScreenUtils::PlayButton();
  GameUIUtils::CloseWindow(WindowID::ShopBrushInfoView);
}
