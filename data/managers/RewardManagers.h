#pragma once
// data/managers/RewardManagers.h — installs how InstanceDataManager makes the shop-box and
// special-deal managers, and shows a level's pass box. Call InstallFactories once before the
// first InitGameData (the start-up does, beside EconomyManagers::InstallFactories).

#include <memory>
#include <string_view>

struct OpenBoxModel;

namespace RewardManagers {

void InstallFactories();

// Builds the box of a boss level (`passLevel`, the level it passes) or of a map (0) from its reward
// groups, journals it and shows the box window with it; the window of a boss box enters the next
// level when it closes.
void ShowPassBox(std::string_view rewardStr, int passLevel);
// The same box, built and journaled but not shown; its gems count as box `openingBoxId`'s (a
// GameStateManager::CurOpeningBoxId value).
std::shared_ptr<OpenBoxModel> DrawPassBox(std::string_view rewardStr, int passLevel,
                                          int openingBoxId);

}  // namespace RewardManagers
