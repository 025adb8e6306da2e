#include "guides/GuideEventListener.h"

#include <algorithm>

int GuideEventListener::AddListener(GuideTrigger trigger, ListenerHandler handler) {
  const int id = nextId_++;
  listeners_[trigger].push_back(Slot{id, std::move(handler)});
  return id;
}

void GuideEventListener::RemoveListener(GuideTrigger trigger, int id) {
  auto it = listeners_.find(trigger);
  if (it == listeners_.end()) return;
  auto& slots = it->second;
  slots.erase(
      std::remove_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; }),
      slots.end());
  if (slots.empty()) listeners_.erase(it);
}

void GuideEventListener::SnedTrigger(GuideTrigger trigger) {
  GuideEventListener& self = Instance();
  auto it = self.listeners_.find(trigger);
  if (it == self.listeners_.end()) return;
  // The handlers of this moment: a handler may register or remove others while it runs.
  const std::vector<Slot> snapshot = it->second;
  for (const Slot& slot : snapshot) {
    if (slot.handler) slot.handler(trigger);
  }
}
