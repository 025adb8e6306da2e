#include "screens/shop/ShopComponents.h"

#include "engine/ui/layout.h"
#include "screens/box/OpenBoxParts.h"
#include "screens/box/OpenBoxView.h"
#include "shell/WindowComponents.h"

namespace {

template <class T>
engine::ComponentBinder<T> Item(const char* name) {
  return engine::ComponentRegistry::Instance().Register<T>(name);
}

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
  Item<InfoAnimCtr>("InfoAnimCtr")
      .Field("_AddCurrencyScale", &InfoAnimCtr::_AddCurrencyScale)
      .Field("_CurrencyLabel", &InfoAnimCtr::_CurrencyLabel)
      .Field("_CardNumLabel", &InfoAnimCtr::_CardNumLabel)
      .Field("_ArrowAnim", &InfoAnimCtr::_ArrowAnim)
      .Field("time", &InfoAnimCtr::time);
}

}  // namespace

void RegisterShopScreens() {
  RegisterBoxWindow();
}
