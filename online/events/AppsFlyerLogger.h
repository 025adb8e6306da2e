#pragma once
// online/events/AppsFlyerLogger.h — attribution events (recording stand-in).
//
// TrackCompleteWave records "complete_wave_<wave>" with "complete_wave" = the wave for the
// milestone waves 1, 5, 10, 20, 30, 50, 70, 100 and 120; other waves record nothing. The events
// are recorded in TrackedEvents (source "AppsFlyerLogger"); nothing is sent yet.

class AppsFlyerLogger {
 public:
  static void TrackCompleteWave(int wave);
  // At the saved LaunchCount 1, 2, 3, 5, 7, 10, 15, 20, 30, 50, 70 or 100 records "launch_<n>"
  // with "launch_times" = n; other counts record nothing.
  static void TrackLaunchEvent();
};
