#pragma once
// ads/VideoAdsManager.h — the game's rewarded-video and interstitial managers (stand-ins until
// the ad mediation is built).
//
// StartVideo and StartInterstitial keep the configuration they were started with (none after a
// failed sign-in; a missing interstitial configuration starts nothing). No ad network is served
// yet, so no video is ever ready: CanShowVideoAd answers false and ShowVideo reports AD_FAILED at
// once without touching GameStateManager::IsInAdPlayTime, which a started video would set.
// VungleSdk stands for the one network told about app pauses. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "shell/Singleton.h"

enum class AdPlaceName {
  unknown = 0,
  loading = 1,
  free_bonus = 2,
  offline = 3,
  speed_up = 4,
  money_up = 5,
  weaken_boss = 6,
  shop_box = 7,
  replace_card = 8,
};

enum class AdResult { AD_SUCCESS = 1, AD_FAILED = 2, AD_Interstitial_SUCCESS = 3 };

// The member name; a value without a member prints as its number.
std::string ToString(AdPlaceName place);

class VideoAdsManager : public Utils::Singleton<VideoAdsManager> {
 public:
  void StartVideo(std::optional<std::string> adsConfigStr);
  bool CanShowVideoAd(AdPlaceName place, bool isLogEvent);
  void ShowVideo(AdPlaceName place, std::function<void(AdResult)> callback);

  bool Started() const { return started_; }
  const std::optional<std::string>& Config() const { return config_; }

 protected:
  VideoAdsManager() = default;

 private:
  bool started_ = false;
  std::optional<std::string> config_;
};

class InterstitialAdManager : public Utils::Singleton<InterstitialAdManager> {
 public:
  void StartInterstitial(std::optional<std::string> interstitialConfig);
  bool Started() const { return started_; }

 protected:
  InterstitialAdManager() = default;

 private:
  bool started_ = false;
  std::optional<std::string> config_;
};

// The network SDK that is told when the app pauses and resumes.
class VungleSdk : public Utils::Singleton<VungleSdk> {
 public:
  void OnPause() { paused_ = true; }
  void OnResume() { paused_ = false; }
  bool Paused() const { return paused_; }

 protected:
  VungleSdk() = default;

 private:
  bool paused_ = false;
};
