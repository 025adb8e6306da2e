#pragma once
// screens/main/BottomContent.h — the bottom bar: attribute cards, the two boosts, tower cards and
// the shop, with the boosts' time left, the new-card dot, the shop's free-box dot and the coin
// effect of the double-coin boost. Refreshes once a second of game time, also while paused.

#include <vector>

#include "engine/handle.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/EffectComponents.h"
#include "shell/ItemBase.h"

class BottomContent : public ItemBase {
 public:
  static constexpr float REFRESH_TIME_INTERVAL = 1.0f;
  static constexpr const char* BTN_SELECT = "btn_select";
  static constexpr const char* BTN_UN_SELECT = "btn_un_select";

  engine::Handle<engine::GameObject> _AttributeCardViewBtn;
  engine::Handle<engine::GameObject> _SpeedUpBtn;
  engine::Handle<engine::GameObject> _ProfitBtn;
  engine::Handle<engine::GameObject> _TowerBtn;
  engine::Handle<engine::GameObject> _InvalidBtn4;
  engine::Handle<engine::GameObject> _ShopIcon;
  engine::Handle<engine::GameObject> _ShopRedDot;
  engine::Handle<engine::GameObject> _CoinEffect;
  engine::Handle<engine::Label> _SpeedUpLabel;
  engine::Handle<engine::Label> _ProfitUpLabel;
  engine::Handle<EffectFlowLight> _SpeedUpFlow;
  engine::Handle<EffectFlowLight> _ProfitFlow;
  engine::Handle<engine::Sprite> _CardTagSprite;
  engine::Handle<engine::Label> _CardTagLabel;
  std::vector<engine::Handle<engine::Sprite>> _BtnList;

  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void OnClick_AttributeCardViewBtn();
  void OnClickSpeedUpBtn();
  void OnClickProfitUpBtn();
  void OnClick_TowerBtn();
  void OnClick_InvalidBtn4();

  void UpdateBtnList(int currentSelected);
  void UpdateProfitUpLabel();
  void UpdateSpeedUpLabel();
  void UpdateCardTag();
  void UpdateFreeShopBox();
  void UpdateCoinEffect();

 protected:
  void Update() override;

 private:
  void InitData();
  void ShowShop();
  static void UpdateBoostLabel(int64_t left, engine::Label* label, const char* idleText,
                               EffectFlowLight* flow);

  float curTime = 0.0f;
};
