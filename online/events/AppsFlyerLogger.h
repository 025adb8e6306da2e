#pragma once
// online/events/AppsFlyerLogger.h — the attribution milestone events.
//
// TrackEvent sends one rich event with one pair. The milestones send "<kind>_<n>" with one pair
// when n is a milestone: watched videos (WatchVideoTotal 1, 10, 20, 30, 50, 70, 100, 200, 300,
// 500, 1000; "watch_video_times"), launches (LaunchCount 1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70,
// 100; "launch_times") and completed waves (1, 5, 10, 20, 30, 50, 70, 100, 120;
// "complete_wave"); other numbers send nothing. Every event is also shown to the TrackedEvents
// probe (source "AppsFlyerLogger").

#include <string>

class AppsFlyerLogger {
 public:
  static void TrackEvent(const std::string& eventName, const std::string& key,
                         const std::string& value);
  static void TrackVideoEvent();
  static void TrackLaunchEvent();
  static void TrackCompleteWave(int wave);
};
