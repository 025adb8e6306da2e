#pragma once
// online/events/FacebookLogger.h — the app-events back-end of the analytics fan-out, and its
// milestone helpers.
//
// As a back-end (made by EventLogger::Init) it logs each event with a value to sum and its one
// parameter; its operations do nothing until the SDK reports itself initialised, which the
// simulated SDK does on the frame after Init. The static helpers: Launch counts every launch in
// the saved LaunchCount (also before the SDK is up, so the first launch and the attribution
// milestone that reads the counter are never lost) and from the 11th on logs "fb_mobile_search";
// WatchVideo counts watched videos in AdViewNumber while the SDK is up and from the 26th on logs
// "fb_mobile_content_view"; the last three log one event each. Main thread only.

#include <string>

#include "online/events/EventLogger.h"

class FacebookLogger : public EventLog::BaseEventLogger {
 public:
  static constexpr int AdverisementViewLimit = 25;
  static constexpr int LaunchInit = 10;

  void Init(const std::string& channel) override;
  void LogEventbyScene(const std::string& eventName, const std::string& key,
                       const std::string& value) override;
  void LogEventValue(const std::string& eventName, const std::string& key, const std::string& value,
                     int number) override;
  void StartLevel(const std::string& level) override;
  void FinishLevel(const std::string&) override {}
  std::string GetDeviceInfo() override;

  static void WatchVideo(const std::string& description);
  static void Launch(const std::string& description);
  static void LogCompletedTutorialEvent(const std::string& contentId, bool success);
  static void HighEcpmAds(const std::string& placementId);
  static void LogFBEventValue(const std::string& eventName);
};
