#include "data/managers/GameStateManager.h"

#include <utility>

namespace {

std::function<std::optional<int>()>& LevelIdSource() {
  static std::function<std::optional<int>()> source;
  return source;
}

}  // namespace

void GameStateManager::SetCurrentLevelIdSource(std::function<std::optional<int>()> source) {
  LevelIdSource() = std::move(source);
}

std::optional<int> GameStateManager::CurrentLevelId() {
  if (!LevelIdSource()) return std::nullopt;
  return LevelIdSource()();
}

void GameStateManager::SetIsPauseGame(bool value) {
  const int n = trueCount_ + (value ? 1 : -1);
  trueCount_ = n < 0 ? 0 : n;
  isPauseGame_ = n > 0;
  SendPauseChanged();
}

void GameStateManager::ContinueGameForce() {
  trueCount_ = 0;
  isPauseGame_ = false;
  SendPauseChanged();
}

void GameStateManager::SendPauseChanged() {}

bool GameStateManager::ShopUnlocked() {
  if (!shopUnlocked_) {
    const auto level = CurrentLevelId();
    shopUnlocked_ = level && *level > 10;
  }
  return shopUnlocked_;
}

bool GameStateManager::ReportChangeAttackSpaceState() {
  if (!reportChangeAttackSpaceState_) {
    const auto level = CurrentLevelId();
    reportChangeAttackSpaceState_ = level && *level >= 20;
  }
  return reportChangeAttackSpaceState_;
}

void GameStateManager::SetIsCanAutoMerge(bool) { isCanAutoMerge_ = true; }
