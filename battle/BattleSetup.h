#pragma once
// battle/BattleSetup.h — what the start-up calls once so that the battle can run.
//
// InstallFactories: how InstanceDataManager makes the battle's managers (battle positions, free
// positions, owned towers) and where the loader finds the chapter being played (the position
// layouts are per chapter); call before the first InitGameData, beside the economy's factories.
// RegisterComponents (idempotent): the layout names of the battle's components, used by the
// emplacement, tower and field layouts: "EmplacementContent", "StandbyEmplacement",
// "LaunchingEmplacement", "TowerItem", "MergeAnim", "ShakeTower", "DragTowerItem",
// "EmplacementBGSprite", "EmplacementCollinder", "TrashContent", "NoPlayRangeContent",
// "InPlayTower".

namespace BattleSetup {

void InstallFactories();
void RegisterComponents();

}  // namespace BattleSetup
