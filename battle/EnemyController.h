#pragma once
// battle/EnemyController.h — an enemy's hit points and the towers' effects on it: blows with
// critical hits, damage amplification, poison ticks and slows.
//
// Each enemy owns one; bullets reach it through EnemyItem::HitDamage and the enemy's fixed step
// calls Update. It reports back through three callbacks (a death, a number to show, a change of
// hit points). Timers run on the engine's game time. Speeds never go below zero, whatever the
// slows and the slow card add up to. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "data/managers/BigNumber.h"
#include "data/tables/TableEnums.h"
#include "data/tables/TableModels.h"
#include "shell/PoolManager.h"

struct TurretDataModel;

struct BuffTimeModel {
  BigNumber BuffAtk;
  float BuffValue = 0.0f;
  float BuffRemainTime = 0.0f;
};

class EnemyController {
 public:
  static constexpr float BOSS_LIMIT_LIFE_RATE = 0.25f;
  static constexpr int SPEED_CUT_CARD = 2003;

  void InitData(const ChapterDataModel& chapter, const EnemyDataModel& enemy);
  // A step of the timers, the slows and the poison; nothing while the game is paused.
  void Update();
  // The same for a caller that has just seen the game is not paused (the enemy's own step).
  void Step();
  void AttackDamge(const TurretAttributeModel& row, const TurretDataModel& tower);
  void EnemyAtkDamage(const BigNumber& damage);
  void AttackDamageOverTime(const BigNumber& damage, float interval, float duration);
  void SpeedCut(float value, float duration);
  void PlayAtkEnemyClip(bool isCrit);

  float SliderValue() const;
  bool ToShowBossCutView() const;
  float MoveSpeed() const { return moveSpeed; }
  const BigNumber& CurrentHp() const { return currentHp; }
  float AmplifyDmgRate() const { return amplifyDmgRate; }

  // What every step reads comes first, side by side (an enemy's step touches few cache lines);
  // what hits and deaths use follows.
  bool IsInIceing = false;
  bool IsInDotPoison = false;
  bool IsAmplifyDmg = false;

 private:
  // Whether the lists of slows and poisons have any entry (entries are only ever added until
  // the next InitData), so that a step looks at neither list while they are empty.
  bool hasSlows_ = false;
  bool hasPoisons_ = false;
  float moveSpeed = 0.0f;
  float amplifyDmgRate = 1.0f;
  float amplifyDmgTime = 0.0f;
  float curamplifyDmgTime = 0.0f;
  float curDotTime = 0.0f;  // read only while poisons are listed
  float dotInterval = 0.0f;
  float tableSpeed_ = 0.0f;
  float currentPlayClipTime = -1.0f;
  std::vector<BuffTimeModel> cutSpeedBuffList;
  std::vector<BuffTimeModel> poisonBuffList;
  bool isBossLevel_ = false;
  BigNumber tableHp_;
  BigNumber currentHp;

 public:
  std::function<void()> EnemyDieAction;
  std::function<void(const std::string&, TurretType, FuncLabelType)> ShowFuncLabelAction;
  std::function<void()> UpdateHpSliderAction;

 private:
  void UpdateSpeed(bool countDown);
  static float Now();
};
