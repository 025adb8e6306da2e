#pragma once
// data/managers/EconomyManagers.h — installs how InstanceDataManager makes the economy's
// managers: coins, tower cards, attribute cards, chapters and the two boosts. Call once before
// the first InitGameData (the start-up does).

namespace EconomyManagers {

void InstallFactories();

}  // namespace EconomyManagers
