/*
 * Opens and closes the battle's windows and pays out its coins by default. A caller goes through
 * Current, which picks the object last given to Install or a built-in instance. Window calls go to
 * GameUIUtils, with a shared model where the window needs data; coins travel on a pooled piece or
 * go straight to the coin manager.
 */
#include "battle/BattleHooks.h"

#include "data/managers/ChapterDataManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "screens/level/LevelWindowModels.h"
#include "screens/main/CoinAnimItem.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

namespace {
// Function-local, so the slot is built on first use and Install works even from another unit's
// static initialiser.
std::shared_ptr<BattleHooks>& Slot() {
  static std::shared_ptr<BattleHooks> hooks;
  return hooks;
}
}  // namespace

void BattleHooks::ShowLevelStartToast() {
  GameUIUtils::ShowWindow(WindowID::LevelToastView);
}
void BattleHooks::ShowLevelResultToast(bool victory) {
  auto model = std::make_shared<LevelToastModel>(victory);
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
      victory && chapters != nullptr) {
    // A defeat, a missing manager or a missing row leaves PlayedLevel as the model's constructor
    // set it; the toast opens all the same.
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) model->PlayedLevel = *row;
  }
  GameUIUtils::ShowWindow(WindowID::LevelToastView, std::move(model));
}
void BattleHooks::ShowBossToast(bool redScreen) {
  // The red flash opens at once, outside the pop-up queue.
  GameUIUtils::ShowWindow(WindowID::BossToastView, std::make_shared<BossToastModel>(redScreen),
                          redScreen);
}
bool BattleHooks::IsBossToastShown() {
  return GameUIUtils::IsShowWindow(WindowID::BossToastView);
}
void BattleHooks::CloseBossToast() {
  GameUIUtils::CloseWindow(WindowID::BossToastView);
}
void BattleHooks::ShowBossCut(int bossType) {
  GameUIUtils::ShowWindow(WindowID::BossCutView, std::make_shared<BossCutModel>(bossType));
}
void BattleHooks::FlyCoins(const engine::Vec3& start, int coins, int animType, int shownCoins) {
  // A coin piece of the battle screen credits its coins when it lands; without the coin layer
  // (no battle screen) the coins are credited at once, so nothing earned is lost.
  if (PoolManager::Instance().CoinsAnimContent.Alive()) {
    if (engine::GameObject* piece = PoolManager::Instance().SpwanPoolGo(PoolType::CoinsAnim, {})) {
      piece->SetActive(true);
      if (CoinAnimItem* coin = piece->GetComponent<CoinAnimItem>()) {
        coin->FlyCoinAnim(start, coins, animType, shownCoins);
        // Leaving here keeps the coins from being counted twice, by the landing piece and by the
        // manager below. A piece without CoinAnimItem is hidden and falls through to the direct
        // credit.
        return;
      }
      piece->SetActive(false);
    }
  }
  if (CoinsDataManager* manager = InstanceDataManager::Instance().CoinsDataManager()) {
    manager->AddUserCoins(coins);
  } else {
    Utils::Debugger::LogError("coins of a kill without a coin manager");
  }
}

BattleHooks& BattleHooks::Current() {
  static BattleHooks fallback;
  // The slot is read on each call, so use the reference at once: a later Install may destroy the
  // object behind it.
  return Slot() ? *Slot() : fallback;
}

void BattleHooks::Install(std::shared_ptr<BattleHooks> hooks) {
  Slot() = std::move(hooks);
}
