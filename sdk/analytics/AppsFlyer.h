#pragma once
// sdk/analytics/AppsFlyer.h — the simulated attribution SDK.
//
// Offers the set-up calls (developer key, app id, init with the name of the scene object that
// receives the callbacks, Android id, customer user id), rich events, and the callbacks the
// vendor's SDK makes: after init it delivers its conversion data (or its error) to every
// AppsFlyerCallbacks component on the object of that name, `answerAfterFrames` engine frames
// later, and a store link when the script has one. An object that is not there when the answer
// is due does not hear it, as with the vendor's by-name messages. The conversion data comes from
// the script (the development setting Config/SimAttribution, read by the app; tests set it).
// Every call is written out (VendorCalls.h); keys and ids only as "set" or "missing"; nothing is
// sent. Main thread only. Knows nothing of the game.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace sdk {

// What a callback object hears; the names are the vendor's callback names.
class AppsFlyerCallbacks {
 public:
  virtual ~AppsFlyerCallbacks() = default;
  virtual void didReceiveConversionData(const std::string& conversionData) = 0;
  virtual void didReceiveConversionDataWithError(const std::string& error) { (void)error; }
  virtual void onOpenStoreLinkGenerated(const std::string& link) { (void)link; }
};

struct AppsFlyerScript {
  // The conversion data as JSON object text; none: the SDK answers with an error instead.
  std::optional<std::string> conversionData = R"({"af_status":"Organic","is_first_launch":"true"})";
  int answerAfterFrames = 2;
  std::string storeLink;  // delivered after the conversion data when not empty
  // Reads {"conversion_data": object or null, "answer_after_frames": n, "store_link": text};
  // members that are absent or of the wrong kind keep their defaults (and `error` says which).
  static AppsFlyerScript FromJson(const nlohmann::ordered_json& json, std::string* error);
};

class AppsFlyer {
 public:
  static void SetScript(AppsFlyerScript script);
  static void setAppsFlyerKey(std::string_view devKey);
  static void setAppID(std::string_view appId);
  // Schedules the callbacks on `callbackObjectName`.
  static void init(std::string_view devKey, std::string_view callbackObjectName);
  static void setAndroidIdData(std::string_view androidId);
  static void setCustomerUserID(std::string_view customerUserId);
  static void trackRichEvent(std::string_view eventName,
                             const std::map<std::string, std::string>& eventValues);
  // Back to the default script, nothing initialised (tests).
  static void Reset();
};

}  // namespace sdk
