#include "data/tables/CSVModelManager.h"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/managers/BigNumber.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/resources.h"
#include "shell/Debugger.h"

namespace {

// Live managers, oldest first. BigNumber reads the unit suffixes of the current data container's
// manager, or of the newest live one when no container is current (tools, tests).
std::vector<CSVModelManager*>& LiveManagers() {
  static std::vector<CSVModelManager*> live;
  return live;
}

CSVModelManager* UnitsSource() {
  if (CSVModelManager* current = InstanceDataManager::Instance().CSVModelManager()) return current;
  return LiveManagers().empty() ? nullptr : LiveManagers().back();
}

std::optional<std::string> UnitSuffix(int row) {
  CSVModelManager* source = UnitsSource();
  if (!source || row < 1) return std::nullopt;
  try {
    auto units = source->UnitsList();
    if (static_cast<std::size_t>(row) > units->size()) return std::nullopt;
    return (*units)[row - 1].Units;
  } catch (const std::exception& e) {
    // The number is still shown, without its suffix; the broken table is named in the log.
    Utils::Debugger::LogError(e.what());
    return std::nullopt;
  }
}

// `slot`, or else the table `name` as `read` makes it from its file: each table file's rows as
// last read, with the file's stamp then, are shared by every manager while the stamp stays (the
// start-up's reading of every table serves the first box of the run too); a changed file is read
// again. One kept copy per `read` (a lambda of its own per table).
template <typename T, typename Read>
std::shared_ptr<const T> SharedTable(std::shared_ptr<const T>& slot, std::string_view name,
                                     Read read) {
  if (slot) return slot;
  static std::optional<std::pair<engine::Resources::FileStamp, std::shared_ptr<const T>>> kept;
  // The stamp is taken before the read: a change made meanwhile is read again on the next call.
  std::optional<engine::Resources::FileStamp> stamp =
      engine::Resources::Stamp(std::string(CSVModelManager::DEFAULT_CSV_PATH) + std::string(name));
  if (stamp && kept && kept->first == *stamp) {
    slot = kept->second;
    return slot;
  }
  kept.reset();
  slot = std::make_shared<const T>(read());
  if (stamp) kept.emplace(std::move(*stamp), slot);
  return slot;
}

}  // namespace

CSVModelManager::CSVModelManager() {
  BigNumber::SetUnitsLookup(UnitSuffix);
  LiveManagers().push_back(this);
}

CSVModelManager::~CSVModelManager() {
  std::erase(LiveManagers(), this);
}

CSVModelManager::Shared<TurretBaseInfoDic> CSVModelManager::TurretBaseInfoDic() {
  return Cached(turretBaseInfoDic_, [] { return TurretBaseInfoReader().TurretBaseInfo(); });
}

CSVModelManager::Shared<TurretAttributeDic> CSVModelManager::TurretAttributeModelDic() {
  return Cached(turretAttributeModelDic_,
                [] { return TurretAttributeReader().TurretAttributeModelDic(); });
}

CSVModelManager::Shared<TurretBuilderDic> CSVModelManager::TurretBuilderDic() {
  return Cached(turretBuilderDic_, [] { return TurretBuilderReader().TurretBuilderDic(); });
}

CSVModelManager::Shared<TurretCardLevelUpDic> CSVModelManager::TurretCardLevelUpDic() {
  return Cached(turretCardLevelUpDic_,
                [] { return TurretCardLevelUpReader().TurretCardLevelUpDic(); });
}

CSVModelManager::Shared<TurretNormalSpaceDic> CSVModelManager::TurretNormalSpaceDic() {
  return Cached(turretNormalSpaceDic_,
                [] { return TurretNormalSpaceReader().TurretNormalSpaceDic(); });
}

CSVModelManager::Shared<PedestalCostDic> CSVModelManager::PedestalCostDic() {
  return SharedTable(pedestalCostDic_, "PedestalCost",
                     [] { return PedestalReader::PedestalCostDic(); });
}

CSVModelManager::Shared<EnemyDataDic> CSVModelManager::EnemyDataModelDic() {
  return Cached(enemyDataModelDic_, [] { return ChapterCongfigReader().EnemyDataDic(); });
}

CSVModelManager::Shared<EnemySkillDic> CSVModelManager::EnemySkillModelDic() {
  return Cached(enemySkillModelDic_, [] { return ChapterCongfigReader().EnemySkillDic(); });
}

CSVModelManager::Shared<UnitsList> CSVModelManager::UnitsList() {
  return Cached(unitsList_, [] { return UnitsCSVReader().InitUnitsModelList(); });
}

CSVModelManager::Shared<ChapterCardsInfoDic> CSVModelManager::ChapterCardsInfo() {
  return Cached(chapterCardsInfo_, [] { return ChapterCardsInfoReader().ChapterCardsInfoDic(); });
}

CSVModelManager::Shared<ChapterConfigDic> CSVModelManager::ChapterConfigDic(int themeId) {
  // Each chapter table file as last read, with its stamp then, shared by every manager.
  static std::map<std::string, std::pair<engine::Resources::FileStamp, Shared<::ChapterConfigDic>>,
                  std::less<>>
      read;
  // The stamp is taken before the read: a change made meanwhile is read again on the next call.
  std::optional<engine::Resources::FileStamp> stamp = engine::Resources::Stamp(
      std::string(DEFAULT_CSV_PATH) + ChapterCongfigReader::ChapterTableName(themeId));
  if (stamp) {
    auto kept = read.find(stamp->file);
    if (kept != read.end() && kept->second.first == *stamp) {
      chapterConfigDic_ = kept->second.second;
      return chapterConfigDic_;
    }
    if (kept != read.end()) read.erase(kept);
  }
  auto fresh =
      std::make_shared<const ::ChapterConfigDic>(ChapterCongfigReader().ChapterConfigDic(themeId));
  if (stamp) {
    std::string file = stamp->file;
    read.emplace(std::move(file), std::pair(std::move(*stamp), fresh));
  }
  chapterConfigDic_ = fresh;
  return fresh;
}

CSVModelManager::Shared<ChapterConfigDic> CSVModelManager::ChapterConfigDic() {
  return ChapterConfigDic(CommonDataHanadler::Instance().CurrentThemeId());
}

CSVModelManager::Shared<AttributeCardModelDic> CSVModelManager::AttributeCardModelDic() {
  return Cached(attributeCardModelDic_,
                [] { return AttributeCardReader().AttributeCardModelDic(); });
}

CSVModelManager::Shared<AttributeCardNameDic> CSVModelManager::AttributeCardNameDic() {
  return Cached(attributeCardNameDic_,
                [] { return AttributeCardReader().AttributeCardNameModelDic(); });
}

CSVModelManager::Shared<std::vector<ShopBoxModel>> CSVModelManager::ShopBoxModelList() {
  return SharedTable(shopBoxModelList_, "ShopBox", [] { return BoxInfoReader().BoxInfoList(); });
}

CSVModelManager::Shared<std::vector<RewardInfoModel>> CSVModelManager::BoxRewardInfoList() {
  return SharedTable(boxRewardInfoList_, "RewardInfo",
                     [] { return BoxRewardReader().BoxRewardInfoList(); });
}

CSVModelManager::Shared<std::vector<ShopBoxRewardInfoModel>>
CSVModelManager::ShopBoxRewardModelList() {
  return SharedTable(shopBoxRewardModelList_, "RewardPool",
                     [] { return BoxRewardReader().ShopBoxRewardInfoList(); });
}

CSVModelManager::Shared<std::vector<AttributeCardRewardModel>>
CSVModelManager::AttributeCardRewardList() {
  return SharedTable(attributeCardRewardList_, "CardPool",
                     [] { return BoxRewardReader().AttributeCardRewardInfoList(); });
}

CSVModelManager::Shared<std::vector<MapBoxModel>> CSVModelManager::MapBoxRewardInfoList() {
  return SharedTable(mapBoxRewardInfoList_, "MapBoxReward",
                     [] { return BoxRewardReader().MapBoxRewardInfoList(); });
}

CSVModelManager::Shared<std::vector<CompensationModel>> CSVModelManager::CompensationModelList() {
  return Cached(compensationModelList_, [] { return CompensationReader().CompensationInfoList(); });
}

CSVModelManager::Shared<std::vector<ShopBrushModel>> CSVModelManager::ShopBrushModelList() {
  return Cached(shopBrushModelList_, [] { return ShopBrushReader().ShopBrushModelList(); });
}

void CSVModelManager::LoadEveryTable() {
  TurretBaseInfoDic();
  TurretAttributeModelDic();
  TurretBuilderDic();
  TurretCardLevelUpDic();
  TurretNormalSpaceDic();
  PedestalCostDic();
  EnemyDataModelDic();
  EnemySkillModelDic();
  UnitsList();
  ChapterCardsInfo();
  for (int theme = 1; theme <= 2; ++theme) ChapterConfigDic(theme);
  AttributeCardModelDic();
  AttributeCardNameDic();
  ShopBoxModelList();
  BoxRewardInfoList();
  ShopBoxRewardModelList();
  AttributeCardRewardList();
  MapBoxRewardInfoList();
  CompensationModelList();
  ShopBrushModelList();
}
