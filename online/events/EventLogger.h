#pragma once
// online/events/EventLogger.h — the game's analytics events (recording stand-in).
//
// LogEvent passes one event (name plus one key = value pair) on; StartLevel finishes the level
// before and starts the given one. Until the analytics back-ends exist every call is recorded in
// TrackedEvents (source "EventLogger") and nothing leaves the process. Nothing fails to the caller.

#include <string_view>

#include "online/events/EventNameConst.h"

class EventLogger {
 public:
  // Starts the analytics back-ends (the Umeng logger, then the Facebook logger) with `channel`.
  static void Init(std::string_view channel);
  static void LogEvent(EventNameConst name, std::string_view key, std::string_view value);
  // An event named by its text (the screens' events).
  static void LogEvent(std::string_view name, std::string_view key, std::string_view value);
  // Level above 1: records "finish_level" for level - 1, then "start_level" for `level`
  // (each with the pair "level" = the level in decimal).
  static void StartLevel(int level);
};
