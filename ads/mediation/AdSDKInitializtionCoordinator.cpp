// The adapters' shared SDK component.
#include "ads/mediation/AdSDKInitializtionCoordinator.h"

#include <memory>

#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "sdk/ads/SimAds.h"

void AdSDKInitializtionCoordinator::Awake() {
  // The hook captures nothing, so it does not depend on this component's lifetime, and it does
  // nothing when no engine is running.
  simads::World::Default().SetAppPauseHook([](bool paused) {
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) {
      engine->NotifyApplicationPause(paused);
    }
  });
}

void AdSDKInitializtionCoordinator::OnDestroy() {
  simads::World::Default().SetAppPauseHook({});
}

void AdSDKInitializtionCoordinator::Update() {
  simads::World::Default().Pump(engine::Engine::Current().UnscaledTicks());
}

void AdSDKInitializtionCoordinator::AddIronSourceBridge() {
  // The events object survives scene changes, so one is enough; the flag turns further calls into
  // no-ops.
  if (ironSourceBridge_) return;
  ironSourceBridge_ = true;
  engine::GameObject* object = engine::Engine::Current().CreateObject("IronSourceEvents");
  object->AddComponent<IronSourceEvents>();
  engine::Engine::Current().DontDestroyOnLoad(*object);
}

int AdSDKInitializtionCoordinator::AddApplicationPauseHandler(ApplicationPauseHandler handler) {
  return pauseHandlers_.Add(std::move(handler));
}

void AdSDKInitializtionCoordinator::RemoveApplicationPauseHandler(int id) {
  pauseHandlers_.Remove(id);
}

void AdSDKInitializtionCoordinator::OnApplicationPause(bool paused) {
  pauseHandlers_(paused);
}

void AdSDKInitializtionCoordinator::BeginRoutine(engine::Routine routine) {
  // The shared pointer keeps the lambda copyable even if a routine can only be moved. The lambda
  // moves the routine out, so it must run only once.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  VexoAdsMainThreadDispatcher::Enqueue([held] { Instance().StartRoutine(std::move(*held)); });
}

int AdSDKInitializtionCoordinator::AddApplovinEventsObserver(ApplovinEventObserver observer) {
  return applovinObservers_.Add(std::move(observer));
}

void AdSDKInitializtionCoordinator::RemoveApplovinEventsObserve(int id) {
  applovinObservers_.Remove(id);
}

void AdSDKInitializtionCoordinator::onAppLovinEventReceived(std::string eventText) {
  // The lambda owns the text, because the caller's thread may have moved on by the time the queue
  // runs it. The observers are not touched on the calling thread.
  VexoAdsMainThreadDispatcher::Enqueue(
      [text = std::move(eventText)] { Instance().applovinObservers_(text); });
}
