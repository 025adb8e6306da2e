#pragma once
// screens/main/CurrentCoinContent.h — the coin counter of the run and the landing point of the
// flying coins.
//
// Shows the balance (CurrentCoinsChanged), plays the "+amount" clip when a coin lands (AddCoins
// [int]) and pops the coin icon (AddCoinsAnimEnd). Every refresh writes the world position of
// `_CoinsTransform` to PoolManager::CoinsAnimEndPos, so coins land where the counter is now.

#include "engine/handle.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class CurrentCoinContent : public ItemBase {
 public:
  engine::Handle<engine::GameObject> _CoinsTransform;
  engine::Handle<engine::Animation> _CoinsAnimation;
  engine::Handle<engine::Label> _CurentCoinsLabel;
  engine::Handle<engine::Label> _AddCoinsLabel;
  engine::Handle<engine::GameObject> _CoinsAnim;
  engine::Handle<engine::Widget> _CoinAnchor;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void UpdateCurrentCoinsLabel();
  void AddCoinsAnim(int addCoins);
  void ShowCoinAnim();

 private:
  void UpdateEndPos();
};
