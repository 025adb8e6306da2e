#pragma once
// ads/VideoAdsManager.h — the game's rewarded-video and interstitial managers (stand-ins until
// the ad mediation is built).
//
// StartVideo and StartInterstitial keep the configuration they were started with (none after a
// failed sign-in; a missing interstitial configuration starts nothing). No ad network is served
// yet: readiness and the outcome of a video are scripted (SetStandIn). By default no video is
// ever ready: CanShowVideoAd answers false and ShowVideo reports AD_FAILED at once. A ready video
// finishes at once with the scripted outcome (as a desktop build would), or, with `finishAtOnce`
// off, plays until FinishVideo as on a phone: while it plays GameStateManager::IsInAdPlayTime is
// set, and its result clears the flag again before the callback runs.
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
  // How the stand-in behaves.
  struct StandIn {
    bool ready = false;        // CanShowVideoAd's answer
    bool finishAtOnce = true;  // a shown video ends at once, or plays until FinishVideo
    bool rewarded = true;      // the outcome of a video that ends at once
  };
  void SetStandIn(const StandIn& standIn) { standIn_ = standIn; }
  const StandIn& GetStandIn() const { return standIn_; }

  void StartVideo(std::optional<std::string> adsConfigStr);
  bool CanShowVideoAd(AdPlaceName place, bool isLogEvent);
  // How often a place asked with logging on (the ready / not-ready event of the mediation).
  int LoggedAsks(AdPlaceName place) const;
  // Plays a video for `place`; the callback gets its result. An earlier unfinished callback is
  // dropped.
  void ShowVideo(AdPlaceName place, std::function<void(AdResult)> callback);
  // The playing video closes, with or without its reward.
  void FinishVideo(bool rewarded);
  bool IsPlaying() const { return playing_; }

  bool Started() const { return started_; }
  const std::optional<std::string>& Config() const { return config_; }

 protected:
  VideoAdsManager() = default;

 private:
  StandIn standIn_;
  bool started_ = false;
  std::optional<std::string> config_;
  bool playing_ = false;
  std::function<void(AdResult)> callback_;
  int loggedAsks_[9] = {};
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
