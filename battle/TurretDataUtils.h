#pragma once
// battle/TurretDataUtils.h — static answers about tower kinds: turret ids, types and rarities,
// bullet types, names and descriptions, the attack at a merge level, unlock levels, the level
// numbers that get an underline, the battle field's emplacement container and the wave-text
// parser. Reads the tower and monster tables of the current container and the attribute cards;
// holds no state. Lookups of an unknown turret id raise std::invalid_argument with fixed texts.

#include <string>
#include <string_view>
#include <vector>

#include "data/managers/BigNumber.h"
#include "data/tables/TableEnums.h"
#include "data/tables/TableModels.h"

namespace engine {
class GameObject;
}

struct EnemyCreatModel {
  ::EnemyDataModel EnemyDataModel;
  float EnemyCreatInterval = 0.0f;
};

class TurretDataUtils {
 public:
  static constexpr float ATK_RATE = 2.1f;

  // The key of the first tower-table row of that type and rarity; -1 when none.
  static int GetTurretID(TurretType type, TurretRarity rarity);
  // type + 1000.
  static int GetTurretID(TurretType type) { return static_cast<int>(type) + 1000; }
  static TurretType GetTurretType(int turretID);
  static TurretRarity GetTurretRarity(int turretID);
  static int GetBulletType(TurretType type, TurretRarity rarity) {
    return static_cast<int>(type) * 100 + static_cast<int>(rarity);
  }
  static int GetBulletType(int turretID);
  static std::string GetTurretName(TurretType type);
  static std::string GetTurretName(int turretID);
  static std::string GetTurretDes(TurretType type);
  static BigNumber GetATKNumber(const BigNumber& base, int level);
  static BigNumber GetNoAdditiveATKNumber(const BigNumber& base, int level);
  static int GetTurretMaxLevel(TurretType type);
  static int GetTurretUnlockLevel(TurretType type);
  static bool UseNumberUnderline(int number);
  static std::vector<EnemyCreatModel> GetEnemyDataList(std::string_view waveText);
  // The object of the battle field's emplacement container in the shown main window; nullptr
  // while the main window is not shown.
  static engine::GameObject* GetBattlesParent();
};
