#include "ads/VideoAdsManager.h"

#include <iterator>
#include <utility>

#include "data/managers/GameStateManager.h"
#include "engine/enum_names.h"
#include "shell/TimeUtils.h"

namespace {
constexpr engine::EnumName<AdPlaceName> kPlaceNames[] = {
    {AdPlaceName::unknown, "unknown"},           {AdPlaceName::loading, "loading"},
    {AdPlaceName::free_bonus, "free_bonus"},     {AdPlaceName::offline, "offline"},
    {AdPlaceName::speed_up, "speed_up"},         {AdPlaceName::money_up, "money_up"},
    {AdPlaceName::weaken_boss, "weaken_boss"},   {AdPlaceName::shop_box, "shop_box"},
    {AdPlaceName::replace_card, "replace_card"},
};
constexpr int kPlaceCount = static_cast<int>(std::size(kPlaceNames));

constexpr engine::EnumName<AdResult> kResultNames[] = {
    {AdResult::AD_SUCCESS, "AD_SUCCESS"},
    {AdResult::AD_FAILED, "AD_FAILED"},
    {AdResult::AD_Interstitial_SUCCESS, "AD_Interstitial_SUCCESS"},
};

constexpr const char* kStandInNetwork = "stand_in";
constexpr const char* kStandInPlacement = "stand_in_placement_id";
}  // namespace

std::string ToString(AdPlaceName place) {
  return engine::NameOf(kPlaceNames, place);
}

std::string ToString(AdResult result) {
  return engine::NameOf(kResultNames, result);
}

void VideoAdsManager::StartVideo(std::optional<std::string> adsConfigStr) {
  startedConfig_ = std::move(adsConfigStr);
  started_ = true;
}

bool VideoAdsManager::CanShowVideoAd(AdPlaceName place, bool isLogEvent) {
  const int value = static_cast<int>(place);
  if (isLogEvent && value >= 0 && value < kPlaceCount) {
    ++loggedAsks_[value];
  }
  return standIn_.ready;
}

int VideoAdsManager::LoggedAsks(AdPlaceName place) const {
  const int value = static_cast<int>(place);
  if (value < 0 || value >= kPlaceCount) return 0;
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
