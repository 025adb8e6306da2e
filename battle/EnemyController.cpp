/*
 * Keeps one enemy's health, speed and timed effects. InitData must run first, as it sets the table
 * values the rest is measured against. AttackDamge applies a tower's hit and may start amplified
 * damage, poison or a slow; Step, run by Update outside pauses, counts these down and deals the
 * poison ticks. Damage from both goes through EnemyAtkDamage, which reports the outcome through
 * callbacks.
 */
#include "battle/EnemyController.h"

#include <algorithm>
#include <cmath>

#include "battle/TurretDataUtils.h"
#include "battle/TurretModels.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/GameStateManager.h"
#include "engine/engine.h"
#include "shell/RandomUtil.h"
#include "shell/SoundManager.h"

float EnemyController::Now() {
  return engine::Engine::Current().GameTime();
}

void EnemyController::InitData(const ChapterDataModel& chapter, const EnemyDataModel& enemy) {
  isBossLevel_ = chapter.IsBoss;
  tableHp_.SetNumber(enemy.EnemyHp);
  tableSpeed_ = enemy.MoveSpeed;
  moveSpeed = enemy.MoveSpeed;
  cutSpeedBuffList.clear();
  poisonBuffList.clear();
  curDotTime = Now();
  curamplifyDmgTime = Now();
  amplifyDmgRate = 1.0f;
  amplifyDmgTime = 0.0f;
  currentHp.SetNumber(enemy.EnemyHp);
  // tableHp_ keeps the full value, so the bar and the boss cut limit are still measured against
  // the unweakened boss.
  if (chapter.IsBoss && GameStateManager::Instance().WeakenBoss) currentHp.Times(0.75);
}

// Slows don't add up; the strongest running one counts. With table speed 100, a slow of 0.4 and a
// card bonus of 0.5, the speed is (1 - 0.4 * 1.5) * 100 = 40. Expired entries stay in the list for
// reuse, so after the last one ends m is 0 and the table speed returns.
void EnemyController::UpdateSpeed(bool countDown) {
  if (cutSpeedBuffList.empty()) return;
  const float step = engine::Engine::Current().FixedDeltaTime();
  float m = 0.0f;
  for (BuffTimeModel& slow : cutSpeedBuffList) {
    if (slow.BuffRemainTime <= 0.0f) continue;
    if (countDown) slow.BuffRemainTime -= step;
    m = std::max(m, slow.BuffValue);
  }
  const float bonus = AttributeCardUtils::GetAttributeNumber(SPEED_CUT_CARD);
  // A slow takes at most the whole speed: an enemy never walks backwards.
  moveSpeed = std::max(0.0f, (1.0f - m * (1.0f + bonus)) * tableSpeed_);
  IsInIceing = m > 0.2f;
}

void EnemyController::Update() {
  if (GameStateManager::Instance().IsPauseGame()) return;
  Step();
}

void EnemyController::Step() {
  UpdateSpeed(true);

  const float now = Now();
  if (now - curamplifyDmgTime >= amplifyDmgTime) {
    amplifyDmgRate = 1.0f;
    IsAmplifyDmg = false;
  } else {
    IsAmplifyDmg = true;
  }

  if (poisonBuffList.empty() || now - curDotTime < dotInterval) return;
  const float passed = now - curDotTime;
  BigNumber d;
  for (BuffTimeModel& poison : poisonBuffList) {
    if (poison.BuffRemainTime <= 0.0f) continue;
    // Subtracts the real time since curDotTime, which can exceed dotInterval on a slow frame.
    // Every running poison runs down, but only the strongest hurts: 30 and 50 deal 50.
    poison.BuffRemainTime -= passed;
    if (poison.BuffAtk.IsBiggerAndNotEquals(d)) d.SetNumber(poison.BuffAtk);
  }
  if (d.IsBiggerAndNotEquals(BigNumber())) {
    IsInDotPoison = true;
    curDotTime = now;
    EnemyAtkDamage(d);
    if (ShowFuncLabelAction) {
      ShowFuncLabelAction(d.ToString(), TurretType::Poison_Bottle, FuncLabelType::DamageLabel);
    }
  } else {
    IsInDotPoison = false;
  }
}

void EnemyController::AttackDamge(const TurretAttributeModel& row, const TurretDataModel& tower) {
  BigNumber blow = TurretDataUtils::GetATKNumber(row.ATK, tower.TurretLevel);
  // The window opens before the blow is multiplied, so the hit that brings the amplification gains
  // from it: 100 with a critical of 2 and AmplifyDmg 0.5 deals 300. The poison started below gets
  // neither factor.
  if (row.AmplifyDmgTime > 0.0f) {
    curamplifyDmgTime = Now();
    amplifyDmgTime = row.AmplifyDmgTime;
    amplifyDmgRate = 1.0f + row.AmplifyDmg;
  }
  bool crit = false;
  if (row.CritProb > 0.0f && RandomUtil::IsInChance(row.CritProb)) {
    blow.Times(row.CritMultiple);
    crit = true;
  }
  PlayAtkEnemyClip(crit);
  blow.Times(amplifyDmgRate);
  EnemyAtkDamage(blow);
  if (ShowFuncLabelAction) {
    ShowFuncLabelAction(blow.ToString(), tower.TurretType, FuncLabelType::DamageLabel);
  }
  if (row.DotATK.IsBiggerAndNotEquals(BigNumber())) {
    AttackDamageOverTime(TurretDataUtils::GetATKNumber(row.DotATK, tower.TurretLevel), row.DotFPQ,
                         row.DotDuration);
  }
  if (row.SpeedCutDuration > 0.0f) SpeedCut(row.SpeedCutValue, row.SpeedCutDuration);
}

// A blow equal to the health left kills. currentHp isn't lowered then; only EnemyDieAction is
// called.
void EnemyController::EnemyAtkDamage(const BigNumber& damage) {
  if (!damage.IsBiggerAndNotEquals(BigNumber())) return;
  if (currentHp.IsBiggerAndNotEquals(damage)) {
    currentHp.Minus(damage);
    if (UpdateHpSliderAction) UpdateHpSliderAction();
  } else if (EnemyDieAction) {
    EnemyDieAction();
  }
}

void EnemyController::AttackDamageOverTime(const BigNumber& damage, float interval,
                                           float duration) {
  dotInterval = interval;
  auto it = std::find_if(poisonBuffList.begin(), poisonBuffList.end(), [&](const BuffTimeModel& b) {
    return b.BuffRemainTime <= 0.0f || damage.IsBiggerThan(b.BuffAtk);
  });
  if (it == poisonBuffList.end()) {
    poisonBuffList.emplace_back();
    it = poisonBuffList.end() - 1;
  }
  it->BuffAtk.SetNumber(damage);
  it->BuffRemainTime = duration;
  curDotTime = Now();
  IsInDotPoison = true;
}

void EnemyController::SpeedCut(float value, float duration) {
  auto it = std::find_if(
      cutSpeedBuffList.begin(), cutSpeedBuffList.end(),
      [&](const BuffTimeModel& b) { return b.BuffRemainTime <= 0.0f || b.BuffValue <= value; });
  if (it == cutSpeedBuffList.end()) {
    cutSpeedBuffList.emplace_back();
    it = cutSpeedBuffList.end() - 1;
  }
  it->BuffValue = value;
  it->BuffRemainTime = duration;
  UpdateSpeed(true);
}

void EnemyController::PlayAtkEnemyClip(bool isCrit) {
  const float now = Now();
  // At most one hit sound per 0.1 seconds for this enemy, critical or not; a negative time skips
  // the wait.
  if (currentPlayClipTime >= 0.0f && now - currentPlayClipTime <= 0.1f) return;
  currentPlayClipTime = now;
  SoundManager::Instance().PlayAtkEnemyClip(isCrit);
}

float EnemyController::SliderValue() const {
  BigNumber table;
  table.SetNumber(tableHp_);
  // The bar is the inverse of this ratio: 4 gives 0.25. A ratio of 0 or less shows a full bar
  // instead of dividing by it.
  const double ratio = table.Divide(currentHp);
  if (ratio <= 0.0) return 1.0f;
  return static_cast<float>(1.0 / ratio);
}

bool EnemyController::ToShowBossCutView() const {
  if (!isBossLevel_) return false;
  BigNumber limit;
  limit.SetNumber(tableHp_);
  limit.Times(BOSS_LIMIT_LIFE_RATE);
  return limit.IsBiggerThan(currentHp);
}
