#pragma once
// data/managers/ChapterDataManager.h — the player's place in the level sequence.
//
// Owns the level being played, the highest level reached and the chapter table of the current
// theme; decides what follows a won or lost level, saves it and then announces it
// (ChapterLevelChange, BattleTurretSpaceLevelUp, ChapterChange, ReShowLevel). On the way it
// opens the box of a won boss level and the chapter map with the box of a finished chapter
// (timed routines on the engine's work queue, windows through ChapterWindows), raises the
// merge-space level and asks for the builder level a level needs, resets the coins at a new
// chapter, and keeps the per-level statistics (wins, losses, play time). A level whose entry
// waits for a window (the map, the builder notice) is marked in the saved data until it is
// entered, so that a stop in between finishes the entry at the next start.
// Level ids run on from one theme table to the next; a row the loaded table lacks is a theme
// boundary, never a crash. Saved levels outside the loaded table are logged and clamped into it.
// One per data container; it reaches the coin, table and card managers through
// InstanceDataManager. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/managers/ChapterWindows.h"
#include "data/tables/ChapterTableReaders.h"
#include "engine/routine.h"

struct ChapterLevelSaveModel {
  int Level = 0;
  int CompleteTimes = 0;
  double CompleteUseTime = 0.0;
  int FailTimes = 0;
};

class ChapterDataManager {
 public:
  static constexpr int CUR_MAX_THEME_ID = 2;
  static constexpr float BOSS_BOX_DELAY = 3.1f;
  static constexpr float MAP_DELAY = 0.1f;

  ChapterDataManager();
  ~ChapterDataManager();
  ChapterDataManager(const ChapterDataManager&) = delete;
  ChapterDataManager& operator=(const ChapterDataManager&) = delete;

  // --- the level flow ----------------------------------------------------------------------
  void CompleteThisLevel();
  void FailThisLevel();
  void GoToNextLevel();
  // Builder requirement of the current level (a window when it is higher), then CheckSpace.
  void CheckBuilder();
  // Merge-space requirement of the current level, then UpdateNextLevelData.
  void CheckSpace();
  void BossFight();
  // Debug jump; a level that no theme table holds raises std::invalid_argument, nothing changed.
  void JumpLevel(int level);

  // --- boxes and the map -------------------------------------------------------------------
  void CheckBoxReward(int level);
  void GetMapBoxReward(int curChapterId);

  // --- answers -----------------------------------------------------------------------------
  // The row of the current level; nullptr when the loaded table lacks it. Row pointers are for
  // use within the current call (a theme change replaces the table).
  const ::ChapterDataModel* ChapterDataModel() const;
  // The row of the level before; nullptr at level 1 and at a theme boundary.
  const ::ChapterDataModel* LastChapterDataModel() const;
  // Shared: a table handed out stays valid after a theme change replaces it here.
  std::shared_ptr<const ::ChapterConfigDic> ChapterConfigDic() const { return chapterConfigDic_; }
  int CurrentLevel() const { return currentLevel_; }
  // The level whose wave the battle field plays: set by the spawner when it makes the wave, 0
  // before the first. Unlike CurrentLevel it stays put while a loss is handed round, so every
  // listener of that loss sees the level that was lost, in whatever order they run.
  int LevelInPlay() const { return levelInPlay_; }
  void SetLevelInPlay(int level) { levelInPlay_ = level; }
  int MaxChapterLevel() const { return maxLevel_; }
  bool ToShowBossFlight() const;
  const std::vector<int>& BossLevelList();
  int GetCurChaMaxLevel();
  int GetCurChaMiniLevel();
  int CurrentBattlePosNum() const;
  // 0 for a chapter without a laid-out count.
  int CurrentChapterMaxBattlePosNum() const;

  // --- statistics --------------------------------------------------------------------------
  void InitLevelSaveModelList();
  void SaveLevelModelList() const;
  std::string LevelModelListText() const;
  void UpdataLevelUseTime(float interval);
  void TrackFinishLevel();
  void TrackFailLevel();
  const std::vector<ChapterLevelSaveModel>& LevelSaveModelList() const {
    return levelSaveModelList_;
  }

 private:
  void Init200BeforeUserData();
  void InitData();
  void Init300BeforeOldUserData();
  // Runs the entry of the current level again when the last run stopped before it finished.
  void ResumeChapterEntry();
  void UpdateNextLevelData();
  // Takes UnlockPedesNum of the highest level's row; saves and announces a change.
  void UpdateBattlePosNum();
  void SaveChapterLevelData() const;
  void LoadTheme(int themeId);
  const ::ChapterDataModel* Row(int level) const;
  ChapterLevelSaveModel* RecordOf(int level);
  bool ParseLevelSaveModelList(const std::string& text);
  void AppendLackingRecords();
  void QueueShowMapView();
  void QueueShowOpenBoxView(PassBox box, float time, bool isMap);

  static engine::Routine ShowOpenBoxView(PassBox box, float time, bool isMap);
  // The map box of the chapter before `curChapterId`, when the table has one.
  static std::optional<PassBox> MapBox(int curChapterId);
  void ShowMapBox(PassBox box);
  // `box`: the chapter's box, drawn when the chapter changed.
  static engine::Routine ShowMapView(std::weak_ptr<ChapterDataManager*> self,
                                     std::optional<PassBox> box);

  std::shared_ptr<const ::ChapterConfigDic> chapterConfigDic_;
  int currentLevel_ = 1;
  int maxLevel_ = 1;
  int levelInPlay_ = 0;
  int currentBattlePosNum_ = 0;
  std::map<int, int> chapterMaxLevelDic_;
  std::vector<int> bossLevelList_;
  bool bossLevelListBuilt_ = false;
  std::map<int, int> chapterMaxBattlePosNum_;
  std::vector<ChapterLevelSaveModel> levelSaveModelList_;
  // The saved text of each record and the record it was made from: a save writes out again only
  // the records that changed since.
  struct SavedRow {
    ChapterLevelSaveModel record;
    std::string text;
  };
  mutable std::vector<SavedRow> savedRows_;
  // Routines and the run state's level source hold this weakly: they stop once it is gone.
  std::shared_ptr<ChapterDataManager*> self_;
};
