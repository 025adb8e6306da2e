#pragma once
// ads/adapters/VexoAdAdmobTurk.h — the AdMob adapter: rewarded video through the SDK's one
// rewarded-video object, interstitials and banners through one SDK object per ad unit id.
//
// One video at a time: the ad unit of the video being loaded, loaded or shown is remembered and
// no other video load starts until that load fails, the video closes, the SDK turns out to have
// dropped it (the show check finds a loaded video gone, or a show fails), or the mediation gives
// up waiting for the load: then it is forgotten so that AdMob videos load again, and a late
// answer for an ad unit other than the remembered one is dropped. The reward is earned by the
// SDK's rewarded callback, which may also come just after the close: a close without it waits
// briefly for a late one. Requests carry the test device in a development build and the
// child-directed tag otherwise. SDK callbacks are handed to the main thread; the state they
// change at once is guarded by one lock.
// Not here: retry timing (the mediation's), a real AdMob SDK (SimAds network "admob").

#include <map>
#include <mutex>
#include <string>

#include "ads/adapters/VexoAdSimTurk.h"

class VexoAdAdmobTurk : public VexoAdSimTurk {
 public:
  VexoAdAdmobTurk();

  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::admob;
  }

  void InitVideo(const Settings& sdkConfig, const Ids& placementIds) override;
  bool CanExplicitLoadVideo(const std::string& placementId) override;
  void LoadVideo(const std::string& adUnitId) override;
  bool CanPlayVideo(const std::string& placement) override;
  void PlayVideo(const std::string& adUnitId) override;

  void InitInterstitial(const Settings& sdkConfig, const Ids& placementIds) override;
  bool CanExplicitLoadInterstitial(const std::string& adUnitId) override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool CanShowInterstitial(const std::string& placement) override;
  void ShowInterstitial(const std::string& placement) override;

  void InitBanner(const Settings& sdkConfig, const Ids& placementIds) override;
  bool CanExplicitLoadBanner(const std::string& adUnitId) override;
  void LoadBanner(const std::string& placement) override;
  bool CanShowBanner(const std::string& placement) override;
  void ShowBanner(const std::string& placement) override;
  void OnLoadTimedOut(Format format, const std::string& id) override;

  // The device's test id: the upper-case MD5 of the device id.
  static std::string GetTestDevice();
  // Lower-case hex MD5 of the text's bytes; empty for an empty text.
  static std::string Md5Sum(const std::string& strToEncrypt);

  // For tests and the debug view.
  std::string LastRewardVideoAdUnitId() const;
  bool HoldsInterstitial(const std::string& adUnitId) const;
  enum class BannerPosition { Bottom, Top };
  std::optional<BannerPosition> BannerPositionOf(const std::string& adUnitId) const;

  // ---- SDK callbacks ----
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
  // An interstitial or banner object of the SDK, held from its load until it fails or closes.
  struct AdObject {
    BannerPosition position = BannerPosition::Bottom;
    bool loaded = false;  // its ad loaded and no show of it was asked for yet
  };

  void mInitSDK(const std::string& appId);
  void mConfigVideoEvent();
  void mBuildRequest(bool childDirected);
  void mSaveInterstitial(const std::string& adUnitId);
  void mRemoveInterstitial(const std::string& adUnitId, bool destroy);
  void mSaveBanner(const std::string& adUnitId);
  void mRemoveBanner(const std::string& adUnitId, bool destroy);
  void mRemoveObject(Kind kind, const std::string& adUnitId);
  // Takes and forgets the remembered video ad unit (under the lock).
  std::string TakeVideoUnit();

  bool mIsSDKInitlized = false;
  bool mRewardVideoSingleton = false;  // the SDK's rewarded-video object was taken
  std::string mLastRewardVideoAdUnitId;
  Ids mVideoUnitIds;
  bool mHasReceivedVideoReward = false;
  bool _videoIsChildDirected = false;
  bool mVideoOpened = false;  // the video being shown reported its start
  bool mVideoLoaded = false;  // the remembered video loaded and no show of it started yet
  std::map<std::string, AdObject> mInterstitialAds;
  Ids mAllInterstitialAdUnitIds;
  bool _interstitialIsChildDirected = false;
  std::map<std::string, AdObject> mBannerAds;
  Ids mAllBannerAdUnitIds;
  mutable std::mutex mutex_;  // the state above that SDK callbacks change at once
};
