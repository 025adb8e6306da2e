#pragma once
// data/tables/TowerTableReaders.h — readers of the tower, builder, merge-space, pedestal, monster,
// skill, unit and recommended-tower tables.
//
// Each reader is a plain object made for one call: the named operation loads its table from
// "CSVData/Main/" and returns a new result; `Read(table)` does the same from a table already
// parsed. Dictionaries keep file order. Keys whose later duplicates are ignored keep their first
// row; keys whose duplicates fail (tower quality, tower card levels, pedestals, recommended towers)
// throw CSVLoadError naming the table, line and key column. Callers normally go through
// CSVModelManager, which calls each reader once.

#include <vector>

#include "data/tables/CSVLoader.h"
#include "data/tables/OrderedDictionary.h"
#include "data/tables/TableModels.h"

using TurretAttributeLevelDic = OrderedDictionary<int, TurretAttributeModel>;
using TurretAttributeDic = OrderedDictionary<int, TurretAttributeLevelDic>;  // turret id -> level
using TurretBaseInfoDic = OrderedDictionary<int, TurretBaseInfo>;
using TurretBuilderDic = OrderedDictionary<int, TurretBuilderModel>;
using TurretCardLevelUpLevelDic = OrderedDictionary<int, TurretCardLevelUpModel>;
using TurretCardLevelUpDic = OrderedDictionary<int, TurretCardLevelUpLevelDic>;  // rarity -> level
using TurretNormalSpaceDic = OrderedDictionary<int, TurretNormalSpaceModel>;
using PedestalCostDic = OrderedDictionary<int, int>;  // battle position (101 and up) -> cost
using EnemyDataDic = OrderedDictionary<int, EnemyDataModel>;
using EnemySkillDic = OrderedDictionary<int, EnemySkillModel>;
using UnitsList = std::vector<UnitsModel>;
using ChapterCardsInfoDic = OrderedDictionary<int, std::vector<int>>;  // chapter -> turret ids

class TurretAttributeReader {
 public:
  std::vector<TurretAttributeModel> ReadTurretAttributeList();
  TurretAttributeDic TurretAttributeModelDic();

  static std::vector<TurretAttributeModel> ReadList(const CSVTable& table);
  static TurretAttributeDic Read(const CSVTable& table);
};

class TurretBaseInfoReader {
 public:
  TurretBaseInfoDic TurretBaseInfo();
  static TurretBaseInfoDic Read(const CSVTable& table);
};

class TurretBuilderReader {
 public:
  ::TurretBuilderDic TurretBuilderDic();
  static ::TurretBuilderDic Read(const CSVTable& table);
};

class TurretCardLevelUpReader {
 public:
  std::vector<TurretCardLevelUpModel> TurretCardLevelUps();
  ::TurretCardLevelUpDic TurretCardLevelUpDic();

  static std::vector<TurretCardLevelUpModel> ReadList(const CSVTable& table);
  static ::TurretCardLevelUpDic Read(const CSVTable& table);
};

class TurretNormalSpaceReader {
 public:
  ::TurretNormalSpaceDic TurretNormalSpaceDic();
  static ::TurretNormalSpaceDic Read(const CSVTable& table);
};

class PedestalReader {
 public:
  static ::PedestalCostDic PedestalCostDic();
  static ::PedestalCostDic Read(const CSVTable& table);
};

class UnitsCSVReader {
 public:
  UnitsList InitUnitsModelList();
  static UnitsList Read(const CSVTable& table);
};

class ChapterCardsInfoReader {
 public:
  ::ChapterCardsInfoDic ChapterCardsInfoDic();
  static ::ChapterCardsInfoDic Read(const CSVTable& table);
  // "1001;1003" -> {1001, 1003}; an empty piece reads as 0.
  static std::vector<int> SplitCards(std::string_view text);
};
