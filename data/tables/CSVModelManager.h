#pragma once
// data/tables/CSVModelManager.h — the one holder of the static tables of a scene level.
//
// Each getter reads its table on first use and hands out the same shared, read-only result after
// that; nothing is read by the constructor. The chapter table is the exception: `ChapterConfigDic`
// reads "ChapterInfo" + the saved theme afresh on every call, and a result handed out earlier stays
// as it was; while the file's size and modification time stay, the call hands out what was read
// from it last time (by any manager), so a changed file is read again. A table that fails to load
// throws CSVLoadError (table, line, column) through the getter and leaves its slot empty, so the
// next call tries again. While a manager lives it is the source of the unit suffixes of BigNumber
// (the Units table). Main thread only.

#include <memory>
#include <string_view>

#include "data/tables/ChapterTableReaders.h"
#include "data/tables/TowerTableReaders.h"

class CSVModelManager {
 public:
  static constexpr std::string_view DEFAULT_CSV_PATH = CSVDataConst::DEFAULT_CSV_PATH;

  template <typename T>
  using Shared = std::shared_ptr<const T>;

  CSVModelManager();
  ~CSVModelManager();
  CSVModelManager(const CSVModelManager&) = delete;
  CSVModelManager& operator=(const CSVModelManager&) = delete;

  // --- towers, enemies, units --------------------------------------------------------------------
  Shared<::TurretBaseInfoDic> TurretBaseInfoDic();
  Shared<TurretAttributeDic> TurretAttributeModelDic();
  Shared<::TurretBuilderDic> TurretBuilderDic();
  Shared<::TurretCardLevelUpDic> TurretCardLevelUpDic();
  Shared<::TurretNormalSpaceDic> TurretNormalSpaceDic();
  Shared<::PedestalCostDic> PedestalCostDic();
  Shared<EnemyDataDic> EnemyDataModelDic();
  Shared<::EnemySkillDic> EnemySkillModelDic();
  Shared<::UnitsList> UnitsList();
  Shared<ChapterCardsInfoDic> ChapterCardsInfo();

  // --- chapters, cards, rewards ------------------------------------------------------------------
  // Read afresh on every call, from the saved theme (CommonDataHanadler::CurrentThemeId).
  Shared<::ChapterConfigDic> ChapterConfigDic();
  // Read afresh from the table of `themeId`.
  Shared<::ChapterConfigDic> ChapterConfigDic(int themeId);
  Shared<::AttributeCardModelDic> AttributeCardModelDic();
  Shared<::AttributeCardNameDic> AttributeCardNameDic();
  Shared<std::vector<ShopBoxModel>> ShopBoxModelList();
  Shared<std::vector<RewardInfoModel>> BoxRewardInfoList();
  Shared<std::vector<ShopBoxRewardInfoModel>> ShopBoxRewardModelList();
  Shared<std::vector<AttributeCardRewardModel>> AttributeCardRewardList();
  Shared<std::vector<MapBoxModel>> MapBoxRewardInfoList();
  Shared<std::vector<CompensationModel>> CompensationModelList();
  Shared<std::vector<ShopBrushModel>> ShopBrushModelList();

  // Reads every table (the chapter tables of both themes); the first that fails raises its
  // CSVLoadError. Start-up calls it so a broken table stops the game with a clear message.
  void LoadEveryTable();

 private:
  template <typename T, typename Read>
  Shared<T> Cached(Shared<T>& slot, Read read) {
    if (!slot) slot = std::make_shared<const T>(read());
    return slot;
  }

  Shared<::TurretBaseInfoDic> turretBaseInfoDic_;
  Shared<TurretAttributeDic> turretAttributeModelDic_;
  Shared<::TurretBuilderDic> turretBuilderDic_;
  Shared<::TurretCardLevelUpDic> turretCardLevelUpDic_;
  Shared<::TurretNormalSpaceDic> turretNormalSpaceDic_;
  Shared<::PedestalCostDic> pedestalCostDic_;
  Shared<EnemyDataDic> enemyDataModelDic_;
  Shared<::EnemySkillDic> enemySkillModelDic_;
  Shared<::UnitsList> unitsList_;
  Shared<ChapterCardsInfoDic> chapterCardsInfo_;
  Shared<::ChapterConfigDic> chapterConfigDic_;
  Shared<::AttributeCardModelDic> attributeCardModelDic_;
  Shared<::AttributeCardNameDic> attributeCardNameDic_;
  Shared<std::vector<ShopBoxModel>> shopBoxModelList_;
  Shared<std::vector<RewardInfoModel>> boxRewardInfoList_;
  Shared<std::vector<ShopBoxRewardInfoModel>> shopBoxRewardModelList_;
  Shared<std::vector<AttributeCardRewardModel>> attributeCardRewardList_;
  Shared<std::vector<MapBoxModel>> mapBoxRewardInfoList_;
  Shared<std::vector<CompensationModel>> compensationModelList_;
  Shared<std::vector<ShopBrushModel>> shopBrushModelList_;
};
