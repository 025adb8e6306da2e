/*
 * Registers the boost, offline, free-bonus, feedback, settings and debug screens under their
 * layout names. Windows go through RegisterWindow and their inner parts straight into the shared
 * registry; both give a binder on which layout keys are chained to members. The two boost windows
 * share a helper for the keys they have in common, and the card test item adds custom readers that
 * turn JSON strings into enum values.
 */
#include "screens/bonus/BonusComponents.h"

#include "data/managers/FreeBonusManager.h"
#include "engine/ui/layout.h"
#include "screens/bonus/BoostViews.h"
#include "screens/bonus/FreeBonusView.h"
#include "screens/bonus/OfflineView.h"
#include "screens/settings/DebugView.h"
#include "screens/settings/FeedbackView.h"
#include "screens/settings/GMView.h"
#include "screens/settings/SettingView.h"
#include "shell/WindowComponents.h"

namespace {

// T is deduced from the binder passed in, so the helper gets the concrete window type. It works
// for any type with these three members, which BoostViewBase's methods use for the countdown, the
// close button and the bar.
template <class T>
void BoostFields(engine::ComponentBinder<T> binder) {
  binder.Field("_CountDownLabel", &T::_CountDownLabel)
      .Field("_ClsoeBtn", &T::_ClsoeBtn)
      .Field("_TimeSlider", &T::_TimeSlider);
}

}  // namespace

// There is no guard against a second run here; RegisterScreenComponents() calls this after its own
// check.
void RegisterBonusScreens() {
  using WindowComponents::RegisterWindow;
  auto& registry = engine::ComponentRegistry::Instance();

  // The inner chain binds the keys only this window has, and its result is handed to BoostFields,
  // which adds the shared ones to the same component.
  BoostFields(RegisterWindow<SpeedUpView>("SpeedUpView")
                  .Field("_SpeedUpBtn", &SpeedUpView::_SpeedUpBtn)
                  .Field("_GuideSpeedUpBtn", &SpeedUpView::_GuideSpeedUpBtn)
                  .Field("_CountDownList", &SpeedUpView::_CountDownList));
  BoostFields(
      RegisterWindow<MoneyUpView>("MoneyUpView").Field("_ProfitBtn", &MoneyUpView::_ProfitBtn));

  RegisterWindow<OfflineView>("OfflineView")
      .Field("_CoinsLabel", &OfflineView::_CoinsLabel)
      .Field("_VideoCoinsLabel", &OfflineView::_VideoCoinsLabel)
      .Field("_CloseBtn", &OfflineView::_CloseBtn)
      .Field("_VideoBtn", &OfflineView::_VideoBtn)
      .Field("_TipObj", &OfflineView::_TipObj)
      .Field("_TipLabelNumber", &OfflineView::_TipLabelNumber);

  registry.Register<FreeBonusContent>("FreeBonusContent")
      .Field("_FreeBonusItem", &FreeBonusContent::_FreeBonusItem);
  // The layout name differs from the class name: layouts ask for "FreeBonusItem" and get a
  // FreeBonusBag. Searching the layouts for the class name will not find it.
  registry.Register<FreeBonusBag>("FreeBonusItem")
      .Field("_FreebonusBtn", &FreeBonusBag::_FreebonusBtn)
      .Field("_MoneybonusBag", &FreeBonusBag::_MoneybonusBag)
      .Field("_TurretbonusBag", &FreeBonusBag::_TurretbonusBag);
  RegisterWindow<FreeBonusView>("FreeBonusView")
      .Field("_RewardCoin", &FreeBonusView::_RewardCoin)
      .Field("_RewardCoinNumber", &FreeBonusView::_RewardCoinNumber)
      .Field("_TitleLabel", &FreeBonusView::_TitleLabel)
      .Field("_RewardTurret", &FreeBonusView::_RewardTurret)
      .Field("_ADRewardBtn", &FreeBonusView::_ADRewardBtn)
      .Field("_CloseBtn", &FreeBonusView::_CloseBtn)
      .Field("_TipObj", &FreeBonusView::_TipObj)
      .Field("_TipSprite", &FreeBonusView::_TipSprite)
      .Field("_TipLabelNumber", &FreeBonusView::_TipLabelNumber);

  RegisterWindow<FeedbackView>("FeedbackView")
      .Field("_Input", &FeedbackView::_Input)
      .Field("_SendBtn", &FeedbackView::_SendBtn)
      .Field("_CloseBtn", &FeedbackView::_CloseBtn)
      .Field("_MessgeScroll", &FeedbackView::_MessgeScroll)
      .Field("_MessgeTable", &FeedbackView::_MessgeTable);
  registry.Register<MsgItem>("MsgItem")
      .Field("_Label", &MsgItem::_Label)
      .Field("_Dialog", &MsgItem::_Dialog);

  RegisterWindow<SettingView>("SettingView")
      .Field("_CloseBtn", &SettingView::_CloseBtn)
      .Field("_FeedbackBtn", &SettingView::_FeedbackBtn)
      .Field("_MusicBtn", &SettingView::_MusicBtn)
      .Field("_MusicSprite", &SettingView::_MusicSprite)
      .Field("_MusicLabel", &SettingView::_MusicLabel)
      .Field("_EffectSoundBtn", &SettingView::_EffectSoundBtn)
      .Field("_EffectSoundSprite", &SettingView::_EffectSoundSprite)
      .Field("_EffectSoundLabel", &SettingView::_EffectSoundLabel)
      .Field("_SFXBtn", &SettingView::_SFXBtn)
      .Field("_SFXSprite", &SettingView::_SFXSprite)
      .Field("_SFXLabel", &SettingView::_SFXLabel)
      .Field("_DebugEntrance", &SettingView::_DebugEntrance);
  RegisterWindow<DebugView>("DebugView")
      .Field("_CloseBtn", &DebugView::_CloseBtn)
      .Field("_GMBtn", &DebugView::_GMBtn)
      .Field("_DebugBtn", &DebugView::_DebugBtn)
      .Field("_DevServerBtn", &DebugView::_DevServerBtn)
      .Field("_AdLogBtn", &DebugView::_AdLogBtn);
  RegisterWindow<GMView>("GMView").Field("_CloseBtn", &GMView::_CloseBtn);
  registry.Register<CommandItem>("CommandItem")
      .Field("_InputField", &CommandItem::_InputField)
      .Field("_PopupList", &CommandItem::_PopupList)
      .Field("_SubmitBtn", &CommandItem::_SubmitBtn)
      .Field("_Tips", &CommandItem::_Tips)
      .Field("_CheckBtn", &CommandItem::_CheckBtn);
  // The tower type and rarity need Custom readers because the layout holds them as names. Their
  // keys, "towerType" and "towerRarity", also differ from the members they set, type and rarity.
  registry.Register<AddCardTest>("AddCardTest")
      .Field("_AddCardBtn", &AddCardTest::_AddCardBtn)
      .Field("_AddCurrencyBtn", &AddCardTest::_AddCurrencyBtn)
      .Field("_CurrencyNumber", &AddCardTest::_CurrencyNumber)
      .Field("count", &AddCardTest::count)
      .Custom("towerType",
              [](AddCardTest& t, const nlohmann::ordered_json& j, engine::LayoutContext&,
                 std::string& error) {
                // The is_string() test comes first because get<std::string>() throws on other JSON
                // types. A value such as 3 thus becomes an empty optional without reaching Parse.
                auto value = j.is_string() ? Parse<TurretType>(j.get<std::string>()) : std::nullopt;
                if (!value) error = "expected a tower type name";
                // On failure the member keeps its earlier value, and the false result together
                // with the error text reports the bad entry.
                if (value) t.type = *value;
                return value.has_value();
              })
      .Custom("towerRarity", [](AddCardTest& t, const nlohmann::ordered_json& j,
                                engine::LayoutContext&, std::string& error) {
        // Same contract as the tower type reader: only a string that parses as a TurretRarity
        // changes the member.
        auto value = j.is_string() ? Parse<TurretRarity>(j.get<std::string>()) : std::nullopt;
        if (!value) error = "expected a rarity name";
        if (value) t.rarity = *value;
        return value.has_value();
      });
}
