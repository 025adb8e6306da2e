/*
 * Turns the battle's requests into window calls, wrapping each argument in the payload its window
 * expects, and sends a kill's coins through a pooled CoinAnimItem. It keeps no state of its own.
 */
#include "screens/level/ScreenBattleHooks.h"

#include <memory>

#include "screens/level/LevelWindowModels.h"
#include "screens/main/CoinAnimItem.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

void ScreenBattleHooks::ShowLevelStartToast() {
  GameUIUtils::ShowWindow(WindowID::LevelToastView);
}

void ScreenBattleHooks::ShowLevelResultToast(bool victory) {
  // The payload's presence is what marks a result; the start toast above passes none.
  GameUIUtils::ShowWindow(WindowID::LevelToastView, std::make_shared<LevelToastModel>(victory));
}

void ScreenBattleHooks::ShowBossToast(bool redScreen) {
  // Without a payload BossToastView returns early and its boss banner stays.
  GameUIUtils::ShowWindow(WindowID::BossToastView,
                          redScreen ? std::make_shared<BossToastModel>(true) : nullptr);
}

bool ScreenBattleHooks::IsBossToastShown() {
  return GameUIUtils::IsShowWindow(WindowID::BossToastView);
}

void ScreenBattleHooks::CloseBossToast() {
  GameUIUtils::CloseWindow(WindowID::BossToastView);
}

void ScreenBattleHooks::ShowBossCut(int bossType) {
  GameUIUtils::ShowWindow(WindowID::BossCutView, std::make_shared<BossCutModel>(bossType));
}

void ScreenBattleHooks::FlyCoins(const engine::Vec3& start, int coins, int animType,
                                 int shownCoins) {
  engine::GameObject* piece = PoolManager::Instance().SpwanPoolGo(PoolType::CoinsAnim, {});
  CoinAnimItem* coin = piece != nullptr ? piece->GetComponent<CoinAnimItem>() : nullptr;
  if (coin == nullptr) {
    // The qualified call runs the base version; an unqualified one would come back here and
    // recurse.
    BattleHooks::FlyCoins(start, coins, animType, shownCoins);
    return;
  }
  piece->SetActive(true);
  coin->FlyCoinAnim(start, coins, animType, shownCoins);
}
