#pragma once
// online/events/EventLogger.h — the analytics fan-out: one entry point, two back-ends.
//
// EventLogger::Init makes the back-ends, the Umeng logger and then the Facebook logger, and
// starts each with the channel ("Group_" and the A/B group); every later call goes to each
// back-end in that order. Calls before Init reach no back-end. The back-ends talk to the
// simulated vendor SDKs of sdk/analytics, which only write the calls out; nothing fails to the
// caller. Each call is also shown to the TrackedEvents probe (source "EventLogger").
// Not here: the Facebook milestone helpers (FacebookLogger.h), attribution (AppsFlyerLogger.h).
// Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "online/events/EventNameConst.h"
#include "shell/Singleton.h"

namespace EventLog {

// One analytics back-end; the operations in the order of the vendor bindings.
class BaseEventLogger {
 public:
  virtual ~BaseEventLogger() = default;
  virtual void Init(const std::string& channel) = 0;
  virtual void LogEventbyScene(const std::string& eventName, const std::string& key,
                               const std::string& value) = 0;
  virtual void LogEventValue(const std::string& eventName, const std::string& key,
                             const std::string& value, int number) = 0;
  virtual void StartLevel(const std::string& level) = 0;
  virtual void FinishLevel(const std::string& level) = 0;
  virtual std::string GetDeviceInfo() = 0;
};

// Events with one attribute, and the game-analytics levels (blanks and "." taken out).
class UmengEventLogger : public BaseEventLogger {
 public:
  void Init(const std::string& channel) override;
  void LogEventbyScene(const std::string& eventName, const std::string& key,
                       const std::string& value) override;
  void LogEventValue(const std::string& eventName, const std::string& key, const std::string& value,
                     int number) override;
  void StartLevel(const std::string& level) override;
  void FinishLevel(const std::string& level) override;
  std::string GetDeviceInfo() override;
};

// The level text without blanks and dots, as the analytics services want level names.
std::string LevelName(std::string_view level);

}  // namespace EventLog

class EventLogger : public Utils::Singleton<EventLogger> {
 public:
  static void Init(const std::string& channel);
  static void LogEvent(EventNameConst name, const std::string& key, const std::string& value);
  // Level above 1: finishes level - 1 first; on each back-end in turn.
  static void StartLevel(int level);
  static void LogEventTotal(const std::string& eventName, const std::string& key,
                            const std::string& value);
  static void LogEventValue(const std::string& eventName, const std::string& key,
                            const std::string& value, int number);
  // The first back-end's text; "" before Init.
  static std::string GetDeviceInfo();

  const std::vector<std::unique_ptr<EventLog::BaseEventLogger>>& EventLoggers() const {
    return eventLoggers_;
  }

 protected:
  EventLogger() { eventLoggers_.reserve(3); }

 private:
  std::vector<std::unique_ptr<EventLog::BaseEventLogger>> eventLoggers_;
};
