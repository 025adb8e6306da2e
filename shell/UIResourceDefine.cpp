/*
 * One table of ids and names drives everything here: text conversion in both directions, the
 * layout name of a window and the list of ids the manager accepts. A new window id therefore needs
 * a row in it, or it has no layout and is not managed. The row order is also the order of
 * WindowIds.
 */
#include "shell/UIResourceDefine.h"

#include "engine/enum_names.h"

namespace {

// Also the managed ids in their order: every member but Invaild.
constexpr engine::EnumName<WindowID> kNames[] = {
    {WindowID::Invaild, "Invaild"},
    {WindowID::Loading, "Loading"},
    {WindowID::MainView, "MainView"},
    {WindowID::TurretCardView, "TurretCardView"},
    {WindowID::OpenBoxView, "OpenBoxView"},
    {WindowID::GMView, "GMView"},
    {WindowID::TurretCardInfoView, "TurretCardInfoView"},
    {WindowID::RewardView, "RewardView"},
    {WindowID::OfflineView, "OfflineView"},
    {WindowID::BossToastView, "BossToastView"},
    {WindowID::LevelToastView, "LevelToastView"},
    {WindowID::FreeBonusView, "FreeBonusView"},
    {WindowID::GuideView, "GuideView"},
    {WindowID::BuilderLevelUpView, "BuilderLevelUpView"},
    {WindowID::ToastView, "ToastView"},
    {WindowID::MapView, "MapView"},
    {WindowID::SpeedUpView, "SpeedUpView"},
    {WindowID::MoneyUpView, "MoneyUpView"},
    {WindowID::DebugView, "DebugView"},
    {WindowID::SplashView, "SplashView"},
    {WindowID::BossCutView, "BossCutView"},
    {WindowID::NewMonsterView, "NewMonsterView"},
    {WindowID::LoadingView, "LoadingView"},
    {WindowID::FeedbackView, "FeedbackView"},
    {WindowID::SettingView, "SettingView"},
    {WindowID::ShopView, "ShopView"},
    {WindowID::CardLevelUpView, "CardLevelUpView"},
    {WindowID::SpecialDealView, "SpecialDealView"},
    {WindowID::ShopBoxInfoView, "ShopBoxInfoView"},
    {WindowID::ShopBrushInfoView, "ShopBrushInfoView"},
    {WindowID::ReplaceCardView, "ReplaceCardView"},
    {WindowID::UnlockTurretView, "UnlockTurretView"},
    {WindowID::RecommendCardsView, "RecommendCardsView"},
    {WindowID::ReplaceConfirmView, "ReplaceConfirmView"},
    {WindowID::FuncCardInfoView, "FuncCardInfoView"},
    {WindowID::CollectParticleView, "CollectParticleView"},
    {WindowID::CompensationView, "CompensationView"},
    {WindowID::UnlockAttributeCardView, "UnlockAttributeCardView"},
    {WindowID::AttributeCardView, "AttributeCardView"},
};

}  // namespace

std::string ToString(WindowID id) {
  return engine::NameOf(kNames, id);
}

template <>
std::optional<WindowID> Parse<WindowID>(std::string_view text) {
  // Matches id names, not layout names: "CardLevelUpView" is in the table, "PropCardLevelUpView"
  // is not. "Invaild" has a row too, so it gives an id rather than no value.
  return engine::ValueOf(kNames, text);
}

std::optional<std::string_view> UIResourceDefine::PrefabName(WindowID id) {
  // Needed because the table has a row for Invaild; without this check the loop below would return
  // "Invaild" as a layout name.
  if (id == WindowID::Invaild) return std::nullopt;
  // The one layout not named like its id.
  if (id == WindowID::CardLevelUpView) return "PropCardLevelUpView";
  for (const auto& entry : kNames) {
    // The view points at a string literal of the table, so it stays valid for the whole run.
    if (entry.value == id) return entry.name;
  }
  return std::nullopt;
}

std::optional<std::string> UIResourceDefine::PrefabPath(WindowID id) {
  auto name = PrefabName(id);
  // No name means no path, so a caller never gets the bare folder. ShopView gives
  // "UIPrefab/ShopView" and CardLevelUpView gives "UIPrefab/PropCardLevelUpView".
  if (!name) return std::nullopt;
  return std::string(UIPrefabPath) + std::string(*name);
}

const std::vector<WindowID>& UIResourceDefine::WindowIds() {
  // Built on the first call and kept, so the returned reference stays valid and later calls cost
  // nothing.
  static const std::vector<WindowID> ids = [] {
    std::vector<WindowID> out;
    for (const auto& entry : kNames) {
      if (entry.value != WindowID::Invaild) out.push_back(entry.value);
    }
    return out;
  }();
  return ids;
}
