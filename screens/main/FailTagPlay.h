#pragma once
// screens/main/FailTagPlay.h — the attack-boost tag after a level lost without the boost
// (FailInClearance): pops open, moves for 6 s, closes; about 7.3 s in all.

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "shell/ItemBase.h"

class FailTagPlay : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _Dialog;
  engine::Handle<engine::TweenScale> _OpenCloseAnim;
  engine::Handle<engine::TweenPosition> _PositionAnim;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  // Puts the tag where the current chapter's battle screen has room for it.
  void Place();
  void OpenTag();
  engine::Routine DelayCloseTag();
};
