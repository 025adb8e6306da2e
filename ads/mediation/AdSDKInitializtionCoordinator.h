#pragma once
// ads/mediation/AdSDKInitializtionCoordinator.h — the scene component the adapters share for
// their networks' SDKs.
//
// Each frame it pumps the simulated networks (sdk/ads/SimAds.h) with the engine's unscaled time,
// so load latencies and rests run on the engine's clock (the manual clock in tests), and it makes
// a network's "pause the app" show reach the engine as the app's pause and resume notices. It
// keeps the pause handlers the adapters register, the AppLovin event observers (events are
// handed to them on the main thread), and starts adapters' routines on itself through the
// main-thread queue. Main thread only, except onAppLovinEventReceived.

#include <functional>
#include <map>
#include <string>

#include "ads/mediation/VexoAdsEvent.h"
#include "engine/routine.h"
#include "shell/MonoSingleton.h"

// The IronSource SDK's event receiver: its events come as messages to this object.
class IronSourceEvents : public engine::Component {};

using ApplicationPauseHandler = std::function<void(bool)>;
using ApplovinEventObserver = std::function<void(const std::string&)>;

class AdSDKInitializtionCoordinator : public MonoSingleton<AdSDKInitializtionCoordinator> {
 public:
  void AddIronSourceBridge();
  // Returns an id for RemoveApplicationPauseHandler.
  int AddApplicationPauseHandler(ApplicationPauseHandler handler);
  void RemoveApplicationPauseHandler(int id);
  void BeginRoutine(engine::Routine routine);
  int AddApplovinEventsObserver(ApplovinEventObserver observer);
  void RemoveApplovinEventsObserve(int id);
  // Thread-safe: the SDK's event message; observers get it on the main thread.
  void onAppLovinEventReceived(std::string eventText);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  bool ironSourceBridge_ = false;
  VexoAdsHelper::Event<bool> pauseHandlers_;
  VexoAdsHelper::Event<const std::string&> applovinObservers_;
};
