#pragma once
// online/events/TrackedEvents.h — a test probe: what the event reporters were asked to send.
//
// Off unless a test turns it on (Enable, which holds for the rest of the process); while on, each
// behaviour operation, analytics call and attribution milestone appends one entry with the event's
// name and the members it set, whether or not the event is sampled and sent. The probe keeps at
// most kLimit entries (the oldest go first), so a long run with it on stays bounded. Only the event
// package writes to it. `Utils::SingletonRegistry::ResetAll()` clears it. Main thread only.

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "shell/Singleton.h"

struct TrackedEvent {
  std::string source;  // "EventLogger", "QeBehaviorEventTracker", "AppsFlyerLogger", ...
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
  static constexpr std::size_t kLimit = 10'000;

  static void Enable(bool on = true) { enabled_ = on; }
  static bool Enabled() { return enabled_; }
  void Add(TrackedEvent event) {
    if (!enabled_) return;
    if (events_.size() == kLimit) events_.erase(events_.begin());
    events_.push_back(std::move(event));
  }
  const std::vector<TrackedEvent>& All() const { return events_; }
  void Clear() { events_.clear(); }

 protected:
  TrackedEvents() = default;

 private:
  static inline bool enabled_ = false;
  std::vector<TrackedEvent> events_;
};
