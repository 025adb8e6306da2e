#pragma once
// online/events/AppsFlyerPlugin.h — start-up of the attribution service (stand-in).
//
// Init starts the attribution SDK stand-in once per process with the developer key and the
// customer user id, and records "appsflyer_init" in TrackedEvents (source "AppsFlyerPlugin"),
// never the key itself. Conversion data and the category update come with the online services.

#include "shell/Singleton.h"

class AppsFlyerPlugin : public Utils::Singleton<AppsFlyerPlugin> {
 public:
  static void Init();
  bool Started() const { return started_; }

 protected:
  AppsFlyerPlugin() = default;

 private:
  bool started_ = false;
};
