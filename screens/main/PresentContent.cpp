/*
 * Loads the waiting list once, then runs an endless routine that moves one tower level per turn
 * from that list to the battle.
 */
#include "screens/main/PresentContent.h"

#include "battle/PositionManager.h"
#include "battle/TurretDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"

void PresentContent::OnItemStart() {
  InitData();
}

void PresentContent::InitData() {
  // The saved list (a corrupt text is logged and read as empty); every later change is saved.
  GameStateManager::Instance().LoadWaitToPresentBox();
  StartRoutine(GiveTurret());
}

engine::Routine PresentContent::GiveTurret() {
  while (true) {
    co_await engine::WaitSeconds(GIVE_INTERVAL);
    auto& registry = InstanceDataManager::Instance();
    // The managers are looked up again on every turn, so one that is missing now only delays the
    // presents until a later turn.
    const PositionManager* positions = registry.PositionManager();
    TurretDataManager* turrets = registry.TurretDataManager();
    GameStateManager& state = GameStateManager::Instance();
    if (positions == nullptr || turrets == nullptr || !positions->HasNormalEmptyPos() ||
        state.WaitToPresentBox().empty()) {
      continue;
    }
    // The level leaves the list only after a free position was found; until then it stays waiting.
    if (const auto level = state.TakeWaitToPresentBox()) turrets->GiveTurret(*level);
  }
}
