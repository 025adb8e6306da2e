#pragma once
// screens/cards/FunctionCards.h — the two function cards at the top of the card list (the
// builder card, 101, and the merge-space card, 102) and their info window (window 34).
//
// A function card opens and closes on a tap (opening one closes every other open card through
// OpenCardItem); its level-up button levels the card up when cards and card currency cover the
// price, else opens window 34. Window 34 describes the card and leads to the shop when cards or
// card currency are short; it keeps the values it computed when shown.

#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

class CardBody;
class UpgradeBtn;
class TurretCardDataManager;

class FunctionCardItem : public ItemBase {
 public:
  using OnFuncCardOpenHandler = std::function<void()>;
  std::vector<OnFuncCardOpenHandler> onFuncCardOpenEvent;

  int _CardType = 101;  // set by the layout: 101 or 102

  engine::Handle<engine::GameObject> _LevelUpBtn;
  engine::Handle<engine::GameObject> _CardBodyBtn;
  engine::Handle<engine::GameObject> _LongCardBodyBtn;
  engine::Handle<CardBody> _CardBody;
  engine::Handle<engine::GameObject> _BodyFrame;
  engine::Handle<engine::GameObject> _LongBodyFrame;
  engine::Handle<UpgradeBtn> _UpgradeBtn;
  engine::Handle<engine::TweenScale> _LongBodyOpenAnim;

  void UpdateCard();
  void CloseOpenCard();
  bool IsOpen() const { return isOpen; }

  void OnClick_CardBody();
  void LevelUp();

 protected:
  void OnItemStart() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateCardData();
  void UpdateCardBody();
  void UpdateCardBottom();
  void UpdateFrame();

  TurretCardDataManager* manager = nullptr;  // the current container's; reset per refresh
  bool isCanLevelUp = false;
  bool isFullSlider = false;
  bool isOpen = false;
  bool isMaxLevel = false;
};

class FuncCardItemView : public ItemBase {
 public:
  engine::Handle<FunctionCardItem> _SpaceCard;
  engine::Handle<FunctionCardItem> _BuilderCard;
  engine::Handle<engine::GameObject> _OtherCards;
  engine::Handle<engine::GameObject> _CardsItemView1;
  engine::Handle<engine::GameObject> _CardsItemView2;

  // The tower cards move down while a function card is open.
  void UpdatePos();

 protected:
  void OnItemStart() override;
};

class FuncCardInfoView : public WindowBase {
 public:
  engine::Handle<CardBody> _CardBody;
  engine::Handle<UpgradeBtn> _UpgradeBtn;
  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::Label> _Des;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _CardSprite;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void LevelUp();
  void OpenShopView(bool isCurrency);

  TurretCardDataManager* manager = nullptr;  // used within the show step only
  bool isCanLevelUp = false;
  bool isFullSlider = false;
  int _CardType = 0;
  bool isMaxLevel = false;
};
