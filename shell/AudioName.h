#pragma once
// shell/AudioName.h — the game's sound clips. The two music clips load by their member name,
// every effect as "Clip_" plus the member name (under "Audios/").

#include <optional>
#include <string>
#include <string_view>

enum class AudioName {
  BGM_Normal = 0,
  BGM_Up = 1,
  AtkEnemy_1 = 2,
  AtkEnemyCrit = 3,
  Button = 4,
  CardLevelUp = 5,
  ConsumeCard = 6,
  GetBoxReward = 7,
  GetEnemyCoins = 8,
  MergeTower = 9,
  OpenBox = 10,
  UnlockMap = 11,
  UpgradeCard = 12,
  QuickBuy = 13,
  Vectory = 14,
  Defeated = 15,
};

// The member name; a value without a member prints as its number.
std::string ToString(AudioName name);
template <typename E>
std::optional<E> Parse(std::string_view text);
template <>
std::optional<AudioName> Parse<AudioName>(std::string_view text);
