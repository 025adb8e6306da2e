#pragma once
// data/tables/ChapterTableReaders.h — readers of the chapter, monster, attribute-card, shop and
// reward tables, and the position lookup of the weighted reward tables.
//
// Same pattern as TowerTableReaders.h: one plain reader object per call, `Read(table)` for a table
// already parsed. The chapter table is "CSVData/Main/ChapterInfo" followed by the theme number;
// the no-argument form reads the saved theme. Duplicate keys of CardInfo and CardName, and a
// ChapterInfo header that repeats a wave column, fail the load.

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/CSVLoader.h"
#include "data/tables/OrderedDictionary.h"
#include "data/tables/TableModels.h"
#include "data/tables/TowerTableReaders.h"

using ChapterConfigDic = OrderedDictionary<int, ChapterDataModel>;  // level id -> row
using AttributeCardModelDic = OrderedDictionary<std::string, AttributeCardModel>;  // "2001_3"
using AttributeCardNameDic = OrderedDictionary<int, AttributeCardNameModel>;

class ChapterCongfigReader {
 public:
  // The chapter table of the saved theme (CommonDataHanadler::CurrentThemeId).
  ::ChapterConfigDic ChapterConfigDic();
  // The chapter table of `themeId`.
  ::ChapterConfigDic ChapterConfigDic(int themeId);
  ::EnemyDataDic EnemyDataDic();
  ::EnemySkillDic EnemySkillDic();

  static std::string ChapterTableName(int themeId);  // "ChapterInfo2"
  static ::ChapterConfigDic ReadChapters(const CSVTable& table);
  static ::EnemyDataDic ReadEnemies(const CSVTable& table);
  static ::EnemySkillDic ReadSkills(const CSVTable& table);
};

class AttributeCardReader {
 public:
  ::AttributeCardModelDic AttributeCardModelDic();
  OrderedDictionary<int, AttributeCardNameModel> AttributeCardNameModelDic();

  // The key of a card row: card id text, "_", level ("2001_3").
  static std::string CardKey(std::string_view cardId, int level);
  static ::AttributeCardModelDic ReadCards(const CSVTable& table);
  static ::AttributeCardNameDic ReadNames(const CSVTable& table);
};

class BoxInfoReader {
 public:
  std::vector<ShopBoxModel> BoxInfoList();
  static std::vector<ShopBoxModel> Read(const CSVTable& table);
};

class BoxRewardReader {
 public:
  std::vector<RewardInfoModel> BoxRewardInfoList();
  std::vector<ShopBoxRewardInfoModel> ShopBoxRewardInfoList();
  std::vector<AttributeCardRewardModel> AttributeCardRewardInfoList();
  std::vector<MapBoxModel> MapBoxRewardInfoList();

  static std::vector<RewardInfoModel> ReadRewardInfo(const CSVTable& table);
  static std::vector<ShopBoxRewardInfoModel> ReadRewardPool(const CSVTable& table);
  static std::vector<AttributeCardRewardModel> ReadCardPool(const CSVTable& table);
  static std::vector<MapBoxModel> ReadMapBoxes(const CSVTable& table);
};

class CompensationReader {
 public:
  std::vector<CompensationModel> CompensationInfoList();
  static std::vector<CompensationModel> Read(const CSVTable& table);
};

class ShopBrushReader {
 public:
  std::vector<ShopBrushModel> ShopBrushModelList();
  static std::vector<ShopBrushModel> Read(const CSVTable& table);
};

// --- rows drawn by position ------------------------------------------------------------------
// The weighted draws of the reward tables return a row's "ID" and take the row at position ID - 1.
// These lookups check that the row there carries that "ID". When it does not, the mismatch is
// logged (table, position, the "ID" found) and the row whose "ID" it is is used instead; none
// when no row has it.
const RewardInfoModel* RewardInfoRowById(const std::vector<RewardInfoModel>& rows, int id);
const ShopBoxRewardInfoModel* RewardPoolRowById(const std::vector<ShopBoxRewardInfoModel>& rows,
                                                int id);
const AttributeCardRewardModel* CardPoolRowById(const std::vector<AttributeCardRewardModel>& rows,
                                                int id);
