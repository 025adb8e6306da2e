/*
 * Pays out offline earnings along three paths that share paid_ and the payload's journal entry.
 * OnShowWindow keeps the payload, and OfflineCoins reads the amount from it for the labels,
 * tracking and payout. The close button and a successful video both end in ShowCoinsAnim, which
 * sets paid_ and sends out pieces carrying the journal id. If the window is destroyed with paid_
 * still false, OnDestroyWindow credits the entry instead. Raising the entry has to come before the
 * pieces fly, and ShowCoinsAnim before the window is closed.
 */
#include "screens/bonus/OfflineView.h"

#include <algorithm>
#include <climits>
#include <string>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/tables/TableEnums.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/OfflineModel.h"
#include "screens/bonus/BonusVideo.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

namespace {}  // namespace

void OfflineView::OnCreatWindow() {
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { ClickClose(); });
  ScreenUtils::BindClick(_VideoBtn.Get(), [this] { ClickVideoBtn(); });
}

void OfflineView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // A payload of another type, or none, gives a null model: the window then shows 0 coins and uses
  // no journal entry.
  offlineModel = std::dynamic_pointer_cast<OfflineModel>(contextData);
  const int64_t coins = OfflineCoins();
  if (engine::Label* label = _CoinsLabel.Get()) label->SetText(std::to_string(coins));
  if (engine::Label* label = _VideoCoinsLabel.Get()) label->SetText(std::to_string(2 * coins));
  const float bonus =
      AttributeCardUtils::GetAttributeNumber(static_cast<int>(AttributeCardType::OfflineUp));
  ScreenUtils::SetShown(_TipObj, bonus != 0.0f);
  if (engine::Label* tip = _TipLabelNumber.Get()) tip->SetText(BonusVideo::BonusText(bonus));
  // Narrowed to int for tracking only; the payout keeps the 64-bit amount.
  QeBehaviorEventTracker::TrackShowOfflineView(static_cast<int>(coins));
  ScreenUtils::LogEvent(EventNameConst::show_offline_page, "action", "times");
}

void OfflineView::ClickClose() {
  ScreenUtils::PlayButton();
  if (paid_ || IsClosing()) return;
  // Comes before CloseWindow because it sets paid_, which keeps OnDestroyWindow from crediting the
  // same entry, and because it reads the window's position.
  ShowCoinsAnim(OfflineCoins());
  GameUIUtils::CloseWindow(WindowID::OfflineView);
}

void OfflineView::ClickVideoBtn() {
  ScreenUtils::PlayButton();
  if (paid_ || IsClosing()) return;
  QeBehaviorEventTracker::TrackClickAdOffline(static_cast<int>(OfflineCoins()));
  BonusVideo::Play(this, AdPlaceName::offline, EventNameConst::click_watch_offline,
                   &OfflineView::HandleAdResult, &OfflineView::PlayVideoInfo);
}

void OfflineView::PlayVideoInfo(const std::string& network, const std::string& placementId) {
  QeBehaviorEventTracker::TrackOfflineVideo(QeEventName::play_video_offline, network, placementId,
                                            static_cast<int>(OfflineCoins()));
}

void OfflineView::HandleAdResult(AdResult result, const std::string& network,
                                 const std::string& placeText, const std::string& placementId) {
  // paid_ is checked again here because the video ends later than the click that passed the same
  // check.
  if (result != AdResult::AD_SUCCESS || paid_) return;
  const int64_t coins = OfflineCoins();
  QeBehaviorEventTracker::TrackOfflineVideo(QeEventName::complete_video_offline, network,
                                            placementId, static_cast<int>(coins));
  // The second half is journaled with the first before any coin flies.
  if (offlineModel && offlineModel->JournalId != 0) {
    // With 100 coins the entry is raised by 100, and the burst below carries 200.
    PendingRewardJournal::Instance().AddCoinsTo(offlineModel->JournalId, coins);
  }
  ShowCoinsAnim(2 * coins);
  QeBehaviorEventTracker::TrackGetRewardOffline(static_cast<int>(2 * coins));
  ScreenUtils::LogEvent(EventNameConst::watch_video_offline, "action", "times");
  BonusVideo::LogWatchVideo(AdPlaceName::offline, placeText, placementId);
  GameUIUtils::CloseWindow(WindowID::OfflineView);
}

void OfflineView::OnDestroyWindow() {
  // Closed by neither button: the coins are not lost.
  if (!paid_ && offlineModel && offlineModel->JournalId != 0) {
    PendingRewardJournal::Instance().CreditEntry(offlineModel->JournalId);
  }
}

int64_t OfflineView::OfflineCoins() const {
  // A missing model or a negative amount counts as 0.
  return offlineModel ? std::max<int64_t>(offlineModel->OfflineCoins, 0) : 0;
}

std::vector<int64_t> OfflineView::CoinPieces(int64_t amount) {
  // Nothing earned still flies a burst, of coins worth nothing.
  amount = std::max<int64_t>(amount, 0);
  // The divisor n is never 0, since an amount of 0 takes the last branch. For 57 coins, n is 10:
  // nine pieces of 5 and a last one of 5 + 7 = 12. The exact values 5, 10 and 100 match none of
  // the ranges and split into twenty; 5 gives nineteen pieces of 0 and one of 5.
  const int64_t n = amount > 0 && amount < 5      ? amount
                    : amount > 5 && amount < 10   ? 5
                    : amount > 10 && amount < 100 ? 10
                                                  : 20;
  std::vector<int64_t> pieces(static_cast<std::size_t>(n), amount / n);
  pieces.back() += amount % n;
  return pieces;
}

void OfflineView::ShowCoinsAnim(int64_t amount) {
  // Set first, so from here on both buttons, a late video result and OnDestroyWindow all leave the
  // payout alone.
  paid_ = true;
  const int64_t journalId = offlineModel ? offlineModel->JournalId : 0;
  engine::Vec3 start;
  engine::GameObject& owner = Owner();
  const engine::Vec3 local = owner.LocalPosition();
  // The burst starts 200 units above the window's position in its parent's space, converted
  // through the parent; without a parent the local position is used as it is.
  const engine::Vec3 above{local.x, local.y + 200.0f, local.z};
  start = owner.Parent() != nullptr ? owner.Parent()->TransformPoint(above) : above;
  RewardWindows& windows = RewardWindows::Current();
  for (int64_t share : CoinPieces(amount)) {
    // A piece carries at most an int of coins; anything above that is paid at once.
    if (share > INT_MAX) {
      // A share of 2147483650 credits 3 here and flies the remaining 2147483647, so the pieces and
      // the direct credits still add up to the amount.
      PendingRewardJournal::Instance().CreditCoins(journalId, share - INT_MAX);
      share = INT_MAX;
    }
    FlyingCoinsPiece piece;
    piece.start = start;
    piece.coins = static_cast<int>(share);
    piece.animType = 2;
    // Each piece carries the whole burst's total here, capped at INT_MAX, while coins holds only
    // its own share.
    piece.coinsShown = static_cast<int>(std::min<int64_t>(amount, INT_MAX));
    piece.journalId = journalId;
    windows.FlyCoins(piece);
  }
}
