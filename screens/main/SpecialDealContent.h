#pragma once
// screens/main/SpecialDealContent.h — the special-deal button with its countdown; hidden while no
// deal is on show, refreshed once a second of game time.

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class SpecialDealContent : public ItemBase {
 public:
  static constexpr float REFRESH_TIME_INTERVAL = 1.0f;

  engine::Handle<engine::Label> _CountDownLabel;
  engine::Handle<engine::GameObject> _DealBtn;
  engine::Handle<engine::Sprite> _BoxSpr;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void UpdateCount();
  void ShowSpecialDealView();

 protected:
  void Update() override;

 private:
  float curretTime = 0.0f;
};
