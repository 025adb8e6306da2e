#include "ads/VideoAdsManager.h"

#include <array>
#include <utility>

#include "data/managers/GameStateManager.h"

namespace {
constexpr std::size_t kPlaceCount = 9;
}

std::string ToString(AdPlaceName place) {
  static constexpr std::array<const char*, kPlaceCount> names{
      "unknown",  "loading",     "free_bonus", "offline",     "speed_up",
      "money_up", "weaken_boss", "shop_box",   "replace_card"};
  const auto i = static_cast<std::size_t>(place);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(place));
}

void VideoAdsManager::StartVideo(std::optional<std::string> adsConfigStr) {
  started_ = true;
  config_ = std::move(adsConfigStr);
}

bool VideoAdsManager::CanShowVideoAd(AdPlaceName place, bool isLogEvent) {
  const auto i = static_cast<std::size_t>(place);
  if (isLogEvent && i < kPlaceCount) ++loggedAsks_[i];
  return standIn_.ready;
}

int VideoAdsManager::LoggedAsks(AdPlaceName place) const {
  const auto i = static_cast<std::size_t>(place);
  return i < kPlaceCount ? loggedAsks_[i] : 0;
}

void VideoAdsManager::ShowVideo(AdPlaceName place, std::function<void(AdResult)> callback) {
  (void)place;
  callback_ = std::move(callback);
  if (!CanShowVideoAd(AdPlaceName::unknown, false)) {
    // No video to play: the window hears at once that there is no reward.
    if (auto done = std::exchange(callback_, nullptr)) done(AdResult::AD_FAILED);
    return;
  }
  playing_ = true;
  if (standIn_.finishAtOnce) {
    FinishVideo(standIn_.rewarded);
    return;
  }
  GameStateManager::Instance().IsInAdPlayTime = true;
}

void VideoAdsManager::FinishVideo(bool rewarded) {
  if (!playing_) return;
  playing_ = false;
  // The video is over, so the app is no longer away for it.
  GameStateManager::Instance().IsInAdPlayTime = false;
  if (auto done = std::exchange(callback_, nullptr)) {
    done(rewarded ? AdResult::AD_SUCCESS : AdResult::AD_FAILED);
  }
}

void InterstitialAdManager::StartInterstitial(std::optional<std::string> interstitialConfig) {
  if (!interstitialConfig) return;
  started_ = true;
  config_ = std::move(interstitialConfig);
}
