#include "ads/VideoAdsManager.h"

#include <array>
#include <utility>

#include "data/managers/GameStateManager.h"
#include "shell/TimeUtils.h"

namespace {
constexpr std::array<std::string_view, 9> kPlaceNames{"unknown",     "loading",  "free_bonus",
                                                      "offline",     "speed_up", "money_up",
                                                      "weaken_boss", "shop_box", "replace_card"};

constexpr const char* kStandInNetwork = "stand_in";
constexpr const char* kStandInPlacement = "stand_in_placement_id";
}  // namespace

std::string ToString(AdPlaceName place) {
  const int value = static_cast<int>(place);
  if (value >= 0 && value < static_cast<int>(kPlaceNames.size())) {
    return std::string(kPlaceNames[static_cast<std::size_t>(value)]);
  }
  return std::to_string(value);
}

std::string ToString(AdResult result) {
  switch (result) {
    case AdResult::AD_SUCCESS:
      return "AD_SUCCESS";
    case AdResult::AD_FAILED:
      return "AD_FAILED";
    case AdResult::AD_Interstitial_SUCCESS:
      return "AD_Interstitial_SUCCESS";
  }
  return std::to_string(static_cast<int>(result));
}

void VideoAdsManager::StartVideo(std::optional<std::string> adsConfigStr) {
  startedConfig_ = std::move(adsConfigStr);
  started_ = true;
}

bool VideoAdsManager::CanShowVideoAd(AdPlaceName place, bool isLogEvent) {
  const int value = static_cast<int>(place);
  if (isLogEvent && value >= 0 && value < static_cast<int>(kPlaceNames.size())) {
    ++loggedAsks_[value];
  }
  return standIn_.ready;
}

int VideoAdsManager::LoggedAsks(AdPlaceName place) const {
  const int value = static_cast<int>(place);
  if (value < 0 || value >= static_cast<int>(kPlaceNames.size())) return 0;
  return loggedAsks_[value];
}

void VideoAdsManager::ShowVideo(AdCallback callback, AdPlaceName place, StartAction startAction) {
  currentPlace_ = ToString(place);
  callback_ = std::move(callback);
  // Without a ready video nothing plays; the callback stays held.
  if (!CanShowVideoAd(AdPlaceName::unknown, false)) return;
  playing_ = true;
  beginTime_ = TimeUtils::GetCurrentUTCMilliSeconds();
  if (startAction) startAction(kStandInNetwork, kStandInPlacement);
  if (standIn_.finishAtOnce) {
    FinishVideo(standIn_.rewarded);
    return;
  }
  GameStateManager::Instance().IsInAdPlayTime = true;
}

void VideoAdsManager::FinishVideo(bool rewarded) {
  if (!playing_) return;
  playing_ = false;
  currentAdsShowTime_ =
      static_cast<double>(TimeUtils::GetCurrentUTCMilliSeconds() - beginTime_) / 1000.0;
  // The video is over: the app is no longer away for an ad.
  GameStateManager::Instance().IsInAdPlayTime = false;
  AdCallback callback = std::exchange(callback_, nullptr);
  const std::string place = std::exchange(currentPlace_, std::string());
  if (callback) {
    callback(rewarded ? AdResult::AD_SUCCESS : AdResult::AD_FAILED, kStandInNetwork, place,
             kStandInPlacement);
  }
}

void InterstitialAdManager::StartInterstitial(std::optional<std::string> interstitialConfig) {
  if (!interstitialConfig) return;
  started_ = true;
  config_ = std::move(interstitialConfig);
}
