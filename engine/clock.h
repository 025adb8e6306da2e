#pragma once
// engine/clock.h — where the main loop gets "now" from.
//
// Time is counted in integer ticks of one nanosecond; seconds are derived from the counts, so a
// 10-minute level at 60 frames a second is exactly 30,000 fixed steps.
// ManualClock only moves when told to (tests, `--headless`): the loop's frame pacing "sleeps" by
// jumping to the next frame boundary. RealClock reads the monotonic wall clock and sleeps; it is
// implemented in engine/platform_clock.cpp, the only file that reads the wall clock.
// Not here: calendar time (the game's server-synchronised clock is in the shell).

#include <cstdint>
#include <memory>

namespace engine {

using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 1'000'000'000;

constexpr double TicksToSeconds(Ticks ticks) {
  return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
}
// Rounded to the nearest tick.
constexpr Ticks SecondsToTicks(double seconds) {
  double t = seconds * static_cast<double>(kTicksPerSecond);
  return static_cast<Ticks>(t < 0 ? t - 0.5 : t + 0.5);
}

class Clock {
 public:
  virtual ~Clock() = default;
  // Ticks since the clock was made; never goes back.
  virtual Ticks Now() const = 0;
  // Returns once Now() >= ticks (at once when it already is).
  virtual void SleepUntil(Ticks ticks) = 0;
};

class ManualClock final : public Clock {
 public:
  Ticks Now() const override { return now_; }
  void SleepUntil(Ticks ticks) override {
    if (ticks > now_) now_ = ticks;
  }
  // Negative amounts are ignored: the clock never goes back.
  void Advance(Ticks ticks) {
    if (ticks > 0) now_ += ticks;
  }
  void AdvanceSeconds(double seconds) { Advance(SecondsToTicks(seconds)); }

 private:
  Ticks now_ = 0;
};

// The monotonic wall clock (platform_clock.cpp).
std::unique_ptr<Clock> MakeRealClock();

}  // namespace engine
