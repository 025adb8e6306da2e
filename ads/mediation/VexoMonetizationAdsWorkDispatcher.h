#pragma once
// ads/mediation/VexoMonetizationAdsWorkDispatcher.h — runs request passes and shows for the
// mediation manager.
//
// Owns every format's configuration, the request state and the cache. A request pass loads the
// strategy's candidates through their adapters. Passes start on the format's configuration, a
// load failure, a load success whose id used up its cap, a will-start error and every close;
// besides, a pass is scheduled for the earliest moment an id may become requestable on its own
// (a rest ends, a request times out, spent caps refill), so a burst of failures or a spent cap
// never stops requests for the run (Tick runs the scheduled passes; the manager calls it each
// frame); and a show that had to drop cached ads its adapter refused runs a pass for them.
// A pass asked for while one runs is run right after it, never inside it. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "ads/mediation/VexoAdTurk.h"
#include "ads/mediation/VexoMonetizationAdsCache.h"
#include "ads/mediation/VexoMonetizationAdsRequestState.h"
#include "ads/mediation/VexoMonetizationAdsRequestStrategy.h"

class VexoMonetizationAdsWorkDispatcher {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;

  explicit VexoMonetizationAdsWorkDispatcher(VexoMonetizationAdsRequestAbstractStrategy* strategy);

  void OnInitializationConfig(Format format,
                              const std::optional<VexoMonetizationAdsInitializationModel>& model,
                              IVexoMonetizationAdsManager* manager);
  bool mVerifyConfig(Format format) const;
  void RequestMonetizationAds(
      Format format, const std::optional<VexoMonetizationAdsPlacementIdModel>& preferred = {});
  void OnRequestBegin(Format format, Platform network, const std::string& id);
  void OnRequestFinished(Format format, const std::string& placementKey, Platform network,
                         const std::string& id, bool success, const std::string& message);
  void OnMonetizationAdsWillStart(Format format, Platform network, const std::string& id,
                                  const std::string& error);
  void OnMonetizationAdsClose(Format format, Platform network, const std::string& id,
                              bool receivedReward);
  // Takes cached ads in configuration order until an adapter takes the show; that adapter, or
  // null when none could. `onTaken` hears the ad just before its adapter is asked to show it.
  VexoAdTurk* ShowMonetizationAds(
      Format format, const std::string& placementKey,
      const std::function<void(const VexoMonetizationAdsAdCacheItem&)>& onTaken = {});
  std::optional<VexoMonetizationAdsAdCacheItem> GetTopPriorityReadyMonetizationAds(
      Format format, const std::string& placementKey) const;

  // Runs the passes whose time has come.
  void Tick();
  std::optional<engine::Ticks> ScheduledPass(Format format) const;

  const VexoMonetizationAdsInitializationModel* GetMonetizationInitializationConfig(
      Format format) const;
  VexoMonetizationAdsCache& MonetizationCache() { return _mMonetizationCache; }
  VexoMonetizationAdsRequestState& RequestState() { return mRequestState; }

 private:
  std::optional<VexoMonetizationAdsAdCacheItem> mTakeCachedItemOutWithRespectingConfigOrder(
      Format format, const std::string& placementKey);
  void RunPass(Format format);
  void Schedule(Format format);

  VexoMonetizationAdsConfigMap _mMonetizationAdsConfig;
  VexoMonetizationAdsRequestState mRequestState;
  VexoMonetizationAdsCache _mMonetizationCache;
  VexoMonetizationAdsRequestAbstractStrategy* mRequestStrategy;
  int mContinousFailRequestNumber = 0;
  std::map<Format, bool> mISFirstRequest;
  std::map<Format, bool> passRunning_;
  std::map<Format, bool> passAgain_;
  std::map<Format, engine::Ticks> scheduled_;
};
