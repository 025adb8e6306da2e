/*
 * Checks how TimeUtils writes durations and where it takes the current UTC time from. The clock is
 * a replaceable function shared by the whole process: a test installs its own or ties it to an
 * engine, reads milliseconds and seconds, and removes it again before the objects it refers to go
 * away.
 */
#include "shell/TimeUtils.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

TEST(TimeUtils, GetTimeHourWritesWholeSecondsWithUnlimitedHours) {
  struct Case {
    double seconds;
    const char* expected;
  };
  // Fractions are cut off, not rounded, so 59.9999999 stays at 59 seconds. Hours do not wrap into
  // days: 90061 is 25 * 3600 + 61, hence "25:01:01". Negative and NaN input both give zero.
  const Case cases[] = {
      {0, "00:00:00"},          {-5, "00:00:00"},      {3661, "01:01:01"},
      {90061, "25:01:01"},      {360000, "100:00:00"}, {59.9, "00:00:59"},
      {59.9999999, "00:00:59"}, {0.5, "00:00:00"},     {std::nan(""), "00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeUtils::GetTimeHour(c.seconds), c.expected) << c.seconds;
  }
}

// Sets TZ for one test and puts it back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    // localtime_r is not required to read TZ again by itself, so the change is made effective
    // here.
    tzset();
  }
  ~ScopedTimeZone() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(TimeUtils, UtcCountsIgnoreDaylightSavingTime) {
  // 2026-07-01 12:00:00.789 UTC, while New York is on summer time (offset -4 h, -5 h in 1970).
  const int64_t summerMillis = 1782907200789;
  ScopedTimeZone zone("America/New_York");
  std::tm local{};
  time_t summerSeconds = static_cast<time_t>(summerMillis / 1000);
  localtime_r(&summerSeconds, &local);
  ASSERT_GT(local.tm_isdst, 0) << "the zone data should put this instant in summer time";

  // The lambda refers to a local variable, so the clock is removed before the test returns.
  TimeUtils::SetUtcClock([&] { return summerMillis; });
  EXPECT_EQ(TimeUtils::GetCurrentUTCMilliSeconds(), summerMillis);
  EXPECT_EQ(TimeUtils::GetCurrentUTSeconds(), 1782907200);
  TimeUtils::SetUtcClock(nullptr);
}

TEST(TimeUtils, FollowingTheEngineClockMovesWithItsFrames) {
  engine::Engine engine;  // on a manual clock
  TimeUtils::FollowEngineClock(1782907200000);
  EXPECT_EQ(TimeUtils::GetCurrentUTCMilliSeconds(), 1782907200000);
  // 2.5 s add 2500 ms to the start value; the count in seconds drops the half and shows 2 more.
  engine.Manual()->AdvanceSeconds(2.5);
  engine.Frame();
  EXPECT_EQ(TimeUtils::GetCurrentUTCMilliSeconds(), 1782907202500);
  EXPECT_EQ(TimeUtils::GetCurrentUTSeconds(), 1782907202);
  TimeUtils::SetUtcClock(nullptr);
}

}  // namespace
