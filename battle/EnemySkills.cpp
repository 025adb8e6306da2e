/*
 * Runs the enemies' special behaviours as timers on the game time, stepped from outside through
 * two triggers. InitEnemySkillData picks one skill from the monster's table row; the controller
 * then passes both triggers on, and a skill answers one of them and ignores the other. Stop-and-go
 * only raises a flag and flash moves the enemy itself, while split, doll and summon send a message
 * and disarm calls the emplacements. Times are polled, so an interval ends at the first trigger
 * past it.
 */
#include "battle/EnemySkills.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "battle/Emplacement.h"
#include "battle/EnemyItem.h"
#include "battle/TrackTransform.h"
#include "battle/TurretDataUtils.h"
#include "data/managers/InstanceDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "shell/ConvertUtil.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"

using Message::MessageName;

float EnemyBaseSkill::Now() {
  return engine::Engine::Current().GameTime();
}

// --- stop and go ------------------------------------------------------------------------------

EnemyStopAndGoSKill::EnemyStopAndGoSKill(float walkTime, float stopTime, float spawnDelay)
    : walkTime_(walkTime), stopTime_(stopTime), curMoveTime_(Now() + spawnDelay) {}

// curMoveTime_ starts ahead by the spawn delay, so the difference stays negative until the delay
// is over. Made at time 10 with delay 2, walk 3 and stop 1, it holds 12: the pause begins at the
// first call after 15 and ends at the first call more than 1 after that. The controller's
// StopMoving reads the flag set here.
void EnemyStopAndGoSKill::TriggerSkill() {
  const float now = Now();
  if (!OnReleasingSkill) {
    if (now - curMoveTime_ > walkTime_) {
      OnReleasingSkill = true;
      curStopTime_ = now;
    }
  } else if (now - curStopTime_ > stopTime_) {
    OnReleasingSkill = false;
    curMoveTime_ = now;
  }
}

// --- flash ------------------------------------------------------------------------------------

EnemyFlashSkill::EnemyFlashSkill(EnemyItem& enemy, float pause, float jump)
    : enemy_(&enemy),
      path_(TrackTransform::TrackPathMiddle),
      pause_(pause),
      jump_(jump),
      remainJump_(jump),
      curStopTime_(Now()) {
  // posIndex_ starts at 1, the point headed for. With no point or just one, the first release
  // finds no waypoint and reports the arrival.
  if (!path_.empty()) {
    enemy.Owner().SetPosition(path_.front());
    if (path_.size() > 1) transformForward_ = path_[1] - path_.front();
  }
}

void EnemyFlashSkill::TriggerSkill() {
  if (Now() - curStopTime_ > pause_) ReleaseSkill();
}

void EnemyFlashSkill::ReleaseSkill() {
  EnemyItem* enemy = enemy_.Get();
  if (enemy == nullptr) return;
  if (posIndex_ >= static_cast<int>(path_.size())) {
    enemy->EnemyArrivedEnd();
    return;
  }
  const float length = transformForward_.Length();
  if (length >= remainJump_) {
    Flash(*enemy);
    return;
  }
  // The jump reaches past the waypoint: take it and go on from there in the next step.
  remainJump_ -= length;
  // curStopTime_ is left alone, so the pause still counts as over and the next trigger carries on
  // with the same jump. With 100 to jump and 60 to the waypoint, this call covers 60 and leaves
  // 40.
  enemy->Owner().SetPosition(path_[posIndex_]);
  ++posIndex_;
  if (posIndex_ < static_cast<int>(path_.size())) {
    transformForward_ = path_[posIndex_] - enemy->Owner().Position();
  }
}

void EnemyFlashSkill::Flash(EnemyItem& enemy) {
  curStopTime_ = Now();
  engine::Vec3 p = enemy.Owner().Position();
  // A leg is taken as lying along an axis; offsets up to 0.02 count as none. For a leg of (200,
  // 0.01) and a remainder of 40, x grows by 40 and y stays.
  if (transformForward_.x > 0.02f) p.x += remainJump_;
  if (transformForward_.x < -0.02f) p.x -= remainJump_;
  if (transformForward_.y > 0.02f) p.y += remainJump_;
  if (transformForward_.y < -0.02f) p.y -= remainJump_;
  enemy.Owner().SetPosition(p);
  // Measured again from the landing place, so its length is what is left of this leg when the next
  // release compares it with the jump.
  transformForward_ = path_[posIndex_] - p;
  remainJump_ = jump_;
  enemy.UpdateRotation(transformForward_);
}

// --- children ---------------------------------------------------------------------------------

void EnemyChildAtDeathSkill::TriggerSkill(int pathIndex, const engine::Vec3& position,
                                          bool isDied) {
  if (!isDied || sent_) return;
  // Set before the send, so a trigger arriving during it sends no second set of children.
  sent_ = true;
  // The spawner lists the children within the send. A list that yields none (no known monster)
  // leaves a death without children: were it counted as one, a last enemy of that kind would
  // never complete the level.
  const auto& enemys = PoolManager::Instance().Enemys();
  const std::size_t before = enemys.size();
  Message::MessageManager::Instance().SendMessage(
      split_ ? MessageName::EnemySplit : MessageName::EnemyDoll, {childList_, position, pathIndex});
  // 5 enemies before and 7 after gives true; an unchanged count gives false.
  ProduceChild = enemys.size() > before;
}

// The first summon waits for the delay plus the interval: made at 10 with delay 2 and interval 5,
// it comes at the first call past 17.
EnemySummonSkill::EnemySummonSkill(std::string childList, float interval, float spawnDelay)
    : childList_(std::move(childList)), interval_(interval), curTime_(Now() + spawnDelay) {}

void EnemySummonSkill::TriggerSkill(int pathIndex, const engine::Vec3& position, bool isDied) {
  // A dead summoner summons no more.
  if (isDied) dead_ = true;
  // The latch holds even if a later call passes isDied as false.
  if (dead_) return;
  const float now = Now();
  if (now - curTime_ <= interval_) return;
  // Counted from this call, not from when the interval ran out, so a long gap brings one summon
  // and no burst.
  curTime_ = now;
  Message::MessageManager::Instance().SendMessage(MessageName::EnemySummon,
                                                  {childList_, position, pathIndex});
}

// --- disarm -----------------------------------------------------------------------------------

EnemyDisarmTurretSkill::EnemyDisarmTurretSkill(std::string parameter, float interval)
    : parameter_(std::move(parameter)), interval_(interval), curMoveTime_(Now()) {
  // The list is taken once, at creation. Without a parent it stays empty and Disarm finds nothing
  // to silence.
  if (engine::GameObject* parent = TurretDataUtils::GetBattlesParent()) {
    for (LaunchingEmplacement* e : parent->GetComponentsInChildren<LaunchingEmplacement>()) {
      emplacements_.push_back(e);
    }
  }
}

void EnemyDisarmTurretSkill::TriggerSkill(int pathIndex, const engine::Vec3& position,
                                          bool isDied) {
  (void)pathIndex;
  if (isDied) dead_ = true;
  if (dead_) return;
  const float now = Now();
  if (now - curMoveTime_ <= interval_) return;
  curMoveTime_ = now;
  Disarm(position);
}

void EnemyDisarmTurretSkill::Disarm(const engine::Vec3& position) {
  // Must come before the sort, whose distance reads through each handle.
  std::erase_if(emplacements_, [](const auto& h) { return !h.Alive(); });
  auto distance = [&](const engine::Handle<LaunchingEmplacement>& h) {
    return engine::Distance(h->Owner().Position(), position);
  };
  std::stable_sort(emplacements_.begin(), emplacements_.end(),
                   [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
  // The text is time#count, and anything after a second '#' is ignored: "3#2#9" silences the
  // nearest 2 for 3. Without a '#' nothing happens.
  const std::size_t hash = parameter_.find('#');
  if (hash == std::string::npos) return;
  const std::string_view text(parameter_);
  const std::string_view timeText = text.substr(0, hash);
  std::string_view countText = text.substr(hash + 1);
  if (std::size_t next = countText.find('#'); next != std::string_view::npos) {
    countText = countText.substr(0, next);
  }
  float time = 0.0f;
  int count = 0;
  try {
    time = ConvertUtil::Str2Float(timeText);
    count = ConvertUtil::Str2Int(countText);
  } catch (const std::exception& e) {
    Utils::Debugger::LogError("disarm parameter \"" + parameter_ + "\": " + e.what());
    return;
  }
  // A negative count becomes 0, and one above the list's size takes the whole list.
  const std::size_t n =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), emplacements_.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (LaunchingEmplacement* e = emplacements_[i].Get()) e->Disarm(time);
  }
}

// --- the controller ---------------------------------------------------------------------------

void EnemySkillController::InitEnemySkillData(const EnemyCreatModel& model, EnemyItem& enemy) {
  // Cleared first, so each early return below leaves an enemy without a skill, of type Normal.
  enemySKill_.reset();
  skillType_ = EnemySkillType::Normal;
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) return;
  auto skills = tables->EnemySkillModelDic();
  if (!skills) return;
  const EnemySkillModel* found = skills->Find(model.EnemyDataModel.EnemySkillId);
  if (found == nullptr) return;
  const EnemySkillModel& row = *found;
  skillType_ = static_cast<EnemySkillType>(row.SkillType);
  const float t = static_cast<float>(row.ReleaseConditionValue);
  const std::string& p = row.PropertyParameter;
  // Called just for the kinds whose parameter is a number; for split, summon and doll it is a
  // child list, and parsing that would log an error.
  auto length = [&]() {
    try {
      return ConvertUtil::Str2Float(p);
    } catch (const std::exception& e) {
      Utils::Debugger::LogError("skill " + std::to_string(row.SkillId) + " parameter: " + e.what());
      return 0.0f;
    }
  };
  switch (skillType_) {
    case EnemySkillType::StopAndGo:
      enemySKill_ = std::make_unique<EnemyStopAndGoSKill>(t, length(), model.EnemyCreatInterval);
      break;
    case EnemySkillType::Flash:
      enemySKill_ = std::make_unique<EnemyFlashSkill>(enemy, t, length());
      break;
    case EnemySkillType::Split:
      enemySKill_ = std::make_unique<EnemySplitSkill>(p);
      break;
    case EnemySkillType::Summon:
      enemySKill_ = std::make_unique<EnemySummonSkill>(p, t, model.EnemyCreatInterval);
      break;
    case EnemySkillType::Doll:
      enemySKill_ = std::make_unique<EnemyDollSkill>(p);
      break;
    case EnemySkillType::DisarmTurret:
      enemySKill_ = std::make_unique<EnemyDisarmTurretSkill>(p, t);
      break;
    default:
      break;
  }
}

// Called through the base class, where both overloads are visible; a skill that overrides the
// other one gets the empty base version here.
void EnemySkillController::ToTriggerEnemySkill() {
  if (enemySKill_) enemySKill_->TriggerSkill();
}

void EnemySkillController::TriggerEnemySkill(int pathIndex, const engine::Vec3& position,
                                             bool isDied) {
  if (enemySKill_) enemySKill_->TriggerSkill(pathIndex, position, isDied);
}
