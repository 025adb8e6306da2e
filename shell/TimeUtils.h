#pragma once
// shell/TimeUtils.h — the device clock against the Unix epoch, and countdown texts.
//
// Seconds and milliseconds are true UTC, whatever the time zone and its daylight saving say.
// The clock is injected: by default the device's wall clock (a player who sets the device clock
// moves it, as on the phone); headless runs follow the engine's clock from a start instant
// (FollowEngineClock), tests set their own (SetUtcClock).

#include <cstdint>
#include <functional>
#include <string>

class TimeUtils {
 public:
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  using UtcClock = std::function<int64_t()>;

  // Whole seconds since the epoch, the fraction cut off.
  static int64_t GetCurrentUTSeconds();
  // Whole milliseconds since the epoch.
  static int64_t GetCurrentUTCMilliSeconds();
  // "HH:MM:SS" of the whole seconds of `seconds` (0 or below, or not a number, counts as 0);
  // each field has at least two digits, the hours are not limited (100 hours: "100:00:00").
  static std::string GetTimeHour(double seconds);

  // Replaces the clock; nullptr restores the wall clock.
  static void SetUtcClock(UtcClock clock);
  // From now on UTC is `utcAtEngineStartMillis` plus the running engine's engine time (its clock
  // since the engine started), so a run on the manual clock sees calendar time move with it.
  // Without a running engine the start instant itself is read.
  static void FollowEngineClock(int64_t utcAtEngineStartMillis);
};
