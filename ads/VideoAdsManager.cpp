#include "ads/VideoAdsManager.h"

#include <array>
#include <utility>

std::string ToString(AdPlaceName place) {
  static constexpr std::array<const char*, 9> names{"unknown",     "loading",  "free_bonus",
                                                    "offline",     "speed_up", "money_up",
                                                    "weaken_boss", "shop_box", "replace_card"};
  const auto i = static_cast<std::size_t>(place);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(place));
}

void VideoAdsManager::StartVideo(std::optional<std::string> adsConfigStr) {
  started_ = true;
  config_ = std::move(adsConfigStr);
}

bool VideoAdsManager::CanShowVideoAd(AdPlaceName place, bool isLogEvent) {
  (void)place;
  (void)isLogEvent;
  return false;
}

void VideoAdsManager::ShowVideo(AdPlaceName place, std::function<void(AdResult)> callback) {
  (void)place;
  if (callback) callback(AdResult::AD_FAILED);
}

void InterstitialAdManager::StartInterstitial(std::optional<std::string> interstitialConfig) {
  if (!interstitialConfig) return;
  started_ = true;
  config_ = std::move(interstitialConfig);
}
