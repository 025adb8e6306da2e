#pragma once
// ads/adapters/VexoAdFacebookTurk.h — the Audience Network adapter: one SDK ad object per
// placement id for rewarded video, interstitials and banners.
//
// In a development build every placement id sent to the SDK carries its format's test prefix
// (reports name the id without it) and the SDK is told the test devices: "see log" and, for
// banners, the device id of the setting "fb_an_test_device_id" (resources/Config/Settings.json).
// The network's callbacks come on the main thread and are reported at once (a callback from
// another thread is handed to the main thread first). A loaded video that is no longer valid when
// its show is checked is disposed, so that its placement may load again. A video's reward is
// earned by the "complete" callback, which may also come just after "did close": a close without
// it waits briefly for a late one (the impression was reported on open). The network counts as
// started once video is configured for it; interstitial and banner loads wait until then. Not here:
// an app id or SDK start call (the network has none).

#include <map>
#include <string>

#include "ads/adapters/VexoAdSimTurk.h"

class VexoAdFacebookTurk : public VexoAdSimTurk {
 public:
  VexoAdFacebookTurk();

  VexoMonetizationAdsPlatform Platform() const override {
    return VexoMonetizationAdsPlatform::fb_an;
  }

  void InitVideo(const Settings& sdkConfig, const Ids& ids) override;
  bool CanExplicitLoadVideo(const std::string& placementId) override;
  void LoadVideo(const std::string& placementId) override;
  bool CanPlayVideo(const std::string& placementId) override;
  void PlayVideo(const std::string& placementId) override;

  void InitInterstitial(const Settings& interstitialConfig,
                        const Ids& interstitialPlacementIds) override;
  bool CanExplicitLoadInterstitial(const std::string& placementId) override;
  void LoadInterstitial(const std::string& placementId) override;
  bool CanShowInterstitial(const std::string& placementId) override;
  void ShowInterstitial(const std::string& placementId) override;

  void InitBanner(const Settings& sdkConfig, const Ids& placemenIds) override;
  bool CanExplicitLoadBanner(const std::string& placementId) override;
  void LoadBanner(const std::string& placementId) override;
  bool CanShowBanner(const std::string& placementId) override;
  void ShowBanner(const std::string& placementId) override;

  static constexpr const char* mVideoTestPlacementPrefix = "VID_HD_9_16_39S_APP_INSTALL#";
  static constexpr const char* mInterstitialTestPlacementPrefix = "IMG_16_9_APP_INSTALL#";
  static constexpr const char* mBannerTestPlacementPrefix = "IMG_16_9_LINK#";
  // The prefixed form of an id in a development build, the id itself otherwise.
  static std::string WithPrefix(Format format, const std::string& id);
  static std::string WithoutPrefix(Format format, const std::string& id);
  // The test device id of the settings.
  static std::string TestDeviceId();

  const Ids& VideoPlacementIds() const { return mVideoPlacementIds; }
  bool Holds(Format format, const std::string& placementId) const;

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
  struct AdObject {
    bool shown = false;  // a show of it was asked for
  };
  std::map<std::string, AdObject>& MapOf(Format format);
  void Load(Format format, const std::string& placementId);
  // Runs at once on the main thread, else at the main-thread queue's next turn.
  void OnMain(std::function<void()> action);
  void Remove(Format format, const std::string& sdkId);

  std::map<std::string, AdObject> mVideoAds;
  Ids mVideoPlacementIds;
  bool mHasReceivedVideoReward = false;
  std::map<std::string, AdObject> mInterstitialAds;
  Ids mAllInterstitialPlacementIds;
  std::map<std::string, AdObject> mBannerAds;
};
