#pragma once
// online/events/AppsFlyerLogger.h — attribution events (recording stand-in).
//
// TrackCompleteWave records "complete_wave_<wave>" with "complete_wave" = the wave for the
// milestone waves 1, 5, 10, 20, 30, 50, 70, 100 and 120; other waves record nothing. The events
// are recorded in TrackedEvents (source "AppsFlyerLogger"); nothing is sent yet.

#include <string_view>

class AppsFlyerLogger {
 public:
  static void TrackCompleteWave(int wave);
  // At the saved LaunchCount 1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70 or 100 records "launch_<n>"
  // with "launch_times" = n; other counts record nothing.
  static void TrackLaunchEvent();
  // A rich event with one pair.
  static void TrackEvent(std::string_view eventName, std::string_view key, std::string_view value);
  // At the saved WatchVideoTotal 1, 10, 20, 30, 50, 70, 100, 200, 300, 500 or 1000 records
  // "watch_video_<n>" with "watch_video_times" = n; other totals record nothing.
  static void TrackVideoEvent();
};
