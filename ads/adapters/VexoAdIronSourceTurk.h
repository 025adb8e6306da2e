#pragma once
// ads/adapters/VexoAdIronSourceTurk.h — the IronSource adapter, in the SDK's demand-only mode
// where every placement id is an instance id.
//
// Video and interstitials are initialised in the SDK one ad unit at a time, then one common
// set-up runs (consent, the event bridge, the application-pause forwarding, the listeners) and
// the network counts as started. The SDK loads rewarded videos by itself and announces each
// available instance; interstitials are loaded on request, at most one load per instance. A
// closed video reports the reward only after the SDK's rewarded event (a late one is waited for
// briefly). SDK events are handed to the main thread, where the instance lists change too.
// Not here: banners, explicit video loads.

#include <string>

#include "ads/adapters/VexoAdSimTurk.h"

class VexoAdIronSourceTurk : public VexoAdSimTurk {
 public:
  VexoAdIronSourceTurk();

  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::ironsource;
  }

  void InitVideo(const Settings& sdkConfig, const Ids& instanceIds) override;
  bool CanPlayVideo(const std::string& instanceId) override;
  void PlayVideo(const std::string& instanceId) override;

  void InitInterstitial(const Settings& interstitialConfig,
                        const Ids& interstitialPlacementIds) override;
  bool CanExplicitLoadInterstitial(const std::string& instanceId) override;
  void LoadInterstitial(const std::string& instanceId) override;
  bool CanShowInterstitial(const std::string& instanceId) override;
  void ShowInterstitial(const std::string& instanceId) override;

  const Ids& AllVideoInstanceIds() const { return mAllVideoInstanceIds; }
  bool IsSDKSetUp() const { return mIsSDKSetUp; }

  // ---- SDK events (any thread) ----
  void OnAdLoaded(Kind kind, const std::string& id) override;
  void OnAdFailedToLoad(Kind kind, const std::string& id, int code,
                        const std::string& message) override;
  void OnAdOpened(Kind kind, const std::string& id) override;
  void OnAdRewarded(Kind kind, const std::string& id) override;
  void OnAdClicked(Kind kind, const std::string& id) override;
  void OnAdClosed(Kind kind, const std::string& id) override;
  void OnAdFailedToShow(Kind kind, const std::string& id, int code,
                        const std::string& message) override;

 private:
  void mSetUpSDK();
  void mAddVideoEventsListener();
  void mAddInterstitialEventListener();
  void handleApplicationPause(bool pauseStatus);
  void onRewardedVideoAvailabilityChanged(const std::string& id, bool available);
  void onInterstitialLoaded(const std::string& id);
  void onInterstitialLoadFail(const std::string& id, const std::string& error);

  bool mIsVideoInit = false;
  bool mIsInterstitialInit = false;
  bool mIsSDKSetUp = false;
  Ids mAllVideoInstanceIds;
  Ids mAllInterstitialInstanceIds;
  Ids mInterstitialLoadingId;
};
