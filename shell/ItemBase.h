#pragma once
// shell/ItemBase.h — the base of scene items that take part in the message bus and the fixed step.
//
// Turns the engine's hooks into the item's own: creation -> OnItemAwake, each enable ->
// OnItemEnable, first frame -> OnItemStart and then the item's message names are registered,
// destruction -> the names are removed and OnItemDestroy. Every fixed step runs
// CustomFixedUpdate unless the game is paused and the item does not run while paused (items without
// one leave the fixed step). An item that listens appends its names to `notifyList` in AddMessage
// and switches on the body's name in HandleMessage. The item keeps its messages while disabled;
// once it is destroyed the bus skips it at once, before its removal at the end of the frame.

#include <vector>

#include "engine/component.h"
#include "shell/MessageManager.h"

class ItemBase : public engine::Component {
 public:
  virtual void OnItemDestroy() {}
  virtual void OnItemStart() = 0;
  virtual void OnItemEnable() {}
  virtual void OnItemAwake() {}
  virtual std::vector<Message::MessageName>& AddMessage() { return notifyList; }
  virtual void HandleMessage(const Message::MessageBody& body) { (void)body; }

 protected:
  void Awake() final { OnItemAwake(); }
  void OnEnable() final { OnItemEnable(); }
  void Start() final;
  void OnDestroy() final;
  void FixedUpdate() final;

  // An item whose fixed-step work must go on while the game is paused answers true.
  virtual bool RunsWhilePaused() const { return false; }

  std::vector<Message::MessageName> notifyList;

 private:
  // The item's fixed-step work, skipped while the game is paused. Private so that no override
  // calls it: when this default runs, the item has no such work and leaves the fixed step.
  virtual void CustomFixedUpdate() { StopFixedUpdates(); }

  Message::MessageDelegate Listener();
  // The names registered at the first frame: exactly these are removed again.
  std::vector<Message::MessageName> registered_;
};
