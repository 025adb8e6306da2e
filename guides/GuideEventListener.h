#pragma once
// guides/GuideEventListener.h — the tutorial's trigger bus.
//
// SnedTrigger calls every handler registered for the trigger at the moment of the call, in
// registration order, synchronously; with none registered nothing happens. A handler added or
// removed during a call takes effect from the next call. AddListener returns an id for
// RemoveListener. Main thread only.
// Not here: the guide blocks and the manager's enter check (the tutorial registers those).

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "guides/GuideTrigger.h"
#include "shell/Singleton.h"

class GuideEventListener : public Utils::Singleton<GuideEventListener> {
 public:
  using ListenerHandler = std::function<void(GuideTrigger)>;

  int AddListener(GuideTrigger trigger, ListenerHandler handler);
  // Removes the handler with that id; an unknown id or trigger is left alone.
  void RemoveListener(GuideTrigger trigger, int id);
  bool HasListener(GuideTrigger trigger) const { return listeners_.count(trigger) != 0; }

  // Static like the rest of the game calls it: GuideEventListener::SnedTrigger(trigger).
  static void SnedTrigger(GuideTrigger trigger);

 protected:
  GuideEventListener() = default;

 private:
  struct Slot {
    int id;
    ListenerHandler handler;
  };
  using Slots = std::vector<Slot>;
  // A key exists only while at least one handler is registered for it. A list is never changed
  // in place: a change puts a new one there, so a call walks the list it took while the handlers
  // it runs register or remove others (triggers are sent every frame, registrations are rare).
  std::map<GuideTrigger, std::shared_ptr<const Slots>> listeners_;
  int nextId_ = 1;
};
