#pragma once
// screens/cards/AttributeCardViews.h — the attribute card windows: the list of the eight cards
// (window 38) and the level-up window that plays queued level-ups one after the other (window
// 26, layout "PropCardLevelUpView").
//
// The list is built once when it starts (owned cards first, each group in id order) and does not
// follow changes while shown. Window 26 walks its payload's list: each entry plays its level-up
// animation, a tap speeds it up, and the continue button, shown once the animation has ended,
// goes to the next entry; after the last one the window closes and the waiting list in the run
// state is emptied. AttributeCardLevelUp is sent once per entry.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/managers/AttributeCardManager.h"
#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/render/draw.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "screens/CardLevelUpViewModel.h"
#include "shell/ItemBase.h"
#include "shell/UIWindowBase.h"

class CardLevelUpViewAnimCtr;

class AttributeCardView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};

class AttributeCardItem : public ItemBase {
 public:
  static constexpr std::string_view TO_BE_UNLOCK = "To be unlocked";
  static constexpr std::string_view GREEN_COLOR_TONE = "[86E407]";
  static constexpr std::string_view ATTRIBUTE_CARD_BG_NAME = "attribute_card_item_bg";
  static constexpr std::string_view ATTRIBUTE_CARD_BG_LOCK_NAME = "attribute_card_item_bg_lock";

  engine::Handle<engine::Sprite> _CardIcon;
  engine::Handle<engine::Sprite> _CardSlider;
  engine::Handle<engine::Label> _CardSliderNumber;
  engine::Handle<engine::Label> _CardLevel;
  engine::Handle<engine::Label> _CardName;
  engine::Handle<engine::Label> _CardFunctionDes;
  engine::Handle<engine::Sprite> _CardBg;
  engine::Color _lockColor;
  engine::Color _unlockColor;
  std::shared_ptr<engine::Material> _greyMaterial;

  void UpdateAttributeItem(int cardID);
  void UpdateData();
  void UpdateItemView();
  int CardID() const { return _CardID; }
  void SetCardID(int cardID) { _CardID = cardID; }

 protected:
  void OnItemStart() override {}

 private:
  int _CardID = 0;
  std::optional<AttributeCardModel> m_attributeCardModel;
  std::optional<AttributeCardModel> m_nextAttributeCardModel;
  AttributeCardLevelModel m_attributeCardLevelModel;
  std::optional<AttributeCardNameModel> m_cardNameModel;
  bool m_isUnlock = false;
  bool m_isMax = false;
};

class AttriibuteCardItemListManager : public ItemBase {
 public:
  static constexpr std::string_view CARD_ITEM_NAME = "AttributeCardItem";
  const std::vector<int>& Cards() const { return attriibuteCardItems; }

 protected:
  void OnItemStart() override;

 private:
  std::vector<int> attriibuteCardItems;
};

class PropCardLevelUpView : public WindowBase {
 public:
  static constexpr std::string_view CARD_SPRITE_FOLD_NAME = "AttributeCard/";

  engine::Handle<CardLevelUpViewAnimCtr> animCtr;
  engine::Handle<engine::GameObject> _Mask;
  engine::Handle<engine::Label> _TitleLabel;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _Card;
  engine::Handle<engine::GameObject> _Stars;
  engine::Handle<engine::GameObject> _Level;
  engine::Handle<engine::Label> _InfoDes;
  engine::Handle<engine::Label> _StartInfoNumber;
  engine::Handle<engine::Label> _TargetInfoNumber;

  int CurrentIndex() const { return curModelIndex; }
  bool IsAnimShowed() const { return isAnimShowed; }

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void ShowEntry();
  void OnTap();
  void OnAnimFinished();
  void OnContinue();
  engine::Routine NextEntry();

  std::shared_ptr<CardLevelUpViewModels> _models;
  CardLevelUpViewModel curModel;
  int curModelIndex = -1;
  std::string cardSpriteName;
  bool isAnimShowed = false;
  bool continuing_ = false;
};
