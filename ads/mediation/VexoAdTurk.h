#pragma once
// ads/mediation/VexoAdTurk.h — the base of every ad-network adapter and what an adapter owes the
// mediation manager.
//
// One adapter per network (made by VexoAdTurkBuilder). The mediation calls the format dispatch
// (InitMonetizationAds, CanExplicitLoadMonetizationAds, LoadMonetizationAds,
// CanShowMonetizationAds, ShowMonetizationAds); the base routes it to the format's virtual
// operations, which an adapter overrides for the formats its network serves. Loads asked before
// the network's SDK has started wait in a per-format queue, at most as many as the network may
// load at once (and no more than its request limit); OnPlatformInitialized(true) runs them.
// An adapter reports every SDK outcome through MonetizationAdsDelegate, on the main thread:
// SDK callbacks go through VexoAdsMainThreadDispatcher first. Consent to personalised ads is the
// one setting AdsConsent() (resources/Config/Settings.json, "ads_consent"); no adapter claims it.
// Not here: any network's SDK (sdk/ads/SimAds.h is what adapters talk to).

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ads/mediation/VexoMonetizationAdsTypes.h"
#include "ads/mediation/VexoVideoAdsConfig.h"

class IVexoMonetizationAdsManager {
 public:
  virtual ~IVexoMonetizationAdsManager() = default;
  virtual void monetizationAdsDidRequest(VexoMonetizationAdsFormat format,
                                         VexoMonetizationAdsPlatform network,
                                         const std::string& placementId) = 0;
  virtual void monetizationAdsLoaded(VexoMonetizationAdsFormat format,
                                     VexoMonetizationAdsPlatform network,
                                     const std::string& placementId) = 0;
  virtual void monetizationAdsDidLoadFailed(VexoMonetizationAdsFormat format,
                                            VexoMonetizationAdsPlatform network,
                                            const std::string& placementId,
                                            const std::string& error) = 0;
  // An ad opened (empty error) or could not start (the error text).
  virtual void monetizationAdsWillStart(VexoMonetizationAdsFormat format,
                                        VexoMonetizationAdsPlatform network,
                                        const std::string& placementId,
                                        const std::string& error) = 0;
  virtual void monetizationAdsDidImpression(VexoMonetizationAdsFormat format,
                                            VexoMonetizationAdsPlatform network,
                                            const std::string& placementId,
                                            bool receivedReward) = 0;
  virtual void monetizationAdsClosedWithReward(VexoMonetizationAdsFormat format,
                                               VexoMonetizationAdsPlatform network,
                                               const std::string& placementId,
                                               bool receivedReward) = 0;
  virtual void monetizationAdsDidClick(VexoMonetizationAdsFormat format,
                                       VexoMonetizationAdsPlatform network,
                                       const std::string& placementId) = 0;
};

class VexoAdTurk {
 public:
  using Settings = VexoMonetizationAdsInitializationSDK;
  using Ids = std::vector<std::string>;
  static constexpr int kNoLimit = INT_MAX;

  virtual ~VexoAdTurk() = default;

  // ---- what adapters override (the base: nothing integrated) ----
  virtual VexoMonetizationAdsPlatform Platform() const = 0;
  // Most requests of a format outstanding at once; a format missing has no limit.
  virtual std::map<VexoMonetizationAdsFormat, int> MaxRequestConcurrentNumber() const { return {}; }

  virtual void InitVideo(const Settings& settings, const Ids& ids);
  virtual bool CanExplicitLoadVideo(const std::string&) { return false; }
  virtual void LoadVideo(const std::string&) {}
  virtual bool CanPlayVideo(const std::string&) { return false; }
  virtual void PlayVideo(const std::string&) {}

  virtual void InitInterstitial(const Settings& settings, const Ids& ids);
  virtual bool CanExplicitLoadInterstitial(const std::string&) { return false; }
  virtual void LoadInterstitial(const std::string&) {}
  virtual bool CanShowInterstitial(const std::string&) { return false; }
  virtual void ShowInterstitial(const std::string&) {}

  virtual void InitBanner(const Settings& settings, const Ids& ids);
  virtual bool CanExplicitLoadBanner(const std::string&) { return false; }
  virtual void LoadBanner(const std::string&) {}
  virtual bool CanShowBanner(const std::string&) { return false; }
  virtual void ShowBanner(const std::string&) {}

  // The mediation stopped waiting for the answer to this load (its request time-out). An adapter
  // that lets only one load out at a time opens that gate again here, and drops the abandoned
  // load's answer should it still come. The base keeps no such gate.
  virtual void OnLoadTimedOut(VexoMonetizationAdsFormat, const std::string&) {}

  // ---- the format dispatch the mediation calls ----
  // None settings or none ids: nothing. Otherwise keeps the settings, appends the ids and, the
  // first time for the format, calls its Init.
  void InitMonetizationAds(VexoMonetizationAdsFormat format,
                           const std::optional<Settings>& settings, const std::optional<Ids>& ids);
  bool HasConfigPlatform(VexoMonetizationAdsFormat format) const;
  bool HasConfigInPlacementIdList(VexoMonetizationAdsFormat format, const std::string& id) const;
  int GetMaxConcurrentNumber(VexoMonetizationAdsFormat format) const;
  int GetMaxRequestConcurrentNumber(VexoMonetizationAdsFormat format) const;
  bool CanExplicitLoadMonetizationAds(VexoMonetizationAdsFormat format, const std::string& id);
  void LoadMonetizationAds(VexoMonetizationAdsFormat format, const std::string& id);
  bool CanShowMonetizationAds(VexoMonetizationAdsFormat format, const std::string& id);
  void ShowMonetizationAds(VexoMonetizationAdsFormat format, const std::string& id);
  // The adapter's SDK finished starting. Success runs every queued load in queue order.
  void OnPlatformInitialized(bool success, const std::string& error = {});

  bool IsPlatformInitialized() const { return _isPlatformInitialized; }
  const Ids& QueuedLoads(VexoMonetizationAdsFormat format) const;
  const std::optional<Settings> SettingsOf(VexoMonetizationAdsFormat format) const;

  // Consent to personalised ads, from resources/Config/Settings.json ("ads_consent",
  // false when missing), read at each call: the one answer every adapter gives its network.
  static bool AdsConsent();

  IVexoMonetizationAdsManager* MonetizationAdsDelegate = nullptr;  // the manager (not owned)

 protected:
  std::map<VexoMonetizationAdsFormat, Settings> _monetizationAdsInitializationSdks;
  std::map<VexoMonetizationAdsFormat, Ids> _allPlacementIds;
  std::map<VexoMonetizationAdsFormat, bool> _hasConfigPlatform;
  std::map<VexoMonetizationAdsFormat, Ids> _adNeedLoadBeforeInit;
  bool _isPlatformInitialized = false;
  // For the adapters' own use.
  bool _hasSDKStartInitialize = false;
  bool _hasRewardedVideoReceivedReward = false;
  std::map<VexoMonetizationAdsFormat, std::string> _currentIsShowingId;
  std::map<VexoMonetizationAdsFormat, std::string> _currentIsLoadingId;

 private:
  void LogNotIntegrated(const char* what) const;
};
