#pragma once
// ads/VideoAdsManager.h — rewarded video and interstitials as the game sees them.
//
// VideoAdsManager is the game's one entry to rewarded video, over the mediation's video helper
// (ads/mediation/VexoMonetizationAdsDelegate.h): StartVideo configures the video format from the
// sign-in answer's text (or, with none, from the configuration saved on an earlier run),
// CanShowVideoAd answers from the format's status, ShowVideo plays a video for a window and the
// window's callback gets the outcome once the ad closes: AD_SUCCESS only when the network said
// the video was watched to its reward. A show that cannot start (nothing playable, the network
// refused) reports AD_FAILED at once. While a video plays GameStateManager::IsInAdPlayTime is
// set (the desktop game covers itself with the ad window, as a phone does with the network's).
// A desktop editor run (SetDesktopEditor) has no networks: every place is ready and a show
// reports AD_SUCCESS at once with placement id "editor_test_placement_id".
//
// InterstitialAdManager configures the interstitial format the same way and can show one with a
// callback; no screen shows interstitials. PlayableAdManager only names the shop place.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ads/mediation/VexoMonetizationAdsTypes.h"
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
  // (result, network, place name, placement id).
  using AdCallback = std::function<void(AdResult, VexoMonetizationAdsPlatform, const std::string&,
                                        const std::string&)>;
  // (network name, placement id), called when a video starts.
  using StartAction = std::function<void(const std::string&, const std::string&)>;

  static constexpr const char* kEditorPlacementId = "editor_test_placement_id";

  // Configures rewarded video from the remote text; none after a failed sign-in (the saved
  // configuration is used). A text that is not a configuration is logged and configures nothing.
  void StartVideo(std::optional<std::string> adsConfigStr);

  // Whether a video is ready. With `isLogEvent` the mediation reports the ready test for `place`.
  bool CanShowVideoAd(AdPlaceName place, bool isLogEvent);

  // Plays a video for `place`; the callback gets the result. An earlier unfinished callback is
  // dropped. Without a ready video nothing plays and the callback stays held.
  void ShowVideo(AdCallback callback, AdPlaceName place, StartAction startAction = {});

  // Seconds between the start and the rewarded finish of the last video.
  float CurrentAdsShowTime() const { return currentAdsShowTime_; }
  // Whether a callback waits for the result of a video.
  bool HoldsCallback() const { return static_cast<bool>(callback_); }

  // Figures of this run: ads that closed, and AD_SUCCESS results handed to a window.
  int VideosWatched() const { return videosWatched_; }
  int VideoRewards() const { return videoRewards_; }

  // A desktop editor run: no networks, every video is ready and rewarded at once.
  void SetDesktopEditor(bool editor) { desktopEditor_ = editor; }
  bool IsDesktopEditor() const { return desktopEditor_; }

 protected:
  VideoAdsManager();

 private:
  void VideoWillPlayHandler(VexoMonetizationAdsPlatform network, const std::string& placementKey,
                            const std::string& placementId, const std::string& error);
  void VideoDidFinishHandler(VexoMonetizationAdsPlatform network, const std::string& placementKey,
                             const std::string& placementId, bool hasReward);
  void LogEvent(const StartAction& startAction);
  static void LogFinishEvent(VexoMonetizationAdsPlatform network);

  bool desktopEditor_ = false;
  std::string currentPlace_;
  AdCallback callback_;
  int64_t beginTime_ = 0;  // whole UTC seconds when the last video started
  float currentAdsShowTime_ = 0.0f;
  int videosWatched_ = 0;
  int videoRewards_ = 0;
};

class InterstitialAdManager : public Utils::Singleton<InterstitialAdManager> {
 public:
  // (result, placement id).
  using AdCallback = std::function<void(AdResult, const std::string&)>;
  static constexpr const char* kEditorId = "editor_test_id";

  // Configures interstitials from the remote text; with none nothing is configured this run.
  void StartInterstitial(std::optional<std::string> interstitialConfig);
  bool CanShowInterstitialAd(const std::string& place);
  // Shows an interstitial at `places` when one is ready (tested at "shop"); the callback gets
  // AD_SUCCESS with the placement id when it is dismissed.
  void ShowInterstitalAD(const std::string& places, AdCallback callback);
  // Shows one a second from now, without a readiness test and without a callback.
  void ShowInterstitial(const std::string& places);
  void OnWillPlayLogEvent(const std::string& /*network*/, const std::string& /*placementId*/) {}

  int64_t ShowTime() const { return showTime; }
  const std::string& CurrentPlace() const { return currentPlace_; }
  void SetDesktopEditor(bool editor) { desktopEditor_ = editor; }

 protected:
  InterstitialAdManager();

 private:
  void InterstitialImpression(VexoMonetizationAdsPlatform, const std::string&, const std::string&) {
  }
  void InterstitialDismiss(VexoMonetizationAdsPlatform network, const std::string& placementKey,
                           const std::string& placementId, bool hasReward);

  bool desktopEditor_ = false;
  std::string currentPlace_;
  AdCallback callback_;
  int64_t showTime = 0;
};

class PlayableAdManager : public Utils::Singleton<PlayableAdManager> {
 public:
  static constexpr const char* SHOP = "shop";

 protected:
  PlayableAdManager() = default;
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
