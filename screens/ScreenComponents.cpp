/*
 * Connects the names used in layout data to the C++ components of the battle screen. A
 * registration stores a component type under a string name, and the chained Field calls tie layout
 * keys to member pointers, so a layout can name the component and fill its members.
 * RegisterScreenComponents() is the entry point: it runs the shell registration, stops if the
 * screen set is already in the shared registry, then adds effects and the curve lookup before the
 * local groups and the bonus, card, shop, ad and guide registrations. Plain items go straight into
 * the registry, while windows pass through WindowComponents::RegisterWindow.
 */
#include "screens/ScreenComponents.h"

#include "ads/LoadingView.h"
#include "engine/ui/layout.h"
#include "guides/GuideComponents.h"
#include "screens/bonus/BonusComponents.h"
#include "screens/cards/BuilderLevelUpView.h"
#include "screens/cards/CardComponents.h"
#include "screens/level/BossCutView.h"
#include "screens/level/BossToastView.h"
#include "screens/level/LevelToastView.h"
#include "screens/main/BossBoxContent.h"
#include "screens/main/BottomContent.h"
#include "screens/main/ChapterContent.h"
#include "screens/main/ChapterItem.h"
#include "screens/main/CoinAnimItem.h"
#include "screens/main/CurrencyContent.h"
#include "screens/main/CurrentCoinContent.h"
#include "screens/main/FailTagPlay.h"
#include "screens/main/MainView.h"
#include "screens/main/OperationContent.h"
#include "screens/main/PresentContent.h"
#include "screens/main/QuickBuyContent.h"
#include "screens/main/ReTryTip.h"
#include "screens/main/SpecialDealContent.h"
#include "screens/main/TopContent.h"
#include "screens/map/MapView.h"
#include "screens/shop/ShopComponents.h"
#include "shell/AnimCurveUtil.h"
#include "shell/EffectComponents.h"
#include "shell/WindowComponents.h"

namespace {

// T cannot be deduced from the name, so callers spell it out. The returned binder is used as a
// temporary: the Field calls chained on it in the same statement add the keys for this one
// component.
template <class T>
engine::ComponentBinder<T> Item(const char* name) {
  return engine::ComponentRegistry::Instance().Register<T>(name);
}

// In each Field call the compiler checks the member pointer but not the string. Renaming a member
// therefore forces a change to the second argument only; the string has to stay what the layouts
// write, or the member is no longer set from them.
void RegisterMainItems() {
  Item<TopContent>("TopContent")
      .Field("_SettingBtn", &TopContent::_SettingBtn)
      .Field("_GMBtn", &TopContent::_GMBtn);
  Item<BottomContent>("BottomContent")
      .Field("_AttributeCardViewBtn", &BottomContent::_AttributeCardViewBtn)
      .Field("_SpeedUpBtn", &BottomContent::_SpeedUpBtn)
      .Field("_ProfitBtn", &BottomContent::_ProfitBtn)
      .Field("_TowerBtn", &BottomContent::_TowerBtn)
      .Field("_InvalidBtn4", &BottomContent::_InvalidBtn4)
      .Field("_ShopIcon", &BottomContent::_ShopIcon)
      .Field("_ShopRedDot", &BottomContent::_ShopRedDot)
      .Field("_CoinEffect", &BottomContent::_CoinEffect)
      .Field("_SpeedUpLabel", &BottomContent::_SpeedUpLabel)
      .Field("_ProfitUpLabel", &BottomContent::_ProfitUpLabel)
      .Field("_SpeedUpFlow", &BottomContent::_SpeedUpFlow)
      .Field("_ProfitFlow", &BottomContent::_ProfitFlow)
      .Field("_CardTagSprite", &BottomContent::_CardTagSprite)
      .Field("_CardTagLabel", &BottomContent::_CardTagLabel)
      .Field("_BtnList", &BottomContent::_BtnList);
  Item<CurrentCoinContent>("CurrentCoinContent")
      .Field("_CoinsTransform", &CurrentCoinContent::_CoinsTransform)
      .Field("_CoinsAnimation", &CurrentCoinContent::_CoinsAnimation)
      .Field("_CurentCoinsLabel", &CurrentCoinContent::_CurentCoinsLabel)
      .Field("_AddCoinsLabel", &CurrentCoinContent::_AddCoinsLabel)
      .Field("_CoinsAnim", &CurrentCoinContent::_CoinsAnim)
      .Field("_CoinAnchor", &CurrentCoinContent::_CoinAnchor);
  // Keys are matched as text, so "_BrsuhNumber" has to stay letter for letter the same as in the
  // layouts that set it.
  Item<CurrencyContent>("CurrencyContent")
      .Field("_GemsNumber", &CurrencyContent::_GemsNumber)
      .Field("_BrsuhNumber", &CurrencyContent::_BrsuhNumber)
      .Field("_GemsAdd", &CurrencyContent::_GemsAdd)
      .Field("_BrushAdd", &CurrencyContent::_BrushAdd)
      .Field("_GemScale", &CurrencyContent::_GemScale)
      .Field("_BrushScale", &CurrencyContent::_BrushScale);
  // This name doubles as the marker that RegisterScreenComponents() looks up to see whether the
  // set is already registered. If it is renamed or removed here, the lookup there must change too,
  // or repeated calls would register everything again.
  Item<CoinAnimItem>("CoinAnimItem")
      .Field("_TweenPosX", &CoinAnimItem::_TweenPosX)
      .Field("_TweenPosY", &CoinAnimItem::_TweenPosY)
      .Field("_TweenPos", &CoinAnimItem::_TweenPos)
      .Field("_TweenScale", &CoinAnimItem::_TweenScale)
      .Field("_TweenRotation", &CoinAnimItem::_TweenRotation)
      .Field("_CoinSprite", &CoinAnimItem::_CoinSprite);
  Item<ChapterContent>("ChapterContent")
      .Field("_ChapterLabel", &ChapterContent::_ChapterLabel)
      .Field("_ChapterLevelRange", &ChapterContent::_ChapterLevelRange)
      .Field("_ChapterItems", &ChapterContent::_ChapterItems)
      .Field("_MapBtn", &ChapterContent::_MapBtn)
      .Field("_BossFightBtn", &ChapterContent::_BossFightBtn);
  Item<ChapterItem>("ChapterItem")
      .Field("_LevelLabel", &ChapterItem::_LevelLabel)
      .Field("_EnemySpr", &ChapterItem::_EnemySpr)
      .Field("_LeftDots", &ChapterItem::_LeftDots)
      .Field("_RightDots", &ChapterItem::_RightDots)
      .Field("_ItemObj", &ChapterItem::_ItemObj)
      .Field("_TweenPosObj", &ChapterItem::_TweenPosObj)
      .Field("_TweenScaleObj", &ChapterItem::_TweenScaleObj)
      .Field("_BossObj", &ChapterItem::_BossObj);
}

// These parts are registered as items, not windows, so they take the direct registry path of
// Item().
void RegisterNotices() {
  Item<ReTryTip>("ReTryTip")
      .Field("_Dialog", &ReTryTip::_Dialog)
      .Field("_ScaleAnim", &ReTryTip::_ScaleAnim)
      .Field("_AlphaAnim", &ReTryTip::_AlphaAnim);
  Item<FailTagPlay>("FailTagPlay")
      .Field("_Dialog", &FailTagPlay::_Dialog)
      .Field("_OpenCloseAnim", &FailTagPlay::_OpenCloseAnim)
      .Field("_PositionAnim", &FailTagPlay::_PositionAnim);
  Item<SpecialDealContent>("SpecialDealContent")
      .Field("_CountDownLabel", &SpecialDealContent::_CountDownLabel)
      .Field("_DealBtn", &SpecialDealContent::_DealBtn)
      .Field("_BoxSpr", &SpecialDealContent::_BoxSpr);
  // Keys copy the member name exactly, with no prefix added: "skeletonAnimation" has no underscore
  // because the member has none.
  Item<BossBoxContent>("BossBoxContent")
      .Field("skeletonAnimation", &BossBoxContent::skeletonAnimation)
      .Field("_SmokeAnim", &BossBoxContent::_SmokeAnim)
      .Field("_BoxAnimCtr", &BossBoxContent::_BoxAnimCtr);
  Item<MainBoxAnimCtr>("MainBoxAnimCtr")
      .Field("_PositionAnim", &MainBoxAnimCtr::_PositionAnim)
      .Field("_WhiteAlhpaAnim", &MainBoxAnimCtr::_WhiteAlhpaAnim)
      .Field("_WhitePanelAlhpaAnim", &MainBoxAnimCtr::_WhitePanelAlhpaAnim)
      .Field("_ScaleAnim", &MainBoxAnimCtr::_ScaleAnim);
}

void RegisterBuyItems() {
  Item<QuickBuyContent>("QuickBuyContent")
      .Field("_BuyBtn", &QuickBuyContent::_BuyBtn)
      .Field("_BuyBtnMask", &QuickBuyContent::_BuyBtnMask)
      .Field("_CostCoinsLabel", &QuickBuyContent::_CostCoinsLabel)
      .Field("_TowerLevelUpAnim", &QuickBuyContent::_TowerLevelUpAnim)
      .Field("_SmokeAnim", &QuickBuyContent::_SmokeAnim)
      .Field("_LevelLabel", &QuickBuyContent::_LevelLabel)
      .Field("_Tip", &QuickBuyContent::_Tip)
      .Field("_TipNumber", &QuickBuyContent::_TipNumber);
  Item<OperationContent>("OperationContent")
      .Field("_TurretBtn", &OperationContent::_TurretBtn)
      .Field("_TrashObj", &OperationContent::_TrashObj);
  // No keys are bound: the registration only makes the name known, so a layout can use the
  // component but has no member of it to set.
  Item<PresentContent>("PresentContent");
}

// Windows and the map's own parts are registered together here. The choice between RegisterWindow
// and Item matters: a type shown as a window goes through the first, a part placed inside one
// through the second.
void RegisterLevelWindows() {
  WindowComponents::RegisterWindow<MainView>("MainView")
      .Field("_BgTexture", &MainView::_BgTexture)
      .Field("_FuncLabelContent", &MainView::_FuncLabelContent)
      .Field("_BulletContent", &MainView::_BulletContent)
      .Field("_CoinsAnimContent", &MainView::_CoinsAnimContent)
      .Field("_emplacementContent", &MainView::_emplacementContent)
      .Field("_freeBonusContent", &MainView::_freeBonusContent)
      .Field("_RecommendBtn", &MainView::_RecommendBtn);
  WindowComponents::RegisterWindow<LevelToastView>("LevelToastView")
      .Field("_NormalToast", &LevelToastView::_NormalToast)
      .Field("_ToastAnimation", &LevelToastView::_ToastAnimation)
      .Field("_BossToast", &LevelToastView::_BossToast)
      .Field("_VictoryToast", &LevelToastView::_VictoryToast)
      .Field("_FailToast", &LevelToastView::_FailToast)
      .Field("_LevelTable", &LevelToastView::_LevelTable)
      .Field("_BG", &LevelToastView::_BG)
      .Field("_Mask", &LevelToastView::_Mask)
      .Field("_LevelSprList", &LevelToastView::_LevelSprList);
  WindowComponents::RegisterWindow<BossToastView>("BossToastView")
      .Field("_ToastLine", &BossToastView::_ToastLine)
      .Field("_ToastPlaneBoss", &BossToastView::_ToastPlaneBoss)
      .Field("_ToastPlane", &BossToastView::_ToastPlane);
  WindowComponents::RegisterWindow<BossCutView>("BossCutView")
      .Field("_VideoBtn", &BossCutView::_VideoBtn)
      .Field("_CloseBtn", &BossCutView::_CloseBtn)
      .Field("_BossSpr", &BossCutView::_BossSpr);
  // The header of this view lives with the card screens, but its name and keys are bound here, so
  // a new member for its layout is added to this chain.
  WindowComponents::RegisterWindow<BuilderLevelUpView>("BuilderLevelUpView")
      .Field("_LevelLabel", &BuilderLevelUpView::_LevelLabel)
      .Field("_CloseBtn", &BuilderLevelUpView::_CloseBtn)
      .Field("_RewardBtn", &BuilderLevelUpView::_RewardBtn);
  WindowComponents::RegisterWindow<MapView>("MapView")
      .Field("_Director", &MapView::_Director)
      .Field("_CloseBtn", &MapView::_CloseBtn)
      .Field("_OnDragMap", &MapView::_OnDragMap)
      .Field("_BossBoxContent", &MapView::_BossBoxContent)
      .Field("_GuidePos", &MapView::_GuidePos)
      .Field("_MapLevels", &MapView::_MapLevels);
  // Registered without keys of its own; other map components refer to a director through theirs,
  // "_Director" in MapView and "_MapDirector" in OnDragMap.
  Item<MapDirector>("MapDirector");
  Item<OnDragMap>("OnDragMap")
      .Field("_MapDirector", &OnDragMap::_MapDirector)
      .Field("_mapSize", &OnDragMap::_mapSize);
  Item<MapLevelItem>("MapLevelItem")
      .Field("_TagSprite", &MapLevelItem::_TagSprite)
      .Field("_BoxSprite", &MapLevelItem::_BoxSprite)
      .Field("_LevelLabel", &MapLevelItem::_LevelLabel)
      .Field("_OpenScale", &MapLevelItem::_OpenScale);
  Item<MapToastItem>("MapToastItem")
      .Field("_ChapterLabel", &MapToastItem::_ChapterLabel)
      .Field("_UnlcokBtn", &MapToastItem::_UnlcokBtn)
      .Field("_LevelLabel", &MapToastItem::_LevelLabel)
      .Field("_CoinsLabel", &MapToastItem::_CoinsLabel)
      .Field("_Tweenscale", &MapToastItem::_Tweenscale);
  Item<LevelItem>("LevelItem")
      .Field("_MapLevel", &LevelItem::_MapLevel)
      .Field("_UnlockSprite", &LevelItem::_UnlockSprite)
      .Field("_LockSprite", &LevelItem::_LockSprite)
      .Field("_Lockobj", &LevelItem::_Lockobj)
      .Field("skeletonAnimation", &LevelItem::skeletonAnimation);
  Item<Map2AnimCtr>("Map2AnimCtr")
      .Field("skeletonAnimation", &Map2AnimCtr::skeletonAnimation)
      .Field("timeInterval", &Map2AnimCtr::timeInterval);
  // "timeInterval" is also a key of Map2AnimCtr. Such repeats do not clash, because a key belongs
  // to the binder of one component type.
  Item<Map3AnimCtr>("Map3AnimCtr")
      .Field("_Light", &Map3AnimCtr::_Light)
      .Field("timeInterval", &Map3AnimCtr::timeInterval);
}

}  // namespace

// The order is shell first, then the guard, then everything that must run only once. New
// registrations belong below the guard.
void RegisterScreenComponents() {
  // This sits above the guard, so it runs again on every call and has to tolerate being repeated.
  RegisterShellComponents();
  auto& registry = engine::ComponentRegistry::Instance();
  // A single name stands for the whole set. On the first call Find gives null and the work
  // proceeds; on later calls the entry made by RegisterMainItems() is found and the function
  // returns early.
  if (registry.Find("CoinAnimItem") != nullptr) return;
  // The curve lookup installed next is a callback without captures: it asks AnimCurveUtil for the
  // curve each time a name is queried, so no curve is fetched during registration.
  RegisterEffectComponents(registry);
  // Layouts name the game's curves ("animationCurve": "Bomb").
  registry.SetCurveLookup(
      [](std::string_view name) { return AnimCurveUtil::Instance().GetAnimCurveByName(name); });
  RegisterMainItems();
  RegisterNotices();
  RegisterBuyItems();
  RegisterLevelWindows();
  // These functions are defined with their own groups of screens. They rely on the guard above to
  // be run once from here.
  RegisterBonusScreens();
  RegisterCardScreens();
  RegisterShopScreens();
  RegisterAdWindows();
  RegisterGuideComponents();
}
