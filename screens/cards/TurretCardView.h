#pragma once
// screens/cards/TurretCardView.h — window 3, the tower card list: the function cards on top, then
// the selected tower cards, the owned unselected ones and the locked ones.
//
// CardsItemView builds the tower cards from the item layout "Item/TurretCardItem" each time the
// area is enabled, in type order (the two types without cards, 5 and 6, are left out), and lays
// the three groups out on a grid of four. CardItem is one card: closed it shows its body and
// stars; tapped (owned cards only) it opens to show its info button and, unselected, its use
// button. Opening a card sends OpenCardItem, which closes every other open card (the function
// cards too). Cards change no data: they refresh on the card messages. A use tap opens the
// replacement window, an info tap the card's info window.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/managers/TurretCardDataManager.h"
#include "data/tables/TableEnums.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/controls.h"
#include "engine/ui/tween.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

class CardBody;
class CardItemStarsMgr;
class UpgradeBtn;

class TurretCardView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::ScrollView> _Scroller;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;

 private:
  engine::Routine DelayGuideScroll();
};

class CardItem : public ItemBase {
 public:
  TurretType turretType{};  // none (0) until the list sets it
  TurretRarity turretRarity = TurretRarity::Normal;

  engine::Handle<engine::GameObject> _Mask;
  engine::Handle<engine::GameObject> _NewTag;
  engine::Handle<engine::TweenScale> _LongBodyOpenAnim;
  engine::Handle<engine::Sprite> _Card;
  engine::Handle<engine::GameObject> _NormalBody;
  engine::Handle<engine::GameObject> _CardBtn;
  engine::Handle<engine::GameObject> _CardGlow;
  engine::Handle<CardBody> _CardBody;
  engine::Handle<CardItemStarsMgr> _StarMgr;
  engine::Handle<engine::GameObject> _LongBody;
  engine::Handle<engine::GameObject> _LongCardBtn;
  engine::Handle<engine::Sprite> _UseBtn;
  engine::Handle<engine::Label> _UseBtnLabel;
  engine::Handle<engine::GameObject> _LongCardGlow;
  engine::Handle<UpgradeBtn> _UpgradeBtn;
  engine::Handle<engine::GameObject> _Bottom;
  engine::Handle<engine::GameObject> _Title;
  engine::Handle<engine::Label> _NotFound;
  std::shared_ptr<engine::Material> _greyMaterial;

  void UpdateItems();
  void CloseOpenCard();
  bool IsOpen() const { return isOpen; }
  bool IsNewTagShown() const;

  void OnClickCard();
  void OnClickInfo();
  void OnClickUse();

 protected:
  void OnItemStart() override;
  void OnItemEnable() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateData();
  void UpdateCardBody();
  void UpdateCardSlider();
  void UpdateBottom();
  void UpdateGuideTargets();
  void SetBodies();
  void ClickInfoOrUse();

  bool isOpen = false;
  TurretCardDataManager* manager = nullptr;  // the current container's; reset per refresh
  TurretCardDataModel dataState;
  std::optional<TurretCardLevelUpModel> levelUpModel;
  bool isMaxLevel = false;
  bool isCanLevelUp = false;
  bool isSelected = false;
  bool isUnlocked = false;
  bool isFullSlider = false;
};

class CardsItemView : public ItemBase {
 public:
  static constexpr std::string_view CARD_ITEM_NAME = "TurretCardItem";

  engine::Handle<engine::GameObject> _ContactUsRoot;
  engine::Handle<engine::GameObject> _UnUsedRoot;
  engine::Handle<engine::GameObject> _LockedRoot;
  engine::Handle<engine::GameObject> _CardsItemView1;
  engine::Handle<engine::GameObject> _CardsItemView2;

  void CloseOpenCards();
  // The cards of the three groups, in order (for the screens' tests and the guide).
  std::vector<CardItem*> SelectedCards() const { return Items(unlockedCardItems); }
  std::vector<CardItem*> UnusedCards() const { return Items(unUsedCardItems); }
  std::vector<CardItem*> LockedCards() const { return Items(lockedCardItems); }

 protected:
  void OnItemStart() override;
  void OnItemEnable() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void BuildCards();
  void LayoutGroups();
  static std::vector<CardItem*> Items(const std::vector<engine::Handle<CardItem>>& list);

  std::vector<engine::Handle<CardItem>> unlockedCardItems;
  std::vector<engine::Handle<CardItem>> unUsedCardItems;
  std::vector<engine::Handle<CardItem>> lockedCardItems;
};
