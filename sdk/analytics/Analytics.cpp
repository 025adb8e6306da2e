/*
 * Turns Umeng and Facebook calls into VendorCall records through one local helper. Umeng keeps no
 * state here. Facebook keeps one flag, which the completion of Init sets, LogAppEvent checks and
 * Reset clears, so an event logged before that completion has run leaves no record.
 */
#include "sdk/analytics/Analytics.h"

#include "engine/engine.h"
#include "sdk/analytics/VendorCalls.h"

namespace sdk {

namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

Params ToParams(const std::map<std::string, std::string>& map) {
  // A std::map iterates in key order, so the parameters come out sorted by key, whatever order the
  // caller added them in.
  return Params(map.begin(), map.end());
}

void Record(const char* sdk, const char* operation, std::string_view name, Params params = {},
            std::optional<double> number = std::nullopt) {
  VendorCalls::Record({sdk, operation, std::string(name), std::move(params), number});
}

struct FacebookState {
  bool initialized = false;
};
FacebookState& Fb() {
  static FacebookState state;
  return state;
}

}  // namespace

// ==== Umeng ======================================================================================

void Umeng::Start(std::string_view appKey, std::string_view channelId) {
  Record("Umeng", "start", "",
         {{"app_key", appKey.empty() ? "missing" : "set"}, {"channel", std::string(channelId)}});
}

void Umeng::Event(std::string_view eventName,
                  const std::map<std::string, std::string>& attributes) {
  Record("Umeng", "event", eventName, ToParams(attributes));
}

void Umeng::Event(std::string_view eventName, const std::map<std::string, std::string>& attributes,
                  int number) {
  // The int becomes a double without loss. A 0 is still recorded as a number, while the overload
  // above leaves the number empty.
  Record("Umeng", "event", eventName, ToParams(attributes), number);
}

void Umeng::StartLevel(std::string_view level) {
  Record("Umeng", "start level", level);
}
void Umeng::FinishLevel(std::string_view level) {
  Record("Umeng", "finish level", level);
}

std::string Umeng::GetTestDeviceInfo() {
  Record("Umeng", "test device info", "");
  return R"({"device_id":"desktop","mac":""})";
}

// ==== Facebook ===================================================================================

bool Facebook::IsInitialized() {
  return Fb().initialized;
}

void Facebook::Init(std::string_view appId, std::string_view locale,
                    std::function<void()> onInitComplete) {
  Record("Facebook", "init", "",
         {{"app_id", appId.empty() ? "missing" : "set"}, {"locale", std::string(locale)}});
  // The closure owns the callback because it may run after Init has returned. The flag is set
  // first, so a callback that logs an event at once is not turned away.
  auto complete = [onInitComplete = std::move(onInitComplete)] {
    Fb().initialized = true;
    if (onInitComplete) onInitComplete();
  };
  if (engine::Engine* running = engine::Engine::CurrentOrNull()) {
    running->Post(std::move(complete));
  } else {
    complete();
  }
}

void Facebook::ActivateApp() {
  Record("Facebook", "activate app", "");
}

void Facebook::LogAppEvent(std::string_view eventName, std::optional<float> valueToSum,
                           const std::map<std::string, std::string>& parameters) {
  if (!Fb().initialized) return;
  // Widening a float is exact, so 0.1f is recorded as about 0.1000000015, though ToString prints
  // it as 0.1. Comparisons with a double literal must allow for that.
  std::optional<double> number;
  if (valueToSum) number = *valueToSum;
  Record("Facebook", "log app event", eventName, ToParams(parameters), number);
}

void Facebook::Reset() {
  Fb() = {};
}

}  // namespace sdk
