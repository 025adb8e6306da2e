// The only file that reads the wall clock: the monotonic clock behind windowed runs.
#include <chrono>
#include <thread>

#include "engine/clock.h"

namespace engine {
namespace {

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}

  Ticks Now() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                start_)
        .count();
  }

  void SleepUntil(Ticks ticks) override {
    std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(ticks));
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

std::unique_ptr<Clock> MakeRealClock() {
  return std::make_unique<RealClock>();
}

}  // namespace engine
