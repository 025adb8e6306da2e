#pragma once
// online/events/AppsFlyerTrackerCallbacks.h — the scene component that hears the attribution
// SDK and sends the attribution updates to our game server.
//
// It lives on the kept object "AppsFlyerTrackerCallbacks" (AppsFlyerPlugin::Init makes it). From
// its first frame it listens to AppsFlyerManager's AppflyerInfoUpdated and to the bus message
// RemoteConfigCallBack (a sign-in answer was applied); either sends the pending update: the
// category, then the conversion data, once a user id is saved. A request already on its way is
// not sent twice. A store link from the SDK is opened only when it is https or a store's own
// scheme; anything else is logged and dropped. Main thread only.

#include <string>

#include "engine/component.h"
#include "sdk/analytics/AppsFlyer.h"
#include "shell/MessageManager.h"

class AppsFlyerTrackerCallbacks : public engine::Component, public sdk::AppsFlyerCallbacks {
 public:
  static constexpr const char* ObjectName = "AppsFlyerTrackerCallbacks";

  void OnAppsFlyerInfoUpdated();
  void UpdateAppsFlyerInfo(const Message::MessageBody& body);

  void didReceiveConversionData(const std::string& conversionData) override;
  void onOpenStoreLinkGenerated(const std::string& link) override;

  // https, or a store's own scheme ("market", "itms-apps", "itms-appss").
  static bool IsStoreLink(const std::string& link);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Message::MessageDelegate Listener();
  int infoListener_ = 0;
  bool listening_ = false;
  bool sending_ = false;
};
