#include "battle/BattleHooks.h"

#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"

namespace {
std::shared_ptr<BattleHooks>& Slot() {
  static std::shared_ptr<BattleHooks> hooks;
  return hooks;
}
}  // namespace

void BattleHooks::ShowLevelStartToast() {
  GameUIUtils::ShowWindow(WindowID::LevelToastView);
}
void BattleHooks::ShowLevelResultToast(bool victory) {
  (void)victory;
  GameUIUtils::ShowWindow(WindowID::LevelToastView);
}
void BattleHooks::ShowBossToast(bool redScreen) {
  (void)redScreen;
  GameUIUtils::ShowWindow(WindowID::BossToastView, nullptr, redScreen);
}
bool BattleHooks::IsBossToastShown() {
  return GameUIUtils::IsShowWindow(WindowID::BossToastView);
}
void BattleHooks::CloseBossToast() {
  GameUIUtils::CloseWindow(WindowID::BossToastView);
}
void BattleHooks::ShowBossCut(int bossType) {
  (void)bossType;
  GameUIUtils::ShowWindow(WindowID::BossCutView);
}
void BattleHooks::FlyCoins(const engine::Vec3& start, int coins, int animType, int shownCoins) {
  (void)start;
  (void)animType;
  (void)shownCoins;
  if (CoinsDataManager* manager = InstanceDataManager::Instance().CoinsDataManager()) {
    manager->AddUserCoins(coins);
  } else {
    Utils::Debugger::LogError("coins of a kill without a coin manager");
  }
}

BattleHooks& BattleHooks::Current() {
  static BattleHooks fallback;
  return Slot() ? *Slot() : fallback;
}

void BattleHooks::Install(std::shared_ptr<BattleHooks> hooks) {
  Slot() = std::move(hooks);
}
