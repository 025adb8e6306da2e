#pragma once
// screens/main/ReTryTip.h — the tip shown for 3.99 s after every third victory in a row while a
// boss level waits (Vectory3TimesInBoss).

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/tween.h"
#include "shell/ItemBase.h"

class ReTryTip : public ItemBase {
 public:
  static constexpr float SHOW_SECONDS = 3.99f;

  engine::Handle<engine::GameObject> _Dialog;
  engine::Handle<engine::TweenScale> _ScaleAnim;
  engine::Handle<engine::TweenAlpha> _AlphaAnim;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void CloseAnim();

 private:
  engine::Routine DelayCloseAnim();
};
