/*
 * Turns level messages and timed routines into enemies on the field, and keeps the count that
 * decides which wave may still report a result. Starting and restarting both take a new
 * generation, copy the level row and then start the delayed creation, so the order of these calls
 * matters. Wave enemies and skill children all pass through MakeEnemy, which adds them to the pool
 * manager's live list. Enemies settle their deaths and arrivals against the static generation
 * functions, without needing a pointer to the counter.
 */
#include "battle/EnemyCounter.h"

#include <string>

#include "battle/BattleHooks.h"
#include "battle/EnemyItem.h"
#include "battle/TrackTransform.h"
#include "battle/TurretDataUtils.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"

using Message::MessageName;

namespace {
// Starts at 1 while the ended generation starts at 0, so the first wave counts as open. Both
// numbers are function statics, shared by all counters and kept when one is destroyed.
int& CurrentWave() {
  static int generation = 1;
  return generation;
}
int& EndedGeneration() {
  static int ended = 0;
  return ended;
}
}  // namespace

// --- the one result of a wave ---------------------------------------------------------------

int EnemyCounter::WaveGeneration() {
  return CurrentWave();
}

// With generation 4 current and 3 ended, the first call with 4 records it and returns true, and a
// second returns false. After NewWave makes 5 current, a late call with 4 fails the first test.
bool EnemyCounter::TryEndWave(int generation) {
  if (generation != CurrentWave() || EndedGeneration() == generation) return false;
  EndedGeneration() = generation;
  return true;
}

// A generation that is no longer current counts as ended even if nobody claimed a result for it.
bool EnemyCounter::IsWaveEnded(int generation) {
  return generation != CurrentWave() || EndedGeneration() == generation;
}

// The ended number needs no reset: it holds an older generation, which cannot equal the raised
// one.
void EnemyCounter::NewWave() {
  ++CurrentWave();
}

// --- life -------------------------------------------------------------------------------------

void EnemyCounter::OnItemAwake() {
  if (engine::GameObject* tracks = _TrackPlatForm.Get()) {
    // The loop walks a copy of the child list, so destroying a child cannot disturb the iteration.
    for (engine::GameObject* child : std::vector<engine::GameObject*>(tracks->Children())) {
      engine::Engine::Current().Destroy(child);
    }
  }
  TrackTransform::InitPath(_TrackPlatForm.Get());
}

void EnemyCounter::OnItemStart() {
  PoolManager::Instance().LoadPrefab(PoolConst::ENEMY_ITEM, true);
  NewWave();
  ReadLevel();
  StartRoutine(CreateEnemy());
}

std::vector<MessageName>& EnemyCounter::AddMessage() {
  notifyList = {MessageName::CompleteThisLevel, MessageName::FailThisLevel,
                MessageName::ReShowLevel,       MessageName::ChapterLevelChange,
                MessageName::EnemySplit,        MessageName::EnemySummon,
                MessageName::EnemyDoll};
  return notifyList;
}

void EnemyCounter::HandleMessage(const Message::MessageBody& body) {
  ChapterDataManager* chapter = InstanceDataManager::Instance().ChapterDataManager();
  switch (body.name) {
    case MessageName::ChapterLevelChange:
    case MessageName::ReShowLevel:
      Restart();
      break;
    case MessageName::CompleteThisLevel:
      if (chapter != nullptr) chapter->CompleteThisLevel();
      if (BattleHooks::Current().IsBossToastShown()) BattleHooks::Current().CloseBossToast();
      break;
    case MessageName::FailThisLevel:
      if (chapter != nullptr) chapter->FailThisLevel();
      break;
    case MessageName::EnemySplit:
    case MessageName::EnemyDoll:
    case MessageName::EnemySummon: {
      const std::string* list = body.Get<std::string>(0);
      const engine::Vec3* position = body.Get<engine::Vec3>(1);
      const int* pathIndex = body.Get<int>(2);
      if (list == nullptr || position == nullptr || pathIndex == nullptr) {
        Utils::Debugger::LogError("a skill message without its list, position and path index");
        break;
      }
      if (body.name == MessageName::EnemySummon) {
        // Only the summon waits; split and doll children are made while the message is being
        // handled.
        StartRoutine(SummonEnemy(*list, *position, *pathIndex));
      } else {
        AddEnemyFormSkill(*list, *position, *pathIndex, body.name == MessageName::EnemySplit);
      }
      break;
    }
    default:
      break;
  }
}

void EnemyCounter::ReadLevel() {
  // Cleared first because a missing manager or row leaves the previous level's copy in
  // chapterDataModel_; this flag tells whether that copy may be used.
  hasLevel_ = false;
  if (ChapterDataManager* chapter = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapter->ChapterDataModel()) {
      chapterDataModel_ = *row;
      hasLevel_ = true;
    }
  }
}

// Routines stop first, so a pending creation or summon cannot add enemies to the cleared field.
// Death routines are posted to the engine instead of this item, so the new generation is what
// keeps them from ending the new wave.
void EnemyCounter::Restart() {
  StopAllRoutines();
  DestroyChildren();
  NewWave();
  ReadLevel();
  StartRoutine(CheckToastView(hasLevel_ && chapterDataModel_.IsBoss));
  StartRoutine(CreateEnemy());
}

void EnemyCounter::DestroyChildren() {
  if (engine::GameObject* platform = _EnemyPlatForm.Get()) {
    for (engine::GameObject* child : std::vector<engine::GameObject*>(platform->Children())) {
      engine::Engine::Current().Destroy(child);
    }
  }
  PoolManager::Instance().Enemys().clear();
}

// --- making enemies ---------------------------------------------------------------------------

EnemyItem* EnemyCounter::MakeEnemy(int order, int index, const EnemyCreatModel& model,
                                   const engine::Vec3* startPosition, int pathIndex) {
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(PoolConst::ENEMY_ITEM, true);
  engine::GameObject* platform = _EnemyPlatForm.Get();
  if (!layout || platform == nullptr) {
    Utils::Debugger::LogError("no enemy layout or enemy platform: the enemy is not made");
    return nullptr;
  }
  engine::GameObject* object =
      engine::Layouts::Instantiate(*layout, platform, PoolConst::ENEMY_ITEM);
  if (object == nullptr) return nullptr;
  object->SetName(ToString(static_cast<EnemyOrder>(order)) + "/" + std::to_string(index + 1));
  EnemyItem* enemy = object->GetComponent<EnemyItem>();
  if (enemy == nullptr) {
    Utils::Debugger::LogError("the enemy layout has no EnemyItem");
    engine::Engine::Current().Destroy(object);
    return nullptr;
  }
  // Must precede InitData, which places the enemy from these two fields: a path index above 0
  // joins the track part-way, otherwise the enemy starts at the first point.
  if (startPosition != nullptr) {
    enemy->startPosition = *startPosition;
    enemy->posIndex = pathIndex;
  }
  enemy->InitData(order, model);
  // Listed before the message goes out, so a receiver that reads the live list finds the new enemy
  // in it.
  PoolManager::Instance().Enemys().push_back(object);
  Message::MessageManager::Instance().SendMessage(MessageName::CreateEnemy);
  return enemy;
}

engine::Routine EnemyCounter::CreateEnemy() {
  co_await engine::WaitSeconds(CREATE_DELAY);
  if (!hasLevel_) {
    Utils::Debugger::LogError("no level row for the wave");
    co_return;
  }
  SpawnWave(chapterDataModel_);
}

int EnemyCounter::SpawnWave(const ChapterDataModel& row) {
  const int generation = WaveGeneration();
  // The level this wave is played at, for those who judge its loss.
  if (ChapterDataManager* chapter = InstanceDataManager::Instance().ChapterDataManager()) {
    chapter->SetLevelInPlay(row.LevelId);
  }
  int made = 0;
  for (const auto& [order, list] : row.EnemysDic) {
    const std::vector<EnemyCreatModel> scheduled = TurretDataUtils::GetEnemyDataList(list);
    for (std::size_t i = 0; i < scheduled.size(); ++i) {
      // A null result is not counted, so a wave whose enemies all fail to be made is treated like
      // an empty list.
      if (MakeEnemy(static_cast<int>(order), static_cast<int>(i), scheduled[i], nullptr, 0)) {
        ++made;
      }
    }
  }
  if (made == 0) {
    // A wave that can never be fought ends at once instead of holding the level forever.
    Utils::Debugger::LogError("level " + std::to_string(row.LevelId) +
                              " has no enemy in its wave: it counts as won");
    StartRoutine(EmptyWaveWon(generation));
  }
  return made;
}

engine::Routine EnemyCounter::EmptyWaveWon(int generation) {
  // The win is claimed before the toast and the wait, so no other result for this generation can
  // slip in during the 0.3 s.
  if (!TryEndWave(generation)) co_return;
  BattleHooks::Current().ShowLevelResultToast(true);
  co_await engine::WaitSeconds(0.3f);
  Message::MessageManager::Instance().SendMessage(MessageName::CompleteThisLevel);
}

void EnemyCounter::AddEnemyFormSkill(std::string_view list, const engine::Vec3& position,
                                     int pathIndex, bool split) {
  const std::vector<EnemyCreatModel> scheduled = TurretDataUtils::GetEnemyDataList(list);
  for (std::size_t i = 0; i < scheduled.size(); ++i) {
    // Five doll or summon entries get orders 0, 1, 2, 0, 1; three split entries get 1, 2, 3.
    const int order = split ? static_cast<int>(i) + 1 : static_cast<int>(i % 3);
    MakeEnemy(order, static_cast<int>(i), scheduled[i], &position, pathIndex);
  }
}

// The list and position are taken by value because the routine resumes after the message that
// carried them has been handled.
engine::Routine EnemyCounter::SummonEnemy(std::string list, engine::Vec3 position, int pathIndex) {
  co_await engine::WaitSeconds(SUMMON_DELAY);
  AddEnemyFormSkill(list, position, pathIndex, false);
}

// Restart launches this alongside CreateEnemy, so the boss toast comes about 3 s in, roughly 2 s
// before the enemies appear.
engine::Routine EnemyCounter::CheckToastView(bool isBoss) {
  co_await engine::NextFrame();
  BattleHooks::Current().ShowLevelStartToast();
  if (!isBoss) co_return;
  co_await engine::WaitSeconds(BOSS_TOAST_DELAY);
  BattleHooks::Current().ShowBossToast(false);
}
