/*
 * Registers how the shop-box and special-deal managers are made, and turns a level's reward text
 * into a journaled box. The box is drawn and written to the pending-reward journal first and only
 * then handed to the window, so a stop in between leaves it to be credited at the next start.
 */
#include "data/managers/RewardManagers.h"

#include <memory>

#include "data/managers/BoxRewardController.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/ShopBoxManager.h"
#include "data/managers/SpecialDealManager.h"

namespace RewardManagers {

void InstallFactories() {
  using Slot = InstanceDataManager::Slot;
  auto& registry = InstanceDataManager::Instance();
  registry.SetFactory<ShopBoxManager>(Slot::ShopBoxManager,
                                      [] { return std::make_unique<ShopBoxManager>(); });
  registry.SetFactory<SpecialDealManager>(Slot::SpecialDealManager,
                                          [] { return std::make_unique<SpecialDealManager>(); });
}

std::shared_ptr<OpenBoxModel> DrawPassBox(std::string_view rewardStr, int passLevel,
                                          int openingBoxId) {
  // A `passLevel` of 0 makes the flag false, so the map box is drawn with other arguments than a
  // boss level's.
  auto box = std::make_shared<OpenBoxModel>(
      BoxRewardController().GetPassBoxReward(rewardStr, passLevel != 0));
  box->JournalId = PendingRewardJournal::Instance().AddBox(*box, openingBoxId, "box", passLevel);
  return box;
}

void ShowPassBox(std::string_view rewardStr, int passLevel) {
  RewardWindows::Current().ShowOpenBox(
      DrawPassBox(rewardStr, passLevel, GameStateManager::Instance().CurOpeningBoxId));
}

}  // namespace RewardManagers
