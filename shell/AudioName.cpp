#include "shell/AudioName.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 16> kNames{
    "BGM_Normal",  "BGM_Up",       "AtkEnemy_1",    "AtkEnemyCrit", "Button",  "CardLevelUp",
    "ConsumeCard", "GetBoxReward", "GetEnemyCoins", "MergeTower",   "OpenBox", "UnlockMap",
    "UpgradeCard", "QuickBuy",     "Vectory",       "Defeated",
};
}  // namespace

std::string ToString(AudioName name) {
  const int value = static_cast<int>(name);
  if (value >= 0 && value < static_cast<int>(kNames.size())) {
    return std::string(kNames[static_cast<std::size_t>(value)]);
  }
  return std::to_string(value);
}

template <>
std::optional<AudioName> Parse<AudioName>(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == text) return static_cast<AudioName>(i);
  }
  return std::nullopt;
}
