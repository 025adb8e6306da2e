#pragma once
// ads/VideoAdsManager.h — rewarded video and interstitials as the game sees them (stand-ins
// until the ad mediation is built).
//
// Offers the ad places, the video result, readiness (CanShowVideoAd), playing a video for a
// window (ShowVideo) and the start with the remote configuration (StartVideo). Behind it there is
// no ad network yet: readiness and the outcome of a video are scripted (SetStandIn). By default a
// video is always ready and finishes at once with its reward, as on a desktop build. With
// `finishAtOnce` off a started video plays until FinishVideo is called, as on a phone: while it
// plays GameStateManager::IsInAdPlayTime is set, and the result clears it again.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/Singleton.h"

enum class AdPlaceName : int {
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

enum class AdResult : int { AD_SUCCESS = 1, AD_FAILED = 2, AD_Interstitial_SUCCESS = 3 };

// The member names; a value without a member prints as its number.
std::string ToString(AdPlaceName place);
std::string ToString(AdResult result);

class VideoAdsManager : public Utils::Singleton<VideoAdsManager> {
 public:
  // (result, network name, place name, placement id).
  using AdCallback =
      std::function<void(AdResult, const std::string&, const std::string&, const std::string&)>;
  // (network name, placement id), called when a video starts.
  using StartAction = std::function<void(const std::string&, const std::string&)>;

  // How the stand-in behaves.
  struct StandIn {
    bool ready = true;         // CanShowVideoAd's answer
    bool finishAtOnce = true;  // ShowVideo finishes at once (desktop) or waits for FinishVideo
    bool rewarded = true;      // the outcome of a video finished at once
  };
  void SetStandIn(const StandIn& standIn) { standIn_ = standIn; }
  const StandIn& GetStandIn() const { return standIn_; }

  // Configures rewarded video from the remote text; none after a failed sign-in.
  void StartVideo(std::optional<std::string> adsConfigStr);
  const std::optional<std::string>& StartedConfig() const { return startedConfig_; }
  bool IsStarted() const { return started_; }

  // Whether a video is ready. With `isLogEvent` the answer is counted per place (LoggedAsks).
  bool CanShowVideoAd(AdPlaceName place, bool isLogEvent);
  int LoggedAsks(AdPlaceName place) const;

  // Plays a video for `place`; the callback gets the result. An earlier unfinished callback is
  // dropped. Without a ready video nothing plays and the callback stays held.
  void ShowVideo(AdCallback callback, AdPlaceName place, StartAction startAction = {});
  // The playing video closes, with or without its reward: clears IsInAdPlayTime, then the held
  // callback (if any) gets the result and is released.
  void FinishVideo(bool rewarded);
  bool IsPlaying() const { return playing_; }
  // Seconds the last finished video was shown.
  double CurrentAdsShowTime() const { return currentAdsShowTime_; }

 protected:
  VideoAdsManager() = default;

 private:
  StandIn standIn_;
  std::optional<std::string> startedConfig_;
  bool started_ = false;
  bool playing_ = false;
  int64_t beginTime_ = 0;  // UTC milliseconds when the playing video started
  double currentAdsShowTime_ = 0;
  std::string currentPlace_;
  AdCallback callback_;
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
