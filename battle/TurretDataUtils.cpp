/*
 * Answers questions about tower kinds without keeping state: each call looks into the current
 * container's tables or managers, or into a fixed list of texts. Lookups by turret id go through
 * one row finder that throws when it has no row to give, while lookups by type fall back to an
 * empty text or 0. The attack number is built in two stages, first the growth by level, then the
 * attribute bonus on top. The wave parser turns a text into monster rows with their intervals and
 * drops bad entries one by one, so the rest of the wave survives.
 */
#include "battle/TurretDataUtils.h"

#include <cmath>
#include <stdexcept>

#include "battle/EmplacementContent.h"
#include "battle/TurretDataManager.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/game_object.h"
#include "shell/ConvertUtil.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/UIWindowBase.h"

namespace {

constexpr int kAtkCard = 2001;

// Missing tables, an exception during the lookup and an id without a row all end in the same
// std::invalid_argument, so callers have one failure to handle and `error` tells which of them
// asked.
const TurretBaseInfo& Row(int turretID, const char* error) {
  try {
    auto* tables = InstanceDataManager::Instance().CSVModelManager();
    if (tables != nullptr) {
      if (const TurretBaseInfo* row = tables->TurretBaseInfoDic()->Find(turretID)) return *row;
    }
  } catch (const std::exception&) {
  }
  throw std::invalid_argument(error);
}

struct Names {
  const char* name;
  const char* des;
  int unlockLevel;
};

// Indexed by the numeric tower type minus 1, so the order of the rows must follow the enum values;
// inserting a row in the middle would shift the names of all later types.
constexpr Names kNames[] = {
    {"Doom Cannon", "Attack an enemy with rapid shooting.", 1},
    {"Poison Bottle", "Make an enemy poisoned and deal huge amount of damage over time.", 12},
    {"Ice-Pot", "Throw a snow ball and slow an enemy.", 15},
    {"Arcane Jewelry", "Send an explosive arcane orb and deal damage to all enemies in the area. ",
     25},
    {"Mortal Glove", "Punch an enemy with high range and can critically strike.", 0},
    {"Purple Chomper",
     "Mud an enemy, weaken it and cause them to take increased damage from all towers.", 0},
    {"Threepeater", "Shoot tracking arrows and attack up to three enemies at a time.", 35},
    {"Magnet Sunflower", "Always shine and deal damage to all nearby enemies.", 75},
};

// Types outside 1..8 give nullptr, which the callers turn into "" or 0. A new type needs both a
// row above and a higher bound here.
const Names* NamesOf(TurretType type) {
  const int i = static_cast<int>(type);
  return i >= 1 && i <= 8 ? &kNames[i - 1] : nullptr;
}

}  // namespace

int TurretDataUtils::GetTurretID(TurretType type, TurretRarity rarity) {
  auto* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) return -1;
  // The first match in table order wins when several rows share type and rarity.
  for (const auto& [id, row] : *tables->TurretBaseInfoDic()) {
    if (row.TowerType == type && row.TowerRate == rarity) return id;
  }
  return -1;
}

TurretType TurretDataUtils::GetTurretType(int turretID) {
  return Row(turretID, "TurretDataUtils.GetTurretType : turretID is invalid\xEF\xBC\x81").TowerType;
}

TurretRarity TurretDataUtils::GetTurretRarity(int turretID) {
  return Row(turretID, "TurretDataUtils.GetTurretRarity : turretID is invalid\xEF\xBC\x81")
      .TowerRate;
}

int TurretDataUtils::GetBulletType(int turretID) {
  const TurretBaseInfo& row =
      Row(turretID, "TurretDataUtils.GetBulletType : turretID is invalid\xEF\xBC\x81");
  return GetBulletType(row.TowerType, row.TowerRate);
}

std::string TurretDataUtils::GetTurretName(TurretType type) {
  const Names* n = NamesOf(type);
  return n ? n->name : "";
}

std::string TurretDataUtils::GetTurretName(int turretID) {
  // These two ids are answered before the table is asked, because GetTurretType throws for an id
  // that has no tower row.
  if (turretID == 101) return "Builder Card";
  if (turretID == 102) return "Space Card";
  return GetTurretName(GetTurretType(turretID));
}

std::string TurretDataUtils::GetTurretDes(TurretType type) {
  const Names* n = NamesOf(type);
  return n ? n->des : "";
}

BigNumber TurretDataUtils::GetNoAdditiveATKNumber(const BigNumber& base, int level) {
  BigNumber out;
  out.SetNumber(base);
  // Level 1 gives pow(2.1, 0) = 1, the unchanged base; level 3 gives 2.1 * 2.1 = 4.41 times the
  // base. The level is not checked, and level 0 would divide by 2.1.
  out.Times(std::pow(static_cast<double>(ATK_RATE), static_cast<double>(level - 1)));
  return out;
}

BigNumber TurretDataUtils::GetATKNumber(const BigNumber& base, int level) {
  const float bonus = AttributeCardUtils::GetAttributeNumber(kAtkCard);
  BigNumber out = GetNoAdditiveATKNumber(base, level);
  // The bonus is a fraction added to 1: 0.2 multiplies the attack by 1.2, and 0 leaves it as it
  // is.
  out.Times(static_cast<double>(bonus + 1.0f));
  return out;
}

int TurretDataUtils::GetTurretMaxLevel(TurretType type) {
  auto* towers = InstanceDataManager::Instance().TurretDataManager();
  return towers ? towers->GetTurretMaxLevel(type) : 0;
}

int TurretDataUtils::GetTurretUnlockLevel(TurretType type) {
  const Names* n = NamesOf(type);
  return n ? n->unlockLevel : 0;
}

bool TurretDataUtils::UseNumberUnderline(int number) {
  // Turned upside down, each listed number reads as another one of the list, such as 66 and 99.
  switch (number) {
    case 6:
    case 9:
    case 66:
    case 99:
    case 666:
    case 999:
      return true;
    default:
      return false;
  }
}

// Entries are separated by ';' and are either "id" or "interval#id": "1.5#101;102" asks for
// monster 101 with interval 1.5 and monster 102 with interval 0.
std::vector<EnemyCreatModel> TurretDataUtils::GetEnemyDataList(std::string_view waveText) {
  std::vector<EnemyCreatModel> out;
  if (waveText.empty()) return out;
  auto* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) return out;
  auto monsters = tables->EnemyDataModelDic();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = waveText.find(';', start);
    const std::string_view entry = waveText.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The try block sits inside the loop, so a number that fails to convert costs only its own
    // entry.
    try {
      int id = 0;
      float interval = 0.0f;
      const std::size_t hash = entry.find('#');
      if (hash == std::string_view::npos) {
        id = ConvertUtil::Str2Int(entry);
      } else {
        // A second '#' ends the id and what follows it is ignored: in "1.5#101#x" the marks are at
        // 3 and 7, so the id is the 7 - 3 - 1 = 3 characters "101".
        const std::size_t next = entry.find('#', hash + 1);
        id = ConvertUtil::Str2Int(entry.substr(
            hash + 1, next == std::string_view::npos ? std::string_view::npos : next - hash - 1));
        interval = ConvertUtil::Str2Float(entry.substr(0, hash));
      }
      // An id without a monster row is skipped without a log line, unlike an entry that throws.
      if (const EnemyDataModel* row = monsters->Find(id)) out.push_back({*row, interval});
    } catch (const std::exception& e) {
      Utils::Debugger::LogError("wave text entry \"" + std::string(entry) +
                                "\" dropped: " + e.what());
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

engine::GameObject* TurretDataUtils::GetBattlesParent() {
  UIWindowBase* main = GameUIUtils::GetShownWindowBase(WindowID::MainView);
  if (main == nullptr) return nullptr;
  auto* content = main->Owner().GetComponentInChildren<EmplacementContent>(true);
  return content ? &content->Owner() : nullptr;
}
