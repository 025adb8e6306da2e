#pragma once
// ads/mediation/VexoMonetizationAdsManager.h — the centre of the ad package.
//
// Takes each format's configuration (or the copy saved on an earlier run), starts request passes
// through the work dispatcher, answers readiness from the cache, shows an ad with a guard against
// two shows at once, and turns every adapter report into bookkeeping, debug-log lines, events of
// the event package and its own five events, which the format helpers pass to the game.
// Once per run it decides whether this device reports the package's internal events: on when a
// draw r of 0..99 is below the configured percentage (kept until the percentage changes).
// A show is bound to the ad that took it: a close or impression report that matches no show in
// progress (a duplicate, or a close after the guard let a newer show through) is logged and
// dropped, so one show finishes once. Each frame (Tick, driven by the main-thread dispatcher) it
// runs the dispatcher's scheduled passes. Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "ads/mediation/VexoAdDebug.h"
#include "ads/mediation/VexoAdTurk.h"
#include "ads/mediation/VexoAdsEvent.h"
#include "ads/mediation/VexoMonetizationAdsWorkDispatcher.h"
#include "online/events/QeEventTracker.h"

class VexoMonetizationAdsManager : public VexoAdsHelper::Singleton<VexoMonetizationAdsManager>,
                                   public IVexoMonetizationAdsManager {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;
  using Key = VexoMonetizationAdsPlacementKey;
  static constexpr const char* Version = "2.6.6";
  static constexpr const char* kSavedConfigKey = "vexo_monetization_ads_local_saved_config_key";
  static constexpr const char* kPercentageKey = "vexo_ad_internal_event_percentage";
  static constexpr const char* kStateKey = "vexo_ad_internal_event_state_key";
  static constexpr float kShowGuardSeconds = 5.0f;

  // (format, placement key, status)
  VexoAdsHelper::Event<Format, Key, VexoMonetizationAdsStatus> MonetizationAdsDidUpdateStatus;
  // (format, network, placement key, placement id, error)
  VexoAdsHelper::Event<Format, Platform, Key, const std::string&, const std::string&>
      MonetizationAdsWillStartPlaying;
  VexoAdsHelper::Event<Format, Platform, Key, const std::string&> MonetizationAdsDidImpression;
  VexoAdsHelper::Event<Format, Platform, Key, const std::string&> MonetizationAdsDidClick;
  // (..., received reward)
  VexoAdsHelper::Event<Format, Platform, Key, const std::string&, bool> MonetizationAdsDidFinished;

  // ---- game side ----
  void ConfigMonetizationAds(Format format,
                             std::optional<VexoMonetizationAdsInitializationModel> model);
  void StartRequest(Format format);
  bool IsMonetizationAdsReady(Format format, const std::string& place, bool logEvent);
  std::optional<VexoMonetizationAdsAdCacheItem> GetTopPriorityReadyAds(Format format, Key key);
  void ShowMonetizationAds(Format format, Key key, const std::string& place);
  const VexoMonetizationAdsInitializationModel* GetMonetizationInitializationConfig(
      Format format) const;

  VexoMonetizationAdsStatus Status(Format format) const;
  bool IsPlaying(Format format) const;
  int TotalFillCount() const { return mTotalFillCount; }
  int PlatformFillCount(Platform network) const;
  VexoMonetizationAdsWorkDispatcher& WorkDispatcher() { return mWorkDispatcher; }
  VexoMonetizationAdsRequestAbstractStrategy& RequestStrategy() { return mCurrentRequestStrategy; }

  // Runs scheduled request passes (called once a frame).
  void Tick();

  // The sampling draw, 0..99 (tests replace it; nullptr restores the random one).
  static void SetRandomDraw(std::function<int()> draw);

  // ---- adapter side ----
  void monetizationAdsDidRequest(Format format, Platform network, const std::string& id) override;
  void monetizationAdsLoaded(Format format, Platform network, const std::string& id) override;
  void monetizationAdsDidLoadFailed(Format format, Platform network, const std::string& id,
                                    const std::string& error) override;
  void monetizationAdsWillStart(Format format, Platform network, const std::string& id,
                                const std::string& error) override;
  void monetizationAdsDidImpression(Format format, Platform network, const std::string& id,
                                    bool receivedReward) override;
  void monetizationAdsClosedWithReward(Format format, Platform network, const std::string& id,
                                       bool receivedReward) override;
  void monetizationAdsDidClick(Format format, Platform network, const std::string& id) override;

 protected:
  VexoMonetizationAdsManager();
  ~VexoMonetizationAdsManager();

 private:
  struct ShownAd {
    Platform network;
    std::string id;
    bool impressed = false;
  };

  std::optional<VexoMonetizationAdsInitializationModel> CheckUseLocalInitializationData(
      Format format, std::optional<VexoMonetizationAdsInitializationModel> model);
  void mEnableAdInternalEventByPercentage(int percentage);
  void mUpdateMonetizationAdsStatus(Format format, Key key);
  void ReportInternal(QeEventAdSDKInternalEventEnum kind, Format format, Platform network,
                      const std::string& id, const std::string& message = {}, bool flag = true);
  // The show in progress of `format` when it is (network, id); else logs the stray report.
  ShownAd* ShownFor(Format format, Platform network, const std::string& id, const char* report);

  std::map<Format, VexoMonetizationAdsStatus> monetizationAdsStatus;
  VexoMonetizationAdsRequestStrategyByConfigOrder mCurrentRequestStrategy;
  VexoMonetizationAdsWorkDispatcher mWorkDispatcher;
  bool mIsFirstConfigMonetizationAds = true;
  std::map<Format, bool> mIsPlaying;
  std::map<Format, engine::Ticks> mLastBeginPlayingTime;
  std::map<Format, std::string> mPlace;
  std::map<Format, ShownAd> mShown;
  bool _hasConfigAdInternalEventPercentage = false;
  int mTotalFillCount = 0;
  std::map<Platform, int> mPlatformsFillCount;
};
