#pragma once
// online/events/TrackedEvents.h — what the event reporters were asked to send, in order.
//
// The analytics, behaviour and attribution reporters of this folder are recording stand-ins
// until event tracking is built: each call that would send an event appends one entry here and
// sends nothing. Tests read the entries; `Utils::SingletonRegistry::ResetAll()` clears them.
// Main thread only.

#include <string>
#include <utility>
#include <vector>

#include "shell/Singleton.h"

struct TrackedEvent {
  std::string source;  // "EventLogger", "QeBehaviorEventTracker" or "AppsFlyerLogger"
  std::string name;    // the event name as it would be sent
  std::vector<std::pair<std::string, std::string>> pairs;  // its key = value members, in order

  // The value of `key`, or "" when the event has no such member.
  std::string Value(const std::string& key) const {
    for (const auto& [k, v] : pairs) {
      if (k == key) return v;
    }
    return {};
  }
};

class TrackedEvents : public Utils::Singleton<TrackedEvents> {
 public:
  void Add(TrackedEvent event) { events_.push_back(std::move(event)); }
  const std::vector<TrackedEvent>& All() const { return events_; }
  void Clear() { events_.clear(); }

 protected:
  TrackedEvents() = default;

 private:
  std::vector<TrackedEvent> events_;
};
