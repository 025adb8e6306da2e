#include "shell/UIResourceDefine.h"

#include <array>
#include <utility>

namespace {

struct Row {
  WindowID id;
  std::string_view name;    // the member name
  std::string_view prefab;  // the layout name; empty for Invaild
};

constexpr std::array<Row, 39> kRows{{
    {WindowID::Invaild, "Invaild", ""},
    {WindowID::Loading, "Loading", "Loading"},
    {WindowID::MainView, "MainView", "MainView"},
    {WindowID::TurretCardView, "TurretCardView", "TurretCardView"},
    {WindowID::OpenBoxView, "OpenBoxView", "OpenBoxView"},
    {WindowID::GMView, "GMView", "GMView"},
    {WindowID::TurretCardInfoView, "TurretCardInfoView", "TurretCardInfoView"},
    {WindowID::RewardView, "RewardView", "RewardView"},
    {WindowID::OfflineView, "OfflineView", "OfflineView"},
    {WindowID::BossToastView, "BossToastView", "BossToastView"},
    {WindowID::LevelToastView, "LevelToastView", "LevelToastView"},
    {WindowID::FreeBonusView, "FreeBonusView", "FreeBonusView"},
    {WindowID::GuideView, "GuideView", "GuideView"},
    {WindowID::BuilderLevelUpView, "BuilderLevelUpView", "BuilderLevelUpView"},
    {WindowID::ToastView, "ToastView", "ToastView"},
    {WindowID::MapView, "MapView", "MapView"},
    {WindowID::SpeedUpView, "SpeedUpView", "SpeedUpView"},
    {WindowID::MoneyUpView, "MoneyUpView", "MoneyUpView"},
    {WindowID::DebugView, "DebugView", "DebugView"},
    {WindowID::SplashView, "SplashView", "SplashView"},
    {WindowID::BossCutView, "BossCutView", "BossCutView"},
    {WindowID::NewMonsterView, "NewMonsterView", "NewMonsterView"},
    {WindowID::LoadingView, "LoadingView", "LoadingView"},
    {WindowID::FeedbackView, "FeedbackView", "FeedbackView"},
    {WindowID::SettingView, "SettingView", "SettingView"},
    {WindowID::ShopView, "ShopView", "ShopView"},
    {WindowID::CardLevelUpView, "CardLevelUpView", "PropCardLevelUpView"},
    {WindowID::SpecialDealView, "SpecialDealView", "SpecialDealView"},
    {WindowID::ShopBoxInfoView, "ShopBoxInfoView", "ShopBoxInfoView"},
    {WindowID::ShopBrushInfoView, "ShopBrushInfoView", "ShopBrushInfoView"},
    {WindowID::ReplaceCardView, "ReplaceCardView", "ReplaceCardView"},
    {WindowID::UnlockTurretView, "UnlockTurretView", "UnlockTurretView"},
    {WindowID::RecommendCardsView, "RecommendCardsView", "RecommendCardsView"},
    {WindowID::ReplaceConfirmView, "ReplaceConfirmView", "ReplaceConfirmView"},
    {WindowID::FuncCardInfoView, "FuncCardInfoView", "FuncCardInfoView"},
    {WindowID::CollectParticleView, "CollectParticleView", "CollectParticleView"},
    {WindowID::CompensationView, "CompensationView", "CompensationView"},
    {WindowID::UnlockAttributeCardView, "UnlockAttributeCardView", "UnlockAttributeCardView"},
    {WindowID::AttributeCardView, "AttributeCardView", "AttributeCardView"},
}};

const Row* Find(WindowID id) {
  const int value = static_cast<int>(id);
  if (value < 0 || value >= static_cast<int>(kRows.size())) return nullptr;
  return &kRows[static_cast<std::size_t>(value)];
}

}  // namespace

std::string ToString(WindowID id) {
  if (const Row* row = Find(id)) return std::string(row->name);
  return std::to_string(static_cast<int>(id));
}

template <>
std::optional<WindowID> Parse<WindowID>(std::string_view text) {
  for (const Row& row : kRows) {
    if (row.name == text) return row.id;
  }
  return std::nullopt;
}

std::optional<std::string_view> UIResourceDefine::PrefabName(WindowID id) {
  const Row* row = Find(id);
  if (row == nullptr || row->prefab.empty()) return std::nullopt;
  return row->prefab;
}

std::optional<std::string> UIResourceDefine::PrefabPath(WindowID id) {
  auto name = PrefabName(id);
  if (!name) return std::nullopt;
  return std::string(UIPrefabPath) + std::string(*name);
}

const std::vector<WindowID>& UIResourceDefine::WindowIds() {
  static const std::vector<WindowID> ids = [] {
    std::vector<WindowID> out;
    for (const Row& row : kRows) {
      if (!row.prefab.empty()) out.push_back(row.id);
    }
    return out;
  }();
  return ids;
}
