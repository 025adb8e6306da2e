#pragma once
// ads/mediation/VexoMonetizationAdsRequestState.h — the request state of every placement id.
//
// Idle (may be requested) -> Requesting (the adapter reported the request) -> Idle (loaded) or
// CalmDown (failed, resting) / Disable (failed too often, given up for the run); CalmDown -> Idle
// once its rest has passed; any -> BlackList (failed to play). A request that has had no answer
// for kRequestTimeoutSeconds of unscaled time counts as failed with "timeout", so an adapter that
// never answers does not hold its network's slot for the run; the adapter is told too
// (VexoAdTurk::OnLoadTimedOut), so that its own one-load gate opens. Times are unscaled ticks.
// The limits come from each network's settings of the format (a missing or non-positive value
// takes the default). Main thread only.

#include <map>
#include <optional>
#include <string>

#include "ads/mediation/VexoVideoAdsConfig.h"
#include "engine/clock.h"

struct VexoMonetizationAdsRequestItem {
  VexoMonetizationAdsFormat adsFormat = VexoMonetizationAdsFormat::video;
  VexoMonetizationAdsPlatform platform = VexoMonetizationAdsPlatform::count;
  std::string placementId;
  PlacementIDState requestState = PlacementIDState::Idle;
  engine::Ticks lastFailTime = 0;
  engine::Ticks requestBeginTime = 0;
  int continuousFailedTimes = 0;
  int totalFailTimes = 0;
  bool timedOut = false;  // the last request failed by time-out; its late failure is not counted
};

class VexoMonetizationAdsRequestState {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;
  static constexpr int mDefaultFailRetryInterval = 90;
  static constexpr int mDefaultMaxContinousFailTimes = 5;
  static constexpr int mDefaultMaxTotalFailTimes = 15;
  static constexpr int mDefaultMaxConcurrentPlacementNumber = 1;
  static constexpr int kRequestTimeoutSeconds = 60;

  void Config(Format format, const VexoMonetizationAdsInitializationSDKModels& settings);
  // The id's state; a rest that has passed makes it Idle, a request past its time-out fails.
  PlacementIDState State(Format format, Platform network, const std::string& id);
  void OnBeginRequest(Format format, Platform network, const std::string& id);
  void OnFinishRequest(Format format, Platform network, const std::string& id, bool success,
                       const std::string& message);
  void OnPlayFailed(Format format, Platform network, const std::string& id);
  // Fails every request of the format past its time-out.
  void ExpireTimedOutRequests(Format format);
  int GetCountsWithPlatformAndState(Format format, Platform network, PlacementIDState state) const;
  int getMaxConcurrentPlacementNumber(Format format, Platform network) const;
  int getMaxRequestConcurrentPlacementNumber(Format format, Platform network) const;
  // When the next item of the format changes on its own: the earliest rest end or request
  // time-out; none when nothing waits. (A request in flight of one network must not keep another
  // network's rested id waiting for its answer.)
  std::optional<engine::Ticks> NextWake(Format format) const;

  int RetryInterval(Format format, Platform network) const;
  int MaxContinuousFailures(Format format, Platform network) const;
  int MaxTotalFailures(Format format, Platform network) const;
  const VexoMonetizationAdsRequestItem* Item(Format format, Platform network,
                                             const std::string& id) const;

  static std::string StateKey(Platform network, const std::string& id);

 private:
  VexoMonetizationAdsRequestItem& Slot(Format format, Platform network, const std::string& id);
  // Fails a request past its time-out and tells the network's adapter.
  void TimeOut(Format format, VexoMonetizationAdsRequestItem& item);
  const std::optional<VexoMonetizationAdsInitializationSDK>* SdkOf(Format format,
                                                                   Platform network) const;

  std::map<Format, VexoMonetizationAdsInitializationSDKModels> mSDKsConfig;
  std::map<Format, std::map<std::string, VexoMonetizationAdsRequestItem>> mStates;
};
