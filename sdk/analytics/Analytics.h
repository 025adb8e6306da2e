#pragma once
// sdk/analytics/Analytics.h — the simulated analytics SDKs: Umeng (events with attributes, game
// levels) and Facebook (app events).
//
// Each offers the operations the game calls and answers like the vendor's SDK would, but only
// writes its calls out (VendorCalls.h); nothing is sent. The Facebook SDK completes its
// initialisation on the engine's next work-queue step, as the real one answers later, so a
// caller that checks IsInitialized at once sees false. Main thread only. Knows nothing of the
// game.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

class Umeng {
 public:
  // The app key is not written out; the call says whether one was given.
  static void Start(std::string_view appKey, std::string_view channelId);
  static void Event(std::string_view eventName,
                    const std::map<std::string, std::string>& attributes);
  static void Event(std::string_view eventName,
                    const std::map<std::string, std::string>& attributes, int number);
  static void StartLevel(std::string_view level);
  static void FinishLevel(std::string_view level);
  static std::string GetTestDeviceInfo();
};

class Facebook {
 public:
  static bool IsInitialized();
  // Completes on the next work-queue step of the running engine (at once without one).
  static void Init(std::string_view appId, std::string_view locale,
                   std::function<void()> onInitComplete);
  static void ActivateApp();
  // Ignored, as by the vendor's SDK, while not initialised.
  static void LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                          const std::map<std::string, std::string>& parameters);
  // Forgets the initialisation (tests).
  static void Reset();
};

}  // namespace sdk
