#pragma once
// data/store/SceneDataKey.h — the keys of the per-scene saved data. The member names form the key
// texts ("MainScene/UserCurrentCoins"), so they are a stored format: never rename one.

#include <string>

#include "engine/enum_names.h"

enum class SceneDataKey : int {
  UserOwnedTurret = 0,
  UserCurrentCoins = 1,
  UserTotalCoins = 2,
  UserBattlePosDic = 3,
  AttributeCardsDic = 4,
};

// The member names.
inline constexpr engine::EnumName<SceneDataKey> kSceneDataKeyNames[] = {
    {SceneDataKey::UserOwnedTurret, "UserOwnedTurret"},
    {SceneDataKey::UserCurrentCoins, "UserCurrentCoins"},
    {SceneDataKey::UserTotalCoins, "UserTotalCoins"},
    {SceneDataKey::UserBattlePosDic, "UserBattlePosDic"},
    {SceneDataKey::AttributeCardsDic, "AttributeCardsDic"},
};

// The member name; a value without a member prints as its number.
inline std::string ToString(SceneDataKey key) {
  return engine::NameOf(kSceneDataKeyNames, key);
}
