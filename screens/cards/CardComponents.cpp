/*
 * Ties the names used in the card layouts to C++ classes and their members, so a layout can name a
 * component and fill its links. RegisterCardScreens runs three groups in turn: shared parts, the
 * card list, then the other windows with their items. Windows go through
 * WindowComponents::RegisterWindow and everything else through the local Item helper; both return
 * a binder on which the Field calls are chained. Each string is spelled exactly like its class or
 * member, and the compiler checks only the member side, so a rename has to be carried into the
 * string and the layouts too.
 */
#include "screens/cards/CardComponents.h"

#include "engine/ui/layout.h"
#include "screens/cards/AttributeCardViews.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/FunctionCards.h"
#include "screens/cards/ReplaceCardViews.h"
#include "screens/cards/TurretCardInfoView.h"
#include "screens/cards/TurretCardView.h"
#include "screens/cards/UnlockViews.h"
#include "shell/WindowComponents.h"

namespace {

// Shorthand for components that are not windows. It serves both ItemBase classes such as
// AttributeCardItem and plain engine components such as CardAnimCtr, because T is only passed on
// to the registry.
template <class T>
engine::ComponentBinder<T> Item(const char* name) {
  // The binder is returned so that the caller can chain Field calls; a component without layout
  // fields simply ignores it.
  return engine::ComponentRegistry::Instance().Register<T>(name);
}

// Holds the pieces that do not belong to one window's layout alone, such as card body, stars and
// upgrade button, together with the two card animations.
void RegisterParts() {
  // A field has to be public to be listed, since these free functions take its member pointer. Two
  // fields of the same type can be swapped by mistake without a compile error, so keep each string
  // next to the member of the same name.
  Item<CardBody>("CardBody")
      .Field("_Title", &CardBody::_Title)
      .Field("_LevelLabel", &CardBody::_LevelLabel)
      .Field("_CardNumber", &CardBody::_CardNumber)
      .Field("_SliderSprite", &CardBody::_SliderSprite)
      .Field("_SliderFull", &CardBody::_SliderFull)
      .Field("_SliderArrow", &CardBody::_SliderArrow);
  Item<CardItemStarsMgr>("CardItemStarsMgr").Field("_Stars", &CardItemStarsMgr::_Stars);
  // Both the enough and not-enough colours and the normal and grey cost objects are layout fields,
  // so the look of either state can be changed without touching code.
  Item<UpgradeBtn>("UpgradeBtn")
      .Field("_EnoughColor", &UpgradeBtn::_EnoughColor)
      .Field("_NotEnoughColor", &UpgradeBtn::_NotEnoughColor)
      .Field("_BtnSprite", &UpgradeBtn::_BtnSprite)
      .Field("_Upgrade", &UpgradeBtn::_Upgrade)
      .Field("_CostCurrency", &UpgradeBtn::_CostCurrency)
      .Field("_CostCurrency_Gray", &UpgradeBtn::_CostCurrency_Gray)
      .Field("_Max", &UpgradeBtn::_Max)
      .Field("_Info", &UpgradeBtn::_Info)
      .Field("_UpgradeLabel", &UpgradeBtn::_UpgradeLabel)
      .Field("_InfoLabel", &UpgradeBtn::_InfoLabel);
  // The mUv values are registered beside the texture link, which lets each layout tune its own
  // movement. Their names lack the leading underscore of _Tex, and the strings must keep that
  // difference.
  Item<CardItemBtnUVAnim>("CardItemBtnUVAnim")
      .Field("_Tex", &CardItemBtnUVAnim::_Tex)
      .Field("mUvStart", &CardItemBtnUVAnim::mUvStart)
      .Field("mUvSpeed", &CardItemBtnUVAnim::mUvSpeed)
      .Field("mUvXMax", &CardItemBtnUVAnim::mUvXMax)
      .Field("mUvAdd", &CardItemBtnUVAnim::mUvAdd);
  Item<TowerAttributeInfo>("TowerAttributeInfo")
      .Field("_InfoBg", &TowerAttributeInfo::_InfoBg)
      .Field("_Title", &TowerAttributeInfo::_Title)
      .Field("_Number", &TowerAttributeInfo::_Number)
      .Field("_Icon", &TowerAttributeInfo::_Icon)
      .Field("_parent", &TowerAttributeInfo::_parent)
      .Field("_WhiteAlphaAnim", &TowerAttributeInfo::_WhiteAlphaAnim)
      .Field("_PositionAnim", &TowerAttributeInfo::_PositionAnim)
      .Field("_ArrowLight", &TowerAttributeInfo::_ArrowLight);
  // Only what the layout supplies is listed. Levels and card count arrive later through
  // InitAnimCtr, the timings start from defaults in the class, and the finished handlers are added
  // by code.
  Item<CardLevelUpViewAnimCtr>("CardLevelUpViewAnimCtr")
      .Field("_anim", &CardLevelUpViewAnimCtr::_anim)
      .Field("_levelLabel", &CardLevelUpViewAnimCtr::_levelLabel)
      .Field("_consumeLabel", &CardLevelUpViewAnimCtr::_consumeLabel)
      .Field("_consumeSliderSprite", &CardLevelUpViewAnimCtr::_consumeSliderSprite)
      .Field("_arrowSprite", &CardLevelUpViewAnimCtr::_arrowSprite)
      .Field("_cardPanel", &CardLevelUpViewAnimCtr::_cardPanel)
      .Field("_BGEffect", &CardLevelUpViewAnimCtr::_BGEffect)
      .Field("_BGEffectStart", &CardLevelUpViewAnimCtr::_BGEffectStart)
      .Field("_CardScaleAnim", &CardLevelUpViewAnimCtr::_CardScaleAnim)
      .Field("_StarMgr", &CardLevelUpViewAnimCtr::_StarMgr)
      .Field("_TargetInfoAnim", &CardLevelUpViewAnimCtr::_TargetInfoAnim)
      .Field("_cardWhiteMask", &CardLevelUpViewAnimCtr::_cardWhiteMask);
  // This link carries the whole sequence: with an empty controller the relay drops every clip
  // event, so the clip would play but the countdown would not start and the finished handlers
  // would not be called.
  Item<CardLevelUpAnimEvents>("CardLevelUpAnimEvents")
      .Field("controller", &CardLevelUpAnimEvents::controller);
  // Both faces have to be linked, since SetCardDepth does nothing when either is absent; the
  // number label and the picture are optional there.
  Item<CardAnimCtr>("CardAnimCtr")
      .Field("_CardForward", &CardAnimCtr::_CardForward)
      .Field("_CardBack", &CardAnimCtr::_CardBack)
      .Field("_NumLabel", &CardAnimCtr::_NumLabel)
      .Field("_CardSprite", &CardAnimCtr::_CardSprite);
}

// Covers the scrolling tower card window and the rows and cards inside it, for tower cards and
// function cards alike.
void RegisterCardList() {
  WindowComponents::RegisterWindow<TurretCardView>("TurretCardView")
      .Field("_CloseBtn", &TurretCardView::_CloseBtn)
      .Field("_Scroller", &TurretCardView::_Scroller);
  // The names _CardsItemView1 and _CardsItemView2 return in FuncCardItemView below. They do not
  // clash, because each binder belongs to one component type.
  Item<CardsItemView>("CardsItemView")
      .Field("_ContactUsRoot", &CardsItemView::_ContactUsRoot)
      .Field("_UnUsedRoot", &CardsItemView::_UnUsedRoot)
      .Field("_LockedRoot", &CardsItemView::_LockedRoot)
      .Field("_CardsItemView1", &CardsItemView::_CardsItemView1)
      .Field("_CardsItemView2", &CardsItemView::_CardsItemView2);
  // The normal and the long body have separate buttons and glows. Names such as _CardBtn and
  // _LongCardBtn differ only by the prefix, so check both halves of a line when editing a pair.
  Item<CardItem>("CardItem")
      .Field("_Mask", &CardItem::_Mask)
      .Field("_NewTag", &CardItem::_NewTag)
      .Field("_LongBodyOpenAnim", &CardItem::_LongBodyOpenAnim)
      .Field("_Card", &CardItem::_Card)
      .Field("_NormalBody", &CardItem::_NormalBody)
      .Field("_CardBtn", &CardItem::_CardBtn)
      .Field("_CardGlow", &CardItem::_CardGlow)
      .Field("_CardBody", &CardItem::_CardBody)
      .Field("_StarMgr", &CardItem::_StarMgr)
      .Field("_LongBody", &CardItem::_LongBody)
      .Field("_LongCardBtn", &CardItem::_LongCardBtn)
      .Field("_UseBtn", &CardItem::_UseBtn)
      .Field("_UseBtnLabel", &CardItem::_UseBtnLabel)
      .Field("_LongCardGlow", &CardItem::_LongCardGlow)
      .Field("_UpgradeBtn", &CardItem::_UpgradeBtn)
      .Field("_Bottom", &CardItem::_Bottom)
      .Field("_Title", &CardItem::_Title)
      .Field("_NotFound", &CardItem::_NotFound)
      .Field("_greyMaterial", &CardItem::_greyMaterial);
  Item<FuncCardItemView>("FuncCardItemView")
      .Field("_SpaceCard", &FuncCardItemView::_SpaceCard)
      .Field("_BuilderCard", &FuncCardItemView::_BuilderCard)
      .Field("_OtherCards", &FuncCardItemView::_OtherCards)
      .Field("_CardsItemView1", &FuncCardItemView::_CardsItemView1)
      .Field("_CardsItemView2", &FuncCardItemView::_CardsItemView2);
  // _CardType is a layout field, so a single class can stand for different function cards, each
  // layout object stating which one it is.
  Item<FunctionCardItem>("FunctionCardItem")
      .Field("_CardType", &FunctionCardItem::_CardType)
      .Field("_LevelUpBtn", &FunctionCardItem::_LevelUpBtn)
      .Field("_CardBodyBtn", &FunctionCardItem::_CardBodyBtn)
      .Field("_LongCardBodyBtn", &FunctionCardItem::_LongCardBodyBtn)
      .Field("_CardBody", &FunctionCardItem::_CardBody)
      .Field("_BodyFrame", &FunctionCardItem::_BodyFrame)
      .Field("_LongBodyFrame", &FunctionCardItem::_LongBodyFrame)
      .Field("_UpgradeBtn", &FunctionCardItem::_UpgradeBtn)
      .Field("_LongBodyOpenAnim", &FunctionCardItem::_LongBodyOpenAnim);
}

// Registers the windows other than the card list. Items such as SelectedCardItem and
// RecommendCardInfo are placed beside the window they accompany instead of among the shared parts.
void RegisterCardWindows() {
  // infoList has no leading underscore, unlike its neighbours; the string follows the member as it
  // is.
  WindowComponents::RegisterWindow<TurretCardInfoView>("TurretCardInfoView")
      .Field("_CloseBtn", &TurretCardInfoView::_CloseBtn)
      .Field("_LevelUpBtn", &TurretCardInfoView::_LevelUpBtn)
      .Field("_ShowRealDataBtn", &TurretCardInfoView::_ShowRealDataBtn)
      .Field("_CardBody", &TurretCardInfoView::_CardBody)
      .Field("_Card", &TurretCardInfoView::_Card)
      .Field("infoList", &TurretCardInfoView::infoList)
      .Field("_Title", &TurretCardInfoView::_Title)
      .Field("_Des", &TurretCardInfoView::_Des)
      .Field("_StarMgr", &TurretCardInfoView::_StarMgr)
      .Field("_Bottom", &TurretCardInfoView::_Bottom)
      .Field("_SelectedIcon", &TurretCardInfoView::_SelectedIcon);
  WindowComponents::RegisterWindow<FuncCardInfoView>("FuncCardInfoView")
      .Field("_CardBody", &FuncCardInfoView::_CardBody)
      .Field("_UpgradeBtn", &FuncCardInfoView::_UpgradeBtn)
      .Field("_LevelLabel", &FuncCardInfoView::_LevelLabel)
      .Field("_Des", &FuncCardInfoView::_Des)
      .Field("_CloseBtn", &FuncCardInfoView::_CloseBtn)
      .Field("_CardSprite", &FuncCardInfoView::_CardSprite);
  // cardItems is likewise written without an underscore, in the member and in the string.
  WindowComponents::RegisterWindow<ReplaceCardView>("ReplaceCardView")
      .Field("_CloseBtn", &ReplaceCardView::_CloseBtn)
      .Field("_Confirm", &ReplaceCardView::_Confirm)
      .Field("cardItems", &ReplaceCardView::cardItems)
      .Field("_ReadyCard", &ReplaceCardView::_ReadyCard);
  Item<SelectedCardItem>("SelectedCardItem")
      .Field("_CardBtn", &SelectedCardItem::_CardBtn)
      .Field("_CardSprite", &SelectedCardItem::_CardSprite)
      .Field("_CardBody", &SelectedCardItem::_CardBody);
  WindowComponents::RegisterWindow<ReplaceConfirmView>("ReplaceConfirmView")
      .Field("_VideoBtn", &ReplaceConfirmView::_VideoBtn)
      .Field("_NormalBtn", &ReplaceConfirmView::_NormalBtn);
  WindowComponents::RegisterWindow<RecommendCardsView>("RecommendCardsView")
      .Field("_StartBtn", &RecommendCardsView::_StartBtn)
      .Field("_UserSelectBtn", &RecommendCardsView::_UserSelectBtn)
      .Field("_CardInfoList", &RecommendCardsView::_CardInfoList);
  Item<RecommendCardInfo>("RecommendCardInfo")
      .Field("_CardName", &RecommendCardInfo::_CardName)
      .Field("_CardSprite", &RecommendCardInfo::_CardSprite);
  // _Card and _CardSprite are separate links, so a layout has to fill both.
  WindowComponents::RegisterWindow<UnlockTurretView>("UnlockTurretView")
      .Field("_Title", &UnlockTurretView::_Title)
      .Field("_Card", &UnlockTurretView::_Card)
      .Field("_DpsNumber", &UnlockTurretView::_DpsNumber)
      .Field("_Des", &UnlockTurretView::_Des)
      .Field("_InfoList", &UnlockTurretView::_InfoList)
      .Field("_CloseBtn", &UnlockTurretView::_CloseBtn)
      .Field("_CardSprite", &UnlockTurretView::_CardSprite);
  WindowComponents::RegisterWindow<UnlockAttributeCardView>("UnlockAttributeCardView")
      .Field("_PanelObj", &UnlockAttributeCardView::_PanelObj)
      .Field("_CardSprite", &UnlockAttributeCardView::_CardSprite)
      .Field("_CardName", &UnlockAttributeCardView::_CardName)
      .Field("_CardNumber", &UnlockAttributeCardView::_CardNumber)
      .Field("_CardDes", &UnlockAttributeCardView::_CardDes);
  // The window itself needs only its close button. The cards are handled by the list manager and
  // item components registered next.
  WindowComponents::RegisterWindow<AttributeCardView>("AttributeCardView")
      .Field("_CloseBtn", &AttributeCardView::_CloseBtn);
  // No Field calls, because the manager's only data is its private list of card ids, which is
  // filled at run time. The doubled "i" is part of the class name and must stay the same in the
  // layout.
  Item<AttriibuteCardItemListManager>("AttriibuteCardItemListManager");
  // The two colours and the grey material are values from the layout, unlike the card id, models
  // and unlock flags, which are private and set by code for each card.
  Item<AttributeCardItem>("AttributeCardItem")
      .Field("_CardIcon", &AttributeCardItem::_CardIcon)
      .Field("_CardSlider", &AttributeCardItem::_CardSlider)
      .Field("_CardSliderNumber", &AttributeCardItem::_CardSliderNumber)
      .Field("_CardLevel", &AttributeCardItem::_CardLevel)
      .Field("_CardName", &AttributeCardItem::_CardName)
      .Field("_CardFunctionDes", &AttributeCardItem::_CardFunctionDes)
      .Field("_CardBg", &AttributeCardItem::_CardBg)
      .Field("_lockColor", &AttributeCardItem::_lockColor)
      .Field("_unlockColor", &AttributeCardItem::_unlockColor)
      .Field("_greyMaterial", &AttributeCardItem::_greyMaterial);
  // animCtr points to the CardLevelUpViewAnimCtr registered among the parts, which plays the
  // animation for this window. The payload, current index and tap state are private and stay out
  // of the list.
  WindowComponents::RegisterWindow<PropCardLevelUpView>("PropCardLevelUpView")
      .Field("animCtr", &PropCardLevelUpView::animCtr)
      .Field("_Mask", &PropCardLevelUpView::_Mask)
      .Field("_TitleLabel", &PropCardLevelUpView::_TitleLabel)
      .Field("_CloseBtn", &PropCardLevelUpView::_CloseBtn)
      .Field("_Card", &PropCardLevelUpView::_Card)
      .Field("_Stars", &PropCardLevelUpView::_Stars)
      .Field("_Level", &PropCardLevelUpView::_Level)
      .Field("_InfoDes", &PropCardLevelUpView::_InfoDes)
      .Field("_StartInfoNumber", &PropCardLevelUpView::_StartInfoNumber)
      .Field("_TargetInfoNumber", &PropCardLevelUpView::_TargetInfoNumber);
}

}  // namespace

// The only function here visible to other code, as the groups above sit in an unnamed namespace. A
// new card component has to be added to one of them to be registered by this call.
void RegisterCardScreens() {
  RegisterParts();
  RegisterCardList();
  RegisterCardWindows();
}
