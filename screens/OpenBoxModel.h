#pragma once
// screens/OpenBoxModel.h — the payload of the box-opening window (OpenBoxView).
//
// The rewards in display order and whether closing the window enters the next level. JournalId
// names the pending-reward journal entry holding these rewards (0: none): the window credits each
// record through PendingRewardJournal::CreditRecord(JournalId, index) as it lays it out, and
// whatever is left when it is destroyed through CreditEntry(JournalId).

#include <cstdint>
#include <utility>
#include <vector>

#include "data/managers/BoxRewardModel.h"
#include "shell/UIWindowDefine.h"

struct OpenBoxModel : BaseWindowContextData {
  std::vector<BoxRewardModel> RewardModels;
  bool OpenPassBoxReward = false;
  int64_t JournalId = 0;

  void AddModel(BoxRewardModel model) { RewardModels.push_back(std::move(model)); }
};
