#pragma once
// ads/adapters/VexoAdApplovinTurk.h — the AppLovin adapter: rewarded video and interstitials per
// zone id, with the SDK's events arriving as event texts.
//
// The SDK names no zone in its texts, so at most one load per format is outstanding and the
// adapter attributes each text to the zone it is loading or showing. The texts reach the
// adapter through the SDK coordinator on the main thread and are matched by the markers below,
// first match wins. When the mediation gives up waiting for a load, the format's next load may
// go out; as the texts cannot tell the two loads apart, a loaded text that comes while the
// abandoned one may still answer counts only if the SDK holds an ad for the zone being loaded
// (a failed text counts for that zone, as ever). A video's reward is earned only by the SDK's
// "REWARDAPPROVED" (a close before it waits briefly for a late one; an early close or a reward
// time-out earns nothing). Not here: banners.

#include <string>

#include "ads/adapters/VexoAdSimTurk.h"
#include "sdk/ads/SimAdsEventTexts.h"

class VexoAdApplovinTurk : public VexoAdSimTurk {
 public:
  VexoAdApplovinTurk();
  ~VexoAdApplovinTurk() override;

  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::applovin;
  }
  std::map<VexoMonetizationAdsFormat, int> MaxRequestConcurrentNumber() const override {
    return {{VexoMonetizationAdsFormat::video, 1}, {VexoMonetizationAdsFormat::interstitials, 1}};
  }

  void InitVideo(const Settings& monetizationAdsConfig, const Ids& videoZoneIds) override;
  bool CanExplicitLoadVideo(const std::string& placementId) override;
  void LoadVideo(const std::string& zoneId) override;
  bool CanPlayVideo(const std::string& zoneId) override;
  void PlayVideo(const std::string& zoneId) override;

  void InitInterstitial(const Settings& interstitialConfig,
                        const Ids& interstitialPlacementIds) override;
  bool CanExplicitLoadInterstitial(const std::string& zoneId) override;
  void LoadInterstitial(const std::string& zoneId) override;
  bool CanShowInterstitial(const std::string& zoneId) override;
  void ShowInterstitial(const std::string& zoneId) override;
  void OnLoadTimedOut(Format format, const std::string& zoneId) override;

  bool IsSDKInitialized() const { return mIsSDKInitlized; }
  const simads::EventTextSender& EventTexts() const { return texts_; }

 private:
  void mInitSDK(const std::string& sdkKey);
  void handleAppLovinVideoEventReceived(const std::string& ev);
  void HandleAppLovinInterstitialEventReceived(const std::string& ev);

  bool mIsSDKInitlized = false;
  std::string mVideoLastLoadingZoneId;
  std::string mVideoLastPlayingZoneId;
  Ids mVideoAllZoneIds;
  bool mVideoIsPlaying = false;
  bool mVideoShouldGiveReward = false;
  bool mVideoClosedEarly = false;
  bool mVideoHidden = false;
  bool mVideoLoadAbandoned = false;  // a video load was given up on and has not answered
  std::string mInterstitialLastLoadingZoneId;
  std::string mInterstitialLastPlayingZoneId;
  Ids mInterstitialAllZoneIds;
  bool mInterstitialIsPlaying = false;
  bool mInterstitialLoadAbandoned = false;
  simads::EventTextSender texts_;
};
