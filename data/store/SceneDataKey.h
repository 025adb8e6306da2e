#pragma once
// data/store/SceneDataKey.h — the keys of the per-scene saved data. The member names form the key
// texts ("MainScene/UserCurrentCoins"), so they are a stored format: never rename one.

#include <string>

enum class SceneDataKey : int {
  UserOwnedTurret = 0,
  UserCurrentCoins = 1,
  UserTotalCoins = 2,
  UserBattlePosDic = 3,
  AttributeCardsDic = 4,
};

// The member name; a value without a member prints as its number.
inline std::string ToString(SceneDataKey key) {
  static constexpr const char* names[] = {"UserOwnedTurret", "UserCurrentCoins", "UserTotalCoins",
                                          "UserBattlePosDic", "AttributeCardsDic"};
  const int value = static_cast<int>(key);
  if (value >= 0 && value < static_cast<int>(std::size(names))) return names[value];
  return std::to_string(value);
}
