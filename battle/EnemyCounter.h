#pragma once
// battle/EnemyCounter.h — the wave spawner of the battle field.
//
// Made with the "MonsterContent" layout by the battle screen (one per chapter): builds the
// chapter's three tracks under `_TrackPlatForm` when made, creates the current level's whole wave
// under `_EnemyPlatForm` 5 s after the level starts, adds the children of split, doll and summon
// skills, passes a completed or failed level to the chapter manager and starts over when the
// chapter manager changes or replays the level.
// One wave ends in exactly one result: each wave has a generation number, and the first win or
// loss claimed for the current generation (TryEndWave) is the only one reported; a restart starts
// a new generation, so deaths and arrivals left over from an earlier wave report nothing. A wave
// that yields no enemy (an empty or malformed list) is logged and won at once.
// Not here: what enemies do (EnemyItem), the decision what follows a level (ChapterDataManager).

#include <string>
#include <string_view>
#include <vector>

#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "shell/ItemBase.h"

class EnemyItem;
struct EnemyCreatModel;

class EnemyCounter : public ItemBase {
 public:
  static constexpr float CREATE_DELAY = 5.0f;
  static constexpr float SUMMON_DELAY = 0.5f;
  static constexpr float BOSS_TOAST_DELAY = 3.0f;

  engine::Handle<engine::GameObject> _TrackPlatForm;
  engine::Handle<engine::GameObject> _EnemyPlatForm;

  // --- the one result of a wave ---
  static int WaveGeneration();
  // True exactly once per generation, for the current one only.
  static bool TryEndWave(int generation);
  static bool IsWaveEnded(int generation);

  // Adds children of a skill at once (split: track i+1; doll and summon: track i mod 3).
  void AddEnemyFormSkill(std::string_view list, const engine::Vec3& position, int pathIndex,
                         bool split);
  // The "EnemyItem" layout copied under `_EnemyPlatForm`, initialised and listed.
  EnemyItem* MakeEnemy(int order, int index, const EnemyCreatModel& model,
                       const engine::Vec3* startPosition, int pathIndex);
  // Makes the whole wave of a level row track by track; a wave that yields no enemy is logged
  // and won. Returns the enemies made.
  int SpawnWave(const ChapterDataModel& row);
  void Restart();
  // Destroys every enemy and clears the live list.
  void DestroyChildren();

  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 protected:
  void OnItemAwake() override;
  void OnItemStart() override;

 private:
  engine::Routine CreateEnemy();
  engine::Routine SummonEnemy(std::string list, engine::Vec3 position, int pathIndex);
  engine::Routine CheckToastView(bool isBoss);
  engine::Routine EmptyWaveWon(int generation);
  void ReadLevel();
  static void NewWave();

  ChapterDataModel chapterDataModel_;
  bool hasLevel_ = false;
};
