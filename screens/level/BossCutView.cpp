/*
 * Offers to weaken the boss in exchange for watching a video ad. The close button fails the level,
 * while the ad button either plays a ready video or opens the waiting window, with the same two
 * callbacks for both. A successful result sets the WeakenBoss flag in GameStateManager, asks for
 * the level to be shown again and closes the window. Analytics and behaviour events are reported
 * along the way.
 */
#include "screens/level/BossCutView.h"
#include "ads/LoadingView.h"

#include <string>

#include "ads/VideoAdsManager.h"
#include "data/managers/GameStateManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"
#include "screens/level/LevelWindowModels.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"

using Message::MessageName;

void BossCutView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // The payload only selects the picture: BossType 3 gives "boss3". Without it the sprite stays as
  // it was and both buttons still work.
  if (const auto model = std::dynamic_pointer_cast<BossCutModel>(contextData)) {
    if (engine::Sprite* boss = _BossSpr.Get()) {
      boss->spriteName = "boss" + std::to_string(model->BossType);
    }
  }
  ScreenUtils::BindClick(_VideoBtn.Get(), [this] { ClickAdBtn(); });
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { ClickClose(); });
  ScreenUtils::LogEvent(EventNameConst::show_weakboss_page, "action", "times");
  QeBehaviorEventTracker::TrackWeakenBoss(QeEventName::show_page_weakboss);
}

void BossCutView::ClickClose() {
  Message::MessageManager::Instance().SendMessage(MessageName::FailThisLevel);
  GameUIUtils::CloseWindow(WindowID::BossCutView);
}

void BossCutView::ClickAdBtn() {
  QeBehaviorEventTracker::TrackWeakenBoss(QeEventName::click_ad_weakboss);
  // The callbacks hold a handle rather than a raw pointer because the ad can report back after
  // this window is gone; Get then yields null and the call is dropped.
  engine::Handle<BossCutView> self = this;
  auto callback = [self](AdResult result, VexoMonetizationAdsPlatform network,
                         const std::string& place, const std::string& placementId) {
    // A result for a window that closed meanwhile (or is fading out) changes nothing.
    BossCutView* view = self.Get();
    if (view != nullptr && !view->IsClosing()) {
      view->HandleAdResult(result, ToString(network), place, placementId);
    }
  };
  // Unlike the result callback, this one checks only that the window exists, so a video that
  // starts during the fade-out is still reported.
  auto start = [self](const std::string& network, const std::string& placementId) {
    if (BossCutView* view = self.Get()) view->PlayVideoInfo(network, placementId);
  };
  VideoAdsManager& videos = VideoAdsManager::Instance();
  if (videos.CanShowVideoAd(AdPlaceName::weaken_boss, true)) {
    ScreenUtils::LogEvent(EventNameConst::click_watch_weakboss, "action", "fill");
    videos.ShowVideo(callback, AdPlaceName::weaken_boss, start);
    return;
  }
  // No video yet: the ad-wait window waits for one.
  LoadingView::ShowFor(callback, AdPlaceName::weaken_boss, start);
  ScreenUtils::LogEvent(EventNameConst::click_watch_weakboss, "action", "nofill");
}

void BossCutView::PlayVideoInfo(const std::string& network, const std::string& placementId) {
  QeBehaviorEventTracker::TrackWeakenBossVideo(QeEventName::play_video_weakboss, network,
                                               placementId);
}

void BossCutView::HandleAdResult(AdResult result, const std::string& network,
                                 const std::string& place, const std::string& placementId) {
  // Any other result leaves the window open with its buttons bound, so the player can try the ad
  // again or give up.
  if (result != AdResult::AD_SUCCESS) return;
  ScreenUtils::LogEvent(EventNameConst::watch_video_weakboss, "action", "times");
  ScreenUtils::LogEvent(EventNameConst::watch_video, "action",
                        ToString(AdPlaceName::weaken_boss) + "_" + place + "_" + placementId);
  QeBehaviorEventTracker::TrackWeakenBossVideo(QeEventName::complete_video_weakboss, network,
                                               placementId);
  // The flag is set before the message goes out, so that whoever handles ReShowLevel already finds
  // it true. Keep this order.
  GameStateManager::Instance().WeakenBoss = true;
  Message::MessageManager::Instance().SendMessage(MessageName::ReShowLevel);
  GameUIUtils::CloseWindow(WindowID::BossCutView);
  QeBehaviorEventTracker::TrackGetRewardWeakenBoss();
}
