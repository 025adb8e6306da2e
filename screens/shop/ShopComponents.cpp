/*
 * Ties the names of the shop, box and notice windows and of their parts to C++ classes, and the
 * name of each field to a member of its class. Windows go through WindowComponents::RegisterWindow
 * and other components through the local Item helper; both give back a binder on which the fields
 * are chained. The member pointers are checked by the compiler, the strings are not, so a renamed
 * member can still compile under its old string. RegisterShopScreens is the one way in from
 * outside and has to run before these names are looked up.
 */
#include "screens/shop/ShopComponents.h"

#include "engine/ui/layout.h"
#include "screens/box/NoticeWindows.h"
#include "screens/box/OpenBoxParts.h"
#include "screens/box/OpenBoxView.h"
#include "screens/shop/CollectParticleView.h"
#include "screens/shop/ShopInfoViews.h"
#include "screens/shop/ShopItems.h"
#include "screens/shop/ShopView.h"
#include "shell/WindowComponents.h"

namespace {

// Registers a component that is not a window. The binder comes back so that fields can be chained
// onto it; T cannot be deduced from the name, so every call has to spell it out.
template <class T>
engine::ComponentBinder<T> Item(const char* name) {
  return engine::ComponentRegistry::Instance().Register<T>(name);
}

// Binds the box window together with three components registered as items. Field names belong to
// the class they are chained to: _BoxSprite and _CardNumLabel each appear twice here and reach a
// different member each time.
void RegisterBoxWindow() {
  WindowComponents::RegisterWindow<OpenBoxView>("OpenBoxView")
      .Field("_BoxAnima", &OpenBoxView::_BoxAnima)
      .Field("_CardAnima", &OpenBoxView::_CardAnima)
      .Field("_CardShowRoom", &OpenBoxView::_CardShowRoom)
      .Field("_CardSprite", &OpenBoxView::_CardSprite)
      .Field("_BoxSprite", &OpenBoxView::_BoxSprite)
      .Field("_BgTexture", &OpenBoxView::_BgTexture)
      .Field("_CardNumLabel", &OpenBoxView::_CardNumLabel)
      .Field("_CloseBtn", &OpenBoxView::_CloseBtn)
      .Field("_NewTag", &OpenBoxView::_NewTag)
      .Field("_InfoAnima", &OpenBoxView::_InfoAnima)
      .Field("_CurrencySpr", &OpenBoxView::_CurrencySpr)
      .Field("_RewardNumLabel", &OpenBoxView::_RewardNumLabel)
      .Field("_CurrencyInfoObj", &OpenBoxView::_CurrencyInfoObj)
      .Field("_CardInfoObj", &OpenBoxView::_CardInfoObj)
      .Field("_CardNumSlider", &OpenBoxView::_CardNumSlider)
      .Field("_FullObj", &OpenBoxView::_FullObj)
      .Field("_UnFullObj", &OpenBoxView::_UnFullObj)
      .Field("_InfoTitle", &OpenBoxView::_InfoTitle);
  // The binder is typed on OpenBoxAnim, so a new field of this component belongs in this chain and
  // not in that of OpenBoxView above, even though both have a _BoxSprite.
  Item<OpenBoxAnim>("OpenBoxAnim")
      .Field("_BoxSprite", &OpenBoxAnim::_BoxSprite)
      .Field("_OpenedEffect", &OpenBoxAnim::_OpenedEffect)
      .Field("_BoxEffectTop", &OpenBoxAnim::_BoxEffectTop)
      .Field("_BoxEffectBody", &OpenBoxAnim::_BoxEffectBody)
      .Field("_OpenedObj", &OpenBoxAnim::_OpenedObj);
  Item<OpenBoxBottomCard>("OpenBoxBottomCard")
      .Field("_RewardNumLabel", &OpenBoxBottomCard::_RewardNumLabel)
      .Field("_RewardName", &OpenBoxBottomCard::_RewardName)
      .Field("_Card", &OpenBoxBottomCard::_Card)
      .Field("_NewObj", &OpenBoxBottomCard::_NewObj);
  // The string "time" has no leading underscore because it follows its member exactly; keep each
  // string in the spelling of its member when adding fields.
  Item<InfoAnimCtr>("InfoAnimCtr")
      .Field("_AddCurrencyScale", &InfoAnimCtr::_AddCurrencyScale)
      .Field("_CurrencyLabel", &InfoAnimCtr::_CurrencyLabel)
      .Field("_CardNumLabel", &InfoAnimCtr::_CardNumLabel)
      .Field("_ArrowAnim", &InfoAnimCtr::_ArrowAnim)
      .Field("time", &InfoAnimCtr::time);
}

// Maps the text form of a box type to its value; both shop items with a box id use this one table.
// A new BoxType that those items should accept by name needs a pair here as well, since nothing
// derives the names from the enum.
const std::vector<std::pair<std::string, BoxType>>& BoxTypeNames() {
  // Built at the first call and kept until the program ends, so the returned reference stays valid
  // after registration, and the table exists no matter which function asks for it first.
  static const std::vector<std::pair<std::string, BoxType>> names = {
      {"free_box", BoxType::free_box},
      {"rare_box", BoxType::rare_box},
      {"epic_box", BoxType::epic_box},
      {"wave_box", BoxType::wave_box},
      {"stage_box", BoxType::stage_box}};
  return names;
}

// Binds four windows, each in a statement of its own that ends the chain; a field added after a
// semicolon or in the wrong chain would go to another class or not compile. The members have to be
// accessible from this free function, so moving one of them to a private section breaks the build
// here.
void RegisterShopWindows() {
  WindowComponents::RegisterWindow<ShopView>("ShopView")
      .Field("_ScrollView", &ShopView::_ScrollView)
      .Field("_CloseBtn", &ShopView::_CloseBtn)
      .Field("_GemsItemTable", &ShopView::_GemsItemTable)
      .Field("_ContentItemTable", &ShopView::_ContentItemTable)
      .Field("_NetworkLabel", &ShopView::_NetworkLabel)
      .Field("_SpecialDealContent", &ShopView::_SpecialDealContent)
      .Field("_GemsAddBtn", &ShopView::_GemsAddBtn)
      .Field("_BrushAddBtn", &ShopView::_BrushAddBtn);
  WindowComponents::RegisterWindow<SpecialDealView>("SpecialDealView")
      .Field("_CloseBtn", &SpecialDealView::_CloseBtn)
      .Field("_CountDown", &SpecialDealView::_CountDown)
      .Field("_DiamondLabel", &SpecialDealView::_DiamondLabel)
      .Field("_BoxTypeLabel", &SpecialDealView::_BoxTypeLabel)
      .Field("_PriceLabel", &SpecialDealView::_PriceLabel)
      .Field("_BoxNameLabel", &SpecialDealView::_BoxNameLabel);
  // The string "_DiamonLabel" matches the spelling of the member. Correcting the string alone
  // would still compile but change the name under which the field is known, so data that uses it
  // must change along with it.
  WindowComponents::RegisterWindow<ShopBoxInfoView>("ShopBoxInfoView")
      .Field("_DiamonLabel", &ShopBoxInfoView::_DiamonLabel)
      .Field("_CardNumLabel", &ShopBoxInfoView::_CardNumLabel)
      .Field("_CoinsLabel", &ShopBoxInfoView::_CoinsLabel)
      .Field("_BrushLabel", &ShopBoxInfoView::_BrushLabel)
      .Field("_BoxNameLabel", &ShopBoxInfoView::_BoxNameLabel)
      .Field("_DiamondBtn", &ShopBoxInfoView::_DiamondBtn)
      .Field("_CloseBtn", &ShopBoxInfoView::_CloseBtn)
      .Field("_BoxSpr", &ShopBoxInfoView::_BoxSpr);
  WindowComponents::RegisterWindow<ShopBrushInfoView>("ShopBrushInfoView")
      .Field("_GemsBtn", &ShopBrushInfoView::_GemsBtn)
      .Field("_GemsLabel", &ShopBrushInfoView::_GemsLabel)
      .Field("_BrushNumLabel", &ShopBrushInfoView::_BrushNumLabel)
      .Field("_BrushTitleLabel", &ShopBrushInfoView::_BrushTitleLabel)
      .Field("_CloseBtn", &ShopBrushInfoView::_CloseBtn)
      .Field("_BrushSpr", &ShopBrushInfoView::_BrushSpr);
}

// Binds the entries that sit in the shop, as opposed to its windows. Two of them take a box type
// through Enum with the names from BoxTypeNames; their remaining fields use plain Field.
void RegisterShopItems() {
  // The id is spelled _ShopboxId here but _ShopBoxId in FreeShopBoxItem below. The two strings
  // differ in one letter's case, so a name copied from one item to the other does not match.
  Item<ShopBoxItem>("ShopBoxItem")
      .Enum("_ShopboxId", &ShopBoxItem::_ShopboxId, BoxTypeNames())
      .Field("_DiamonLabel", &ShopBoxItem::_DiamonLabel)
      .Field("_ShopBoxName", &ShopBoxItem::_ShopBoxName);
  Item<ShopBrushItem>("ShopBrushItem")
      .Field("_BrushIndex", &ShopBrushItem::_BrushIndex)
      .Field("_BrushNum", &ShopBrushItem::_BrushNum)
      .Field("_GemPrice", &ShopBrushItem::_GemPrice);
  Item<ShopItem>("ShopItem")
      .Field("_TitleLabel", &ShopItem::_TitleLabel)
      .Field("_PriceLabel", &ShopItem::_PriceLabel)
      .Field("_DiamondLabel", &ShopItem::_DiamondLabel)
      .Field("_DisCountLabel", &ShopItem::_DisCountLabel)
      .Field("_DisCountObj", &ShopItem::_DisCountObj)
      .Field("_DiamondSpr", &ShopItem::_DiamondSpr)
      .Field("_ParticleList", &ShopItem::_ParticleList);
  // Shares _CountDown, _DiamondLabel, _PriceLabel and _BoxNameLabel with SpecialDealView, but the
  // members are separate: a change to one of these bindings has to be repeated by hand in the
  // other.
  Item<ShopSpecialDealItem>("ShopSpecialDealItem")
      .Field("_CountDown", &ShopSpecialDealItem::_CountDown)
      .Field("_DiamondLabel", &ShopSpecialDealItem::_DiamondLabel)
      .Field("_BoxSprite", &ShopSpecialDealItem::_BoxSprite)
      .Field("_PriceLabel", &ShopSpecialDealItem::_PriceLabel)
      .Field("_BoxNameLabel", &ShopSpecialDealItem::_BoxNameLabel);
  Item<FreeShopBoxItem>("FreeShopBoxItem")
      .Enum("_ShopBoxId", &FreeShopBoxItem::_ShopBoxId, BoxTypeNames())
      .Field("_BoxCollider", &FreeShopBoxItem::_BoxCollider)
      .Field("_CountDownLabel", &FreeShopBoxItem::_CountDownLabel)
      .Field("_FreeLabelObj", &FreeShopBoxItem::_FreeLabelObj)
      .Field("_VideoLabelObj", &FreeShopBoxItem::_VideoLabelObj)
      .Field("_ClaimBgObj", &FreeShopBoxItem::_ClaimBgObj)
      .Field("_BgSpr", &FreeShopBoxItem::_BgSpr);
}

// Binds the particle window with its path and the windows for compensation, rewards and new
// monsters. ParticlePath and NewTurretItem are registered as items because they are components and
// not windows.
void RegisterNoticeWindows() {
  // _BoomParticle is left out on purpose of the design: InitView sets it from _GemBoomParticle or
  // _BrushBoomParticle, so only those two need a binding.
  WindowComponents::RegisterWindow<CollectParticleView>("CollectParticleView")
      .Field("_CollectParticle", &CollectParticleView::_CollectParticle)
      .Field("_GemBoomParticle", &CollectParticleView::_GemBoomParticle)
      .Field("_BrushBoomParticle", &CollectParticleView::_BrushBoomParticle)
      .Field("_BrushPos", &CollectParticleView::_BrushPos)
      .Field("_GemsPos", &CollectParticleView::_GemsPos);
  // These three are plain floats, bound in the same way as object handles. The defaults in the
  // class, 0.05, 0.1 and 0.2, hold as long as no other value is set through the binding. The
  // emitter handle is private and has no name here; Awake finds it on the path's own object.
  Item<ParticlePath>("ParticlePath")
      .Field("DestroyDistance", &ParticlePath::DestroyDistance)
      .Field("CheckPosDistance", &ParticlePath::CheckPosDistance)
      .Field("DelayMoveTime", &ParticlePath::DelayMoveTime);
  WindowComponents::RegisterWindow<CompensationView>("CompensationView")
      .Field("_OpenBtn", &CompensationView::_OpenBtn);
  WindowComponents::RegisterWindow<RewardView>("RewardView")
      .Field("_CloseBtn", &RewardView::_CloseBtn)
      .Field("_ConfirmBtn", &RewardView::_ConfirmBtn)
      .Field("_NewTurretItem", &RewardView::_NewTurretItem);
  Item<NewTurretItem>("NewTurretItem")
      .Field("_TurretSprite", &NewTurretItem::_TurretSprite)
      .Field("_TurretName", &NewTurretItem::_TurretName)
      .Field("_TUrretDes", &NewTurretItem::_TUrretDes);
  WindowComponents::RegisterWindow<NewMonsterView>("NewMonsterView")
      .Field("_TurretSprite", &NewMonsterView::_TurretSprite)
      .Field("_BulletSprite", &NewMonsterView::_BulletSprite)
      .Field("_EnemySprite", &NewMonsterView::_EnemySprite)
      .Field("_des", &NewMonsterView::_des)
      .Field("_ConfirmBtn", &NewMonsterView::_ConfirmBtn);
}

}  // namespace

// No group uses the result of another, and the shared name table builds itself on demand, so the
// order of these calls is free. A new group has to be called from here, because the functions
// above are local to this source and nothing else can reach them.
void RegisterShopScreens() {
  RegisterBoxWindow();
  RegisterShopWindows();
  RegisterShopItems();
  RegisterNoticeWindows();
}
