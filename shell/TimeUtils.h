#pragma once
// shell/TimeUtils.h — the device clock against the Unix epoch, and countdown texts.
//
// Seconds and milliseconds are true UTC, whatever the time zone and its daylight saving say.
// The clock is injected: by default the process's wall clock; tests and headless runs set their
// own (SetUtcClock), so nothing here reads the wall clock behind the engine's back.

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
};
