/*
 * Supplies UTC from a replaceable clock and formats countdowns. Both time getters read through
 * NowMillis, which uses the clock set last or, when that is empty, the system clock; one mutex
 * guards the swap.
 */
#include "shell/TimeUtils.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "engine/engine.h"

namespace {

std::mutex& ClockMutex() {
  static std::mutex mutex;
  return mutex;
}

TimeUtils::UtcClock& Clock() {
  static TimeUtils::UtcClock clock;
  return clock;
}

int64_t WallClockUtcMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t NowMillis() {
  TimeUtils::UtcClock clock;
  {
    std::lock_guard lock(ClockMutex());
    // Copied under the lock but called after its release, so a clock may itself call SetUtcClock
    // without a deadlock.
    clock = Clock();
  }
  return clock ? clock() : WallClockUtcMillis();
}

}  // namespace

void TimeUtils::SetUtcClock(UtcClock clock) {
  std::lock_guard lock(ClockMutex());
  Clock() = std::move(clock);
}

void TimeUtils::FollowEngineClock(int64_t utcAtEngineStartMillis) {
  SetUtcClock([utcAtEngineStartMillis] {
    // Looked up on each reading, so the clock keeps no pointer to an engine that may be gone.
    engine::Engine* running = engine::Engine::CurrentOrNull();
    if (running == nullptr) return utcAtEngineStartMillis;
    return utcAtEngineStartMillis + running->EngineTicks() / (engine::kTicksPerSecond / 1000);
  });
}

int64_t TimeUtils::GetCurrentUTSeconds() {
  return NowMillis() / 1000;
}

int64_t TimeUtils::GetCurrentUTCMilliSeconds() {
  return NowMillis();
}

std::string TimeUtils::GetTimeHour(double seconds) {
  // Above about 292 billion years the count would not fit: such a countdown shows its cap.
  constexpr double kMaxSeconds = 9.2e15;
  int64_t total = 0;
  // 3661.9 is floored to 3661, which splits into 1 h, 1 min and 1 s: "01:01:01". NaN and negative
  // infinity fail both tests and leave 0.
  if (std::isfinite(seconds) && seconds > 0) {
    total = static_cast<int64_t>(std::floor(std::min(seconds, kMaxSeconds)));
  } else if (seconds == INFINITY) {
    total = static_cast<int64_t>(kMaxSeconds);
  }
  int64_t hours = total / 3600;
  int64_t minutes = (total / 60) % 60;
  int64_t secs = total % 60;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(hours),
                static_cast<long long>(minutes), static_cast<long long>(secs));
  return buffer;
}
