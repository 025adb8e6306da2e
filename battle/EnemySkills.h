#pragma once
// battle/EnemySkills.h — the skills of monsters: stop and go, flash along the middle track,
// split and doll (children at death), summon (children at intervals) and disarm (silences the
// nearest battle emplacements).
//
// EnemySkillController, owned by each enemy, makes the skill of the monster's MonsterSkill row and
// passes the enemy's two triggers on: the plain one (from the walk, after the spawn delay) and
// the positioned one (every step, and once more at the death). Children come by message
// (EnemySplit, EnemySummon, EnemyDoll with [list text, world position, path index]); the wave
// spawner makes them. Timers run on the game time. A dead summoner or disarmer stops using its
// skill. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

class EnemyItem;
class LaunchingEmplacement;
struct EnemyCreatModel;

enum class EnemySkillType {
  Normal = 0,
  StopAndGo = 1,
  Flash = 2,
  Split = 3,
  Summon = 4,
  Doll = 5,
  DisarmTurret = 6
};

class EnemyBaseSkill {
 public:
  virtual ~EnemyBaseSkill() = default;
  bool ProduceChild = false;
  bool OnReleasingSkill = false;

  virtual void TriggerSkill() {}
  virtual void TriggerSkill(int pathIndex, const engine::Vec3& position, bool isDied) {
    (void)pathIndex;
    (void)position;
    (void)isDied;
  }
  virtual void ReleaseSkill() {}
  virtual void StopSkill() {}

 protected:
  static float Now();
};

class EnemyStopAndGoSKill : public EnemyBaseSkill {
 public:
  EnemyStopAndGoSKill(float walkTime, float stopTime, float spawnDelay);
  void TriggerSkill() override;

 private:
  float walkTime_;
  float stopTime_;
  float curMoveTime_;
  float curStopTime_ = 0.0f;
};

class EnemyFlashSkill : public EnemyBaseSkill {
 public:
  // Puts the enemy on the middle track's first point.
  EnemyFlashSkill(EnemyItem& enemy, float pause, float jump);
  void TriggerSkill() override;
  void ReleaseSkill() override;

 private:
  void Flash(EnemyItem& enemy);
  engine::Handle<EnemyItem> enemy_;
  std::vector<engine::Vec3> path_;
  int posIndex_ = 1;
  engine::Vec3 transformForward_;
  float pause_;
  float jump_;
  float remainJump_;
  float curStopTime_;
};

// Split (EnemySplit) and doll (EnemyDoll): children at the death.
class EnemyChildAtDeathSkill : public EnemyBaseSkill {
 public:
  EnemyChildAtDeathSkill(std::string childList, bool split)
      : childList_(std::move(childList)), split_(split) {}
  void TriggerSkill(int pathIndex, const engine::Vec3& position, bool isDied) override;

 private:
  std::string childList_;
  bool split_;
  bool sent_ = false;
};

class EnemySplitSkill : public EnemyChildAtDeathSkill {
 public:
  explicit EnemySplitSkill(std::string childList)
      : EnemyChildAtDeathSkill(std::move(childList), true) {}
};

class EnemyDollSkill : public EnemyChildAtDeathSkill {
 public:
  explicit EnemyDollSkill(std::string childList)
      : EnemyChildAtDeathSkill(std::move(childList), false) {}
};

class EnemySummonSkill : public EnemyBaseSkill {
 public:
  EnemySummonSkill(std::string childList, float interval, float spawnDelay);
  void TriggerSkill(int pathIndex, const engine::Vec3& position, bool isDied) override;

 private:
  std::string childList_;
  float interval_;
  float curTime_;
  bool dead_ = false;
};

class EnemyDisarmTurretSkill : public EnemyBaseSkill {
 public:
  EnemyDisarmTurretSkill(std::string parameter, float interval);
  void TriggerSkill(int pathIndex, const engine::Vec3& position, bool isDied) override;
  void Disarm(const engine::Vec3& position);

 private:
  std::string parameter_;
  float interval_;
  float curMoveTime_;
  bool dead_ = false;
  std::vector<engine::Handle<LaunchingEmplacement>> emplacements_;
};

class EnemySkillController {
 public:
  void InitEnemySkillData(const EnemyCreatModel& model, EnemyItem& enemy);
  void ToTriggerEnemySkill();
  void TriggerEnemySkill(int pathIndex, const engine::Vec3& position, bool isDied);
  bool StopMoving() const {
    if (skillType_ == EnemySkillType::Flash && enemySKill_) return true;
    return skillType_ == EnemySkillType::StopAndGo && OnReleasingSkill();
  }
  bool OnReleasingSkill() const { return enemySKill_ && enemySKill_->OnReleasingSkill; }
  bool ProduceChild() const { return enemySKill_ && enemySKill_->ProduceChild; }
  EnemySkillType GetEnemySkillType() const { return skillType_; }
  EnemyBaseSkill* Skill() const { return enemySKill_.get(); }

 private:
  std::unique_ptr<EnemyBaseSkill> enemySKill_;
  EnemySkillType skillType_ = EnemySkillType::Normal;
};
