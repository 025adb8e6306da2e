#pragma once
// data/managers/BoxRewardController.h — turns a box into its list of rewards.
//
// One controller per box. It reads the three reward tables of the current table manager and
// builds the box's OpenBoxModel with weighted draws, random ranges, chapter and tower conditions
// and per-card caps: the pass box of a boss level or a map, a shop box, the fixed first free box
// and the old-player compensation. It credits nothing: the box window does, through the
// pending-reward journal.
// Rows are drawn by their position in the table; a row whose "ID" is not its position is logged
// once per controller (the tables promise ID = position). A pool row's tower condition of 0 or
// empty means no condition. Reward texts that do not parse are logged and give no record.
// Main thread only.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "data/managers/BoxRewardModel.h"
#include "data/tables/TableModels.h"
#include "screens/OpenBoxModel.h"

class BoxRewardController {
 public:
  static constexpr int FREE_BOX_ID = 1;
  static constexpr char REWARD_INFO_STR_CHAR = ':';
  static constexpr int REWARD_INFO_ARR_LENGTH = 3;

  // Takes the reward tables of InstanceDataManager's table manager; without one (or when a table
  // cannot be read) the error is logged and the tables are empty.
  BoxRewardController();

  // Reward ids separated by ";", one record drawn per id.
  OpenBoxModel GetPassBoxReward(std::string_view rewardStr, bool waveBoss);
  std::optional<BoxRewardModel> GetPassRewardInfoModel(int rewardId);
  // An attribute card from a pool (below 1000) or the card itself (1000 and up); -1 for none.
  int GetRewardAttributeCardID(int cardPool);
  OpenBoxModel GetShopBoxReward(const ShopBoxModel& row);
  std::vector<BoxRewardModel> GetShopRewardInfoModelList(const ShopBoxModel& row);
  static std::vector<BoxRewardModel> FirstOpenFreeBox();
  OpenBoxModel GetOldUserCompensationReward();

  const OpenBoxModel& LastModel() const { return openBoxModel_; }

 private:
  bool ConditionsHold(int mapCondition, int towerCondition);
  int CurrentChapterId() const;

  std::shared_ptr<const std::vector<RewardInfoModel>> rewardInfo_;
  std::shared_ptr<const std::vector<ShopBoxRewardInfoModel>> rewardPool_;
  std::shared_ptr<const std::vector<AttributeCardRewardModel>> cardPool_;
  OpenBoxModel openBoxModel_;
};
