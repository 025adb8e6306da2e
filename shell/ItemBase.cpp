/*
 * Ties an item's life to the bus: Start and OnDestroy each build a delegate through Listener, and
 * since equality compares owner and method, the second matches the first.
 */
#include "shell/ItemBase.h"

#include "data/managers/GameStateManager.h"
#include "engine/handle.h"

Message::MessageDelegate ItemBase::Listener() {
  engine::Handle<ItemBase> self(this);
  return Message::MessageDelegate::Bind(this, &ItemBase::HandleMessage,
                                        [self] { return self.Alive(); });
}

void ItemBase::Start() {
  OnItemStart();
  AddMessage();  // fills notifyList; the names are read from there
  registered_ = notifyList;
  auto& bus = Message::MessageManager::Instance();
  for (Message::MessageName name : registered_) bus.RegisterMessage(name, Listener());
}

void ItemBase::OnDestroy() {
  auto& bus = Message::MessageManager::Instance();
  // An item destroyed before its Start has an empty registered_, so nothing is removed here.
  for (Message::MessageName name : registered_) bus.RemoveMessageListener(name, Listener());
  registered_.clear();
  OnItemDestroy();
}

void ItemBase::FixedUpdate() {
  if (RunsWhilePaused() || !GameStateManager::Instance().IsPauseGame()) CustomFixedUpdate();
}
