/*
 * Drives the windows that swap one selected tower card for another and that show a chapter's
 * recommended cards. GameStateManager carries a swap along: ReplaceTurretType keeps the card the
 * window was opened with, BottomTurretType the card now at the bottom, and TempTurretType the card
 * on its way into the tapped slot. A tap on a SelectedCardItem updates those values first, then
 * calls back into ReplaceCardView, which flies the ready card and colours the confirm button.
 * ReplaceCardView and ReplaceConfirmView send the same message at the end, and IsHighReplace tells
 * the outcomes apart.
 */
#include "screens/cards/ReplaceCardViews.h"

#include <algorithm>
#include <string>

#include "ads/LoadingView.h"
#include "ads/VideoAdsManager.h"
#include "battle/TurretDataUtils.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "guides/GuideManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/cards/CardViewModels.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"

using CardScreenUtils::SetLabel;
using CardScreenUtils::SetSprite;
using Message::MessageName;

namespace {

// The ready card's tween (on its object): its flights are set up in code.
engine::TweenPosition* FlightOf(engine::Component* card) {
  // A null card gives a null tween, so callers can pass a handle's Get() result unchecked.
  return card != nullptr ? card->Owner().GetComponent<engine::TweenPosition>() : nullptr;
}

}  // namespace

// =================================================================================================
// SelectedCardItem
// =================================================================================================

void SelectedCardItem::UpdateItem(TurretType type, TurretType target, ReplaceCallback onClick,
                                  bool isCanClick) {
  turretType = type;
  targetType = target;
  onClickReplaceBtn = std::move(onClick);
  UpdateView(type);
  // With isCanClick false nothing is bound, but a handler bound by an earlier call is not removed
  // either.
  if (isCanClick) ScreenUtils::BindClick(_CardBtn.Get(), [this] { OnClickSlot(); });
}

// Shows a type in this slot without touching turretType, so after a swap showType tells which card
// is visible. An empty level-up model means the top level, and MAX_COST then takes the place of
// the missing card cost. Without a card manager the picture and showType still change.
void SelectedCardItem::UpdateView(TurretType type) {
  if (TurretCardDataManager* cards = CardScreenUtils::Cards()) {
    cardDataModel = cards->GetTurretCardDataState(type, TurretRarity::Normal);
    const auto next = cards->GetTurretCardLevelUpModel(type, TurretRarity::Normal);
    if (CardBody* body = _CardBody.Get()) {
      body->SetCardBody(
          TurretDataUtils::GetTurretName(type), cardDataModel.CardLevel, !next.has_value(),
          next ? next->LevelUpCostCard : TurretCardDataManager::MAX_COST, cardDataModel.CardCount);
    }
  }
  SetSprite(_CardSprite, "Long/" + ToString(type));
  showType = type;
}

void SelectedCardItem::CloseView() {
  if (GameUIUtils::IsShowWindow(WindowID::ReplaceCardView)) {
    GameUIUtils::CloseWindow(WindowID::ReplaceCardView);
  }
}

// Example: card A is at the bottom and this slot shows B. Temp becomes A and Bottom becomes B;
// once the tweens end, this slot shows A and the ready card shows B.
void SelectedCardItem::OnClickSlot() {
  GameStateManager& state = GameStateManager::Instance();
  // The flag is raised here and lowered by ReplaceCardView when the ready card has landed, so a
  // second tap cannot overwrite TempTurretType while the first swap still needs it.
  if (state.IsReplacingAnim) return;
  state.IsReplacingAnim = true;
  state.TempTurretType = state.BottomTurretType;
  state.BottomTurretType = showType;
  // Must follow the state changes above: without a tween on the ready card the callback lands at
  // once and reads BottomTurretType.
  if (onClickReplaceBtn) onClickReplaceBtn(Owner().Position());
  engine::TweenPosition* tween = FlightOf(this);
  if (tween == nullptr) {
    UpdateView(state.TempTurretType);
    ScreenUtils::SendTrigger(GuideTrigger::OnChangeSelectCard);
    return;
  }
  engine::Handle<SelectedCardItem> self(this);
  tween->AddOnFinished(
      [self] {
        SelectedCardItem* slot = self.Get();
        if (slot == nullptr) return;
        slot->UpdateView(GameStateManager::Instance().TempTurretType);
        ScreenUtils::SendTrigger(GuideTrigger::OnChangeSelectCard);
        if (engine::TweenPosition* t = FlightOf(slot)) t->ResetToBeginning();
      },
      true);
  tween->SetEnabled(true);
  tween->PlayForward();
}

// =================================================================================================
// ReplaceCardView
// =================================================================================================

void ReplaceCardView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  auto model = std::dynamic_pointer_cast<ReplaceCardViewModel>(contextData);
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  if (!model || cards == nullptr) {
    GameUIUtils::CloseWindow(WindowID::ReplaceCardView);
    return;
  }
  ScreenUtils::BindClick(_CloseBtn.Get(),
                         [] { GameUIUtils::CloseWindow(WindowID::ReplaceCardView); });
  if (engine::Sprite* confirm = _Confirm.Get()) {
    ScreenUtils::BindClick(&confirm->Owner(), [this] { Confirm(); });
  }
  SetSprite(_Confirm, "btn_gray");
  GameStateManager& state = GameStateManager::Instance();
  // Both start with the same type, which means nothing has been swapped yet: Confirm then does
  // nothing and the button stays gray.
  state.BottomTurretType = model->UsedCard;
  state.ReplaceTurretType = model->UsedCard;
  const std::vector<TurretType> selected = cards->TurretCardUserSelected();
  // Bounded by four, by the slots of the layout and by the selected cards; with three cards
  // selected the fourth slot is left as it was.
  for (std::size_t i = 0; i < 4 && i < cardItems.size() && i < selected.size(); ++i) {
    if (SelectedCardItem* slot = cardItems[i].Get()) {
      slot->UpdateItem(
          selected[i], model->UsedCard,
          [this](const engine::Vec3& target) { OnClickReplaceCard(target); }, true);
    }
  }
  SelectedCardItem* ready = _ReadyCard.Get();
  if (ready != nullptr) ready->UpdateItem(model->UsedCard, model->UsedCard, nullptr, false);
  ScreenUtils::SendTrigger(GuideTrigger::OnClickMotralGloveUseBtn);

  // The ready card flies in from the tapped card's corner.
  engine::TweenPosition* flight = FlightOf(ready);
  if (flight == nullptr) return;
  flight->worldSpace = false;
  flight->from = {-202.0f, -475.0f, 0.0f};
  flight->to = {0.0f, -333.0f, 0.0f};
  // This tween also serves OnClickReplaceCard, so callbacks from an earlier flight are dropped
  // before the new one is added.
  flight->ClearOnFinished();
  flight->ResetToBeginning();
  ready->Owner().SetLocalPosition(flight->from);
  state.IsReplacingAnim = true;
  engine::Handle<SelectedCardItem> readyHandle(ready);
  flight->AddOnFinished(
      [readyHandle] {
        // Lowered before the handle is looked at, so the flag does not stay raised when the card
        // is gone.
        GameStateManager::Instance().IsReplacingAnim = false;
        SelectedCardItem* card = readyHandle.Get();
        if (engine::TweenPosition* t = FlightOf(card)) t->ResetToBeginning();
        // Written after the rewind, so the card rests at the flight's end point and not at its
        // start; OnClickReplaceCard flies from this position.
        if (card != nullptr) card->Owner().SetLocalPosition({0.0f, -333.0f, 0.0f});
      },
      true);
  flight->SetEnabled(true);
  flight->PlayForward();
}

// Flies the ready card to the tapped slot, whose world position is target. On landing the ready
// card takes on the type the slot gave up and is rewound to where it started, while the slot
// changes its own face in OnClickSlot.
void ReplaceCardView::OnClickReplaceCard(const engine::Vec3& target) {
  SelectedCardItem* ready = _ReadyCard.Get();
  engine::TweenPosition* flight = FlightOf(ready);
  GameStateManager& state = GameStateManager::Instance();
  auto land = [this] {
    GameStateManager& s = GameStateManager::Instance();
    if (SelectedCardItem* card = _ReadyCard.Get()) {
      card->UpdateItem(s.BottomTurretType, s.BottomTurretType, nullptr, false);
    }
    // Opened with A and swapped for B, the button turns green; tapping the slot that now holds A
    // brings A back to the bottom and the button goes gray again.
    SetSprite(_Confirm, s.ReplaceTurretType == s.BottomTurretType ? "btn_gray" : "btn_green_2");
  };
  // Without a tween the swap is applied at once, and the flag raised by OnClickSlot must be
  // lowered here or later taps would be ignored.
  if (flight == nullptr) {
    land();
    state.IsReplacingAnim = false;
    return;
  }
  engine::GameObject* parent = ready->Owner().Parent();
  // The tween runs in the parent's local space, so the world target is converted; without a parent
  // the two are the same. ready is not null here, as its tween was found.
  const engine::Vec3 local = parent != nullptr ? parent->InverseTransformPoint(target) : target;
  flight->worldSpace = false;
  flight->from = ready->Owner().LocalPosition();
  flight->to = local;
  flight->duration = 0.2f;
  flight->ClearOnFinished();
  flight->ResetToBeginning();
  engine::Handle<ReplaceCardView> self(this);
  flight->AddOnFinished(
      [self, land] {
        if (!self.Alive()) return;
        land();
        if (engine::TweenPosition* t = FlightOf(self->_ReadyCard.Get())) t->ResetToBeginning();
        GameStateManager::Instance().IsReplacingAnim = false;
      },
      true);
  flight->SetEnabled(true);
  flight->PlayForward();
}

// Applies the swap with IsHighReplace set, without going through ReplaceConfirmView. The windows
// close even when IsReplacingFunc() returns false and no message is sent.
void ReplaceCardView::Confirm() {
  GameStateManager& state = GameStateManager::Instance();
  if (GameUIUtils::IsShowWindow(WindowID::ReplaceConfirmView)) return;
  if (state.ReplaceTurretType == state.BottomTurretType) return;
  state.IsReplacing = true;
  state.IsHighReplace = true;
  if (state.IsReplacingFunc()) {
    Message::MessageManager::Instance().SendMessage(MessageName::ChangeTurretCardSelectedShow);
  }
  state.IsReplacing = false;
  ScreenUtils::SendTrigger(GuideTrigger::OnCloseChangeSelectCardView);
  for (WindowID id : {WindowID::ReplaceCardView, WindowID::TurretCardView}) {
    if (GameUIUtils::IsShowWindow(id)) GameUIUtils::CloseWindow(id);
  }
}

// =================================================================================================
// ReplaceConfirmView
// =================================================================================================

void ReplaceConfirmView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  model = std::dynamic_pointer_cast<ReplaceConfirmViewModel>(contextData);
  if (!model) {
    CloseStep();
    return;
  }
  // Stays raised while the player decides; DeepClose lowers it after the choice has been sent.
  GameStateManager::Instance().IsReplacing = true;
  QeBehaviorEventTracker::TrackRetainPage(QeEventName::show_page_retain);
  ScreenUtils::BindClick(_VideoBtn.Get(), [this] { ClickVideo(); });
  ScreenUtils::BindClick(_NormalBtn.Get(), [this] { ClickNormal(); });
}

void ReplaceConfirmView::ClickVideo() {
  // During this guide the choice succeeds without a video, and isTryShowAD is not set.
  if (GuideManager::Instance().IsBlockGuiding(GuideBlock::ChangeSelecetCard)) {
    SuccessStep();
    ScreenUtils::SendTrigger(GuideTrigger::OnConfirmChangeSelectCard);
    return;
  }
  isTryShowAD = true;
  QeBehaviorEventTracker::TrackRetainPage(QeEventName::click_ad_retain);
  VideoAdsManager& videos = VideoAdsManager::Instance();
  auto start = [](const std::string& network, const std::string& placementId) {
    QeBehaviorEventTracker::TrackRetainVideo(QeEventName::play_video_retain, network, placementId);
  };
  // The result can come back after the window is destroyed, so the callback goes through a handle.
  engine::Handle<ReplaceConfirmView> self(this);
  auto result = [self](AdResult r, VexoMonetizationAdsPlatform network, const std::string& name,
                       const std::string& placementId) {
    if (ReplaceConfirmView* view = self.Get())
      view->OnVideoResult(r, ToString(network), name, placementId);
  };
  if (videos.CanShowVideoAd(AdPlaceName::replace_card, true)) {
    ScreenUtils::LogEvent(EventNameConst::click_watch_retain, "action", "fill");
    videos.ShowVideo(result, AdPlaceName::replace_card, start);
    return;
  }
  // No video yet: the ad-wait window waits for one.
  LoadingView::ShowFor(result, AdPlaceName::replace_card, start);
}

// Both the video manager and the ad-wait window report here. A result other than success leaves
// the window open, so the player can try again or take the normal choice.
void ReplaceConfirmView::OnVideoResult(AdResult result, const std::string& network,
                                       const std::string& name, const std::string& placementId) {
  // A result arriving while the window fades out belongs to a choice already made.
  if (result != AdResult::AD_SUCCESS || IsClosing()) return;
  ScreenUtils::LogEvent(EventNameConst::watch_video_retain, "action", "times");
  ScreenUtils::LogEvent(EventNameConst::watch_video, "action",
                        "replace_card_" + name + "_" + placementId);
  QeBehaviorEventTracker::TrackRetainVideo(QeEventName::complete_video_retain, network,
                                           placementId);
  SuccessStep();
}

void ReplaceConfirmView::SuccessStep() {
  GameStateManager::Instance().IsHighReplace = true;
  QeBehaviorEventTracker::TrackGetRewardRetain();
  DeepClose();
}

void ReplaceConfirmView::ClickNormal() {
  GameStateManager::Instance().IsHighReplace = false;
  DeepClose();
}

// Common end of both choices. The callers set IsHighReplace beforehand, because the message goes
// out from here, while IsReplacing is still raised.
void ReplaceConfirmView::DeepClose() {
  CloseStep();
  GameStateManager& state = GameStateManager::Instance();
  if (state.IsReplacingFunc()) {
    Message::MessageManager::Instance().SendMessage(MessageName::ChangeTurretCardSelectedShow);
  }
  state.IsReplacing = false;
  if (GameUIUtils::IsShowWindow(WindowID::TurretCardView)) {
    GameUIUtils::CloseWindow(WindowID::TurretCardView);
  }
}

// The event says "ad" once a video has been tried in this window, whether or not it was finished,
// and "close" otherwise.
void ReplaceConfirmView::CloseStep() {
  for (WindowID id : {WindowID::ReplaceConfirmView, WindowID::ReplaceCardView}) {
    if (GameUIUtils::IsShowWindow(id)) GameUIUtils::CloseWindow(id);
  }
  ScreenUtils::LogEvent(EventNameConst::show_retain_page, "action", isTryShowAD ? "ad" : "close");
}

// =================================================================================================
// RecommendCardsView
// =================================================================================================

void RecommendCardInfo::UpdateCardInfo(TurretType turretType) {
  SetLabel(_CardName, TurretDataUtils::GetTurretName(turretType));
  SetSprite(_CardSprite, ToString(turretType));
}

void RecommendCardsView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  (void)contextData;
  InstanceDataManager& data = InstanceDataManager::Instance();
  ChapterDataManager* chapters = data.ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  CSVModelManager* tables = data.CSVModelManager();
  if (row != nullptr && tables != nullptr) {
    const int chapterId = row->ChapterId;
    auto info = tables->ChapterCardsInfo();
    const std::vector<int>* ids = info->Find(chapterId);
    const std::size_t count = ids != nullptr ? std::min(ids->size(), _CardInfoList.size()) : 0;
    // The chapter's cards in a row centred on the window; the slots it does not use stay hidden
    // instead of showing a blank card.
    constexpr float kSpacing = 220.0f;
    for (std::size_t i = 0; i < _CardInfoList.size(); ++i) {
      RecommendCardInfo* card = _CardInfoList[i].Get();
      if (card == nullptr) continue;
      card->Owner().SetActive(i < count);
      if (i >= count) continue;
      card->UpdateCardInfo(TurretDataUtils::GetTurretType((*ids)[i]));
      engine::Vec3 at = card->Owner().LocalPosition();
      // Three cards get x = -220, 0 and 220; four get -330, -110, 110 and 330. count is at least 1
      // here, so count - 1 cannot wrap around.
      at.x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f) * kSpacing;
      card->Owner().SetLocalPosition(at);
    }
    if (TurretCardDataManager* cards = CardScreenUtils::Cards())
      cards->ChapterChangeCard(chapterId);
  }
  ScreenUtils::BindClick(_StartBtn.Get(),
                         [] { GameUIUtils::CloseWindow(WindowID::RecommendCardsView); });
  ScreenUtils::BindClick(_UserSelectBtn.Get(), [] {
    // Raised before the card window opens and lowered again by TurretCardView::OnDestroyWindow.
    GameStateManager::Instance().IsNewMapReplace = true;
    if (!GameUIUtils::IsShowWindow(WindowID::TurretCardView)) {
      GameUIUtils::ShowWindow(WindowID::TurretCardView);
    }
    GameUIUtils::CloseWindow(WindowID::RecommendCardsView);
  });
}
