/*
 * Keeps a list of handlers for each trigger and runs them on a send. Adding and removing both
 * build a new list and swap it in, while a send holds on to the list it started with.
 */
#include "guides/GuideEventListener.h"

#include <algorithm>
#include <iterator>

int GuideEventListener::AddListener(GuideTrigger trigger, ListenerHandler handler) {
  // One counter serves all triggers, so two listeners do not share an id even under different
  // triggers.
  const int id = nextId_++;
  std::shared_ptr<const Slots>& slots = listeners_[trigger];
  auto next = slots ? std::make_shared<Slots>(*slots) : std::make_shared<Slots>();
  next->push_back(Slot{id, std::move(handler)});
  slots = std::move(next);
  return id;
}

void GuideEventListener::RemoveListener(GuideTrigger trigger, int id) {
  auto it = listeners_.find(trigger);
  if (it == listeners_.end()) return;
  const Slots& slots = *it->second;
  const auto found =
      std::find_if(slots.begin(), slots.end(), [id](const Slot& s) { return s.id == id; });
  if (found == slots.end()) return;
  auto next = std::make_shared<Slots>();
  std::copy_if(slots.begin(), slots.end(), std::back_inserter(*next),
               [id](const Slot& s) { return s.id != id; });
  // Dropping the key with its last handler keeps HasListener right, since that only looks for the
  // key.
  if (next->empty()) {
    listeners_.erase(it);
  } else {
    it->second = std::move(next);
  }
}

void GuideEventListener::SnedTrigger(GuideTrigger trigger) {
  GuideEventListener& self = Instance();
  auto it = self.listeners_.find(trigger);
  if (it == self.listeners_.end()) return;
  // The handlers of this moment: a handler may register or remove others while it runs.
  const std::shared_ptr<const Slots> snapshot = it->second;
  for (const Slot& slot : *snapshot) {
    if (slot.handler) slot.handler(trigger);
  }
}
