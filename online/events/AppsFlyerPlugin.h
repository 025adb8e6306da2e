#pragma once
// online/events/AppsFlyerPlugin.h — start-up of the attribution SDK.
//
// Init finds (or makes) the kept scene object "AppsFlyerTrackerCallbacks", gives it its
// component once, and starts the SDK: developer key, app id, init with the object's name,
// Android id, customer user id. It is shown to the TrackedEvents probe as "appsflyer_init"
// (source "AppsFlyerPlugin"), never with the key.

class AppsFlyerPlugin {
 public:
  static void Init();
};
