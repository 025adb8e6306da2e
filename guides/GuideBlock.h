#pragma once
// guides/GuideBlock.h — the tutorial blocks. The member names are part of the saved guide key
// texts ("Guide" + "IsFinish" + name), so they are a stored format: never rename one.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class GuideBlock : int {
  FirstGame = 0,
  UnlockEmplacement = 1,
  BuilderLevelUp = 2,
  DragTowerShot = 3,
  RetryBoss = 4,
  NewMap = 5,
  AutoMergeTower = 6,
  LevelUpCard = 7,
  ChangeSelecetCard = 8,
  ShopFreeBox = 9,
  BuilderLevelUpIntro = 10,
  SpeedUp = 11,
  NewMapIntro = 12,
  UnlockAttackPos = 13,
};

// The member names, by value.
inline constexpr std::array<std::string_view, 14> kGuideBlockNames{
    "FirstGame",      "UnlockEmplacement",   "BuilderLevelUp",
    "DragTowerShot",  "RetryBoss",           "NewMap",
    "AutoMergeTower", "LevelUpCard",         "ChangeSelecetCard",
    "ShopFreeBox",    "BuilderLevelUpIntro", "SpeedUp",
    "NewMapIntro",    "UnlockAttackPos",
};

// The member name; a value without a member prints as its number.
inline std::string ToString(GuideBlock block) {
  const int value = static_cast<int>(block);
  if (value >= 0 && value < static_cast<int>(kGuideBlockNames.size())) {
    return std::string(kGuideBlockNames[static_cast<std::size_t>(value)]);
  }
  return std::to_string(value);
}
