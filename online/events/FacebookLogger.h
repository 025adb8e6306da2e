#pragma once
// online/events/FacebookLogger.h — the analytics back-end of the app-events service (recording
// stand-in).
//
// EventLogger::Init initialises it with the channel text ("Group_" and the A/B group). Launch
// counts a launch in the saved LaunchCount while initialised and, from the 11th launch on,
// records the app event "fb_mobile_search" with the description in TrackedEvents (source
// "FacebookLogger"); nothing leaves the process. Main thread only.

#include <string>
#include <string_view>

#include "shell/Singleton.h"

class FacebookLogger : public Utils::Singleton<FacebookLogger> {
 public:
  static constexpr int SEARCH_EVENT_FROM_LAUNCH = 11;

  void Init(std::string_view channel);
  bool IsInitialized() const { return initialized_; }
  const std::string& Channel() const { return channel_; }

  static void Launch(std::string_view description);
  // Counts a rewarded video in the saved AdViewNumber; from the 26th on it records
  // "fb_mobile_content_view" with the description.
  static void WatchVideo(std::string_view description);
  static constexpr int AdverisementViewLimit = 25;

 protected:
  FacebookLogger() = default;

 private:
  bool initialized_ = false;
  std::string channel_;
};
