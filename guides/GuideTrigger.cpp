#include "guides/GuideTrigger.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 36> kTriggers{
    "EnterGame",
    "OnClickGuideIntro",
    "OnClickBuyTurret",
    "OnMoveToBattleTurret",
    "OnMergeToBattleTurret",
    "UnlockNewEmplacement",
    "TurretBuilderLevelUp",
    "FailInClearance",
    "OnSuccessInClearanceToBoss",
    "OnClickBossFlight",
    "OpenNewMapLevel",
    "OnClickCloseMap",
    "KillAllEnemy",
    "OnOpenCardView",
    "OnClickBuilderCard",
    "OnClickLevelUpBuilderCard",
    "OnCardCanLevelUp",
    "OnClickNormalCard",
    "OnClickItemLevalUpNormalCardBtn",
    "OnClickInfoLevelUpNormalCardBtn",
    "On5CardUnlock",
    "OnClickMortalGloveCard",
    "OnClickMotralGloveUseBtn",
    "OnChangeSelectCard",
    "OnCloseChangeSelectCardView",
    "OnConfirmChangeSelectCard",
    "OnBoss3Die",
    "OnClickShopBtn",
    "OnClickFreeBoxBtn",
    "OnBuilderAnimFinished",
    "FailInClearanceNoSpeedUp",
    "OnOpenSpeedUpView",
    "OnClickSpeedUpBtn",
    "OpenMapView",
    "ArriveLevel2",
    "OnClickUnlockAttackPos",
};

template <std::size_t N>
std::string NameOf(const std::array<std::string_view, N>& names, int value) {
  if (value >= 0 && value < static_cast<int>(N)) {
    return std::string(names[static_cast<std::size_t>(value)]);
  }
  return std::to_string(value);
}

template <std::size_t N>
std::optional<int> IndexOf(const std::array<std::string_view, N>& names, std::string_view text) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace

std::string ToString(GuideTrigger trigger) {
  return NameOf(kTriggers, static_cast<int>(trigger));
}

template <>
std::optional<GuideTrigger> Parse<GuideTrigger>(std::string_view text) {
  auto index = IndexOf(kTriggers, text);
  if (!index) return std::nullopt;
  return static_cast<GuideTrigger>(*index);
}

template <>
std::optional<GuideBlock> Parse<GuideBlock>(std::string_view text) {
  auto index = IndexOf(kGuideBlockNames, text);
  if (!index) return std::nullopt;
  return static_cast<GuideBlock>(*index);
}
