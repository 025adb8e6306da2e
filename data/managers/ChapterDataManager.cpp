/*
 * Moves the player through the levels of the loaded theme's chapter table and saves how far they
 * got. Two numbers carry the state: currentLevel_ is the level being played and maxLevel_ the
 * furthest one reached, and a lost boss leaves the first behind the second. A win leads to a boss
 * box or to GoToNextLevel, then to the chapter map or straight to CheckBuilder, CheckSpace and
 * UpdateNextLevelData, which announces the level. Windows open later, from routines posted to the
 * engine, so a saved mark tells which level was reached but not yet entered. Statistics per level
 * live in a list written lazily.
 */
#include "data/managers/ChapterDataManager.h"

#include <bit>
#include <cstdint>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/LocalDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/EventLogger.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEnMethodHelper.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/SmallUtils.h"

using Message::MessageManager;
using Message::MessageName;

namespace {

CommonDataHanadler& Saved() {
  return CommonDataHanadler::Instance();
}
GameStateManager& State() {
  return GameStateManager::Instance();
}

// Throws when there is no table manager, so callers use the reference unchecked. The constructor
// already needs it, so the table manager must exist before this object is made.
CSVModelManager& Tables() {
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) throw std::logic_error("ChapterDataManager: no table manager");
  return *tables;
}

void Send(MessageName name) {
  MessageManager::Instance().SendMessage(name);
}

}  // namespace

// =============================================================================================
// [SECTION] construction
// =============================================================================================

ChapterDataManager::ChapterDataManager() : self_(std::make_shared<ChapterDataManager*>(this)) {
  // Chapter id to its greatest number of battle positions; CurrentChapterMaxBattlePosNum answers 0
  // for a chapter not listed here.
  chapterMaxBattlePosNum_ = {{1, 9}, {2, 12}, {3, 11}, {4, 11}, {5, 11}, {6, 11}};
  // The order matters: the compensation rewrites the saved levels before InitData reads them, and
  // InitData loads the table in which the three later steps look up their rows.
  Init200BeforeUserData();
  InitData();
  InitLevelSaveModelList();
  Init300BeforeOldUserData();
  ResumeChapterEntry();
  // The level source may be asked after this manager is gone. It holds only a weak pointer, so it
  // then answers nullopt instead of reaching a destroyed object.
  std::weak_ptr<ChapterDataManager*> weak = self_;
  GameStateManager::SetCurrentLevelIdSource([weak]() -> std::optional<int> {
    auto self = weak.lock();
    if (!self) return std::nullopt;
    const ::ChapterDataModel* row = (*self)->ChapterDataModel();
    return row ? std::optional(row->LevelId) : std::nullopt;
  });
}

ChapterDataManager::~ChapterDataManager() {
  // The play time left to be written when the store saves reads this manager's records.
  LocalDataManager::WriteDataCommonLater(CommonDatakey::ChapterLevelSaveModelListStr);
}

void ChapterDataManager::Init200BeforeUserData() {
  if (!State().NeedCompensationOldUser()) return;
  const int level = Saved().CurrentChapterLevel();
  // Kept before the range check, so the former level is known even when no row translates it.
  State().CompensationBeforeLevel = level;
  auto rows = Tables().CompensationModelList();
  if (level < 1 || static_cast<std::size_t>(level) > rows->size()) {
    Utils::Debugger::LogError("Compensation has no row for former level " + std::to_string(level));
    return;
  }
  // Rows are found by position: former level 12 reads index 11, and its NowLevel becomes both the
  // current and the furthest level.
  const int nowLevel = (*rows)[static_cast<std::size_t>(level - 1)].NowLevel;
  Saved().SetCurrentChapterLevel(nowLevel);
  Saved().SetMaxChapterLevel(nowLevel);
}

void ChapterDataManager::InitData() {
  // A saved theme without a table would leave the game without its levels: clamped and saved.
  const int savedTheme = Saved().CurrentThemeId();
  const int theme = std::clamp(savedTheme, 1, CUR_MAX_THEME_ID);
  if (theme != savedTheme) {
    Utils::Debugger::LogError("Saved theme " + std::to_string(savedTheme) +
                              " has no chapter table; using " + std::to_string(theme));
    Saved().SetCurrentThemeId(theme);
  }
  LoadTheme(theme);
  maxLevel_ = Saved().MaxChapterLevel();
  currentLevel_ = Saved().CurrentChapterLevel();
  // The steps below take the first and last entries, which an empty table does not have, so
  // construction fails here.
  if (chapterConfigDic_->Empty()) {
    throw std::runtime_error("ChapterDataManager: the chapter table has no rows");
  }
  // Saved levels must lie in the loaded table with current <= max; a broken pair is clamped.
  const int first = chapterConfigDic_->EntryAt(0).first;
  const int last = chapterConfigDic_->EntryAt(chapterConfigDic_->Size() - 1).first;
  // Current is clamped against the already clamped max, which is what keeps current <= max. With
  // levels 1 to 50 in the table, a saved 60/55 becomes 50/50 and a saved 8/3 becomes 3/3.
  const int clampedMax = std::clamp(maxLevel_, first, last);
  const int clampedCurrent = std::clamp(currentLevel_, first, clampedMax);
  if (clampedMax != maxLevel_ || clampedCurrent != currentLevel_) {
    Utils::Debugger::LogError("Saved chapter levels " + std::to_string(currentLevel_) + "/" +
                              std::to_string(maxLevel_) + " lie outside the chapter table; using " +
                              std::to_string(clampedCurrent) + "/" + std::to_string(clampedMax));
    maxLevel_ = clampedMax;
    currentLevel_ = clampedCurrent;
    SaveChapterLevelData();
  }
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  // Battle positions follow the furthest level, not the one being played, so falling back from a
  // boss takes none away.
  currentBattlePosNum_ = maxRow ? maxRow->UnlockPedesNum : 0;
  Saved().SetCurAttackSpaceNum(currentBattlePosNum_);
  if (const ::ChapterDataModel* row = ChapterDataModel())
    Saved().SetCurrentChapterId(row->ChapterId);
}

// Raises the two saved turret levels to what the current level asks for, once per save from an
// install before 3.0.0; higher saved values stay. The flag is set before the row is looked up, so
// a level without a row is not tried again later.
void ChapterDataManager::Init300BeforeOldUserData() {
  if (VersionUtils::SpiltVersion(Saved().InstallVersion()) >= VersionUtils::SpiltVersion("3.0.0") ||
      Saved().Set300BeforeOldUserData()) {
    return;
  }
  Saved().SetSet300BeforeOldUserData(true);
  const ::ChapterDataModel* row = ChapterDataModel();
  if (row == nullptr) return;
  if (Saved().TurretNormalSpaceLevel() < row->NormalSpaceLevel) {
    Saved().SetTurretNormalSpaceLevel(row->NormalSpaceLevel);
  }
  if (Saved().TurretBuilderLevel() < row->TurretBuilderLevel) {
    Saved().SetTurretBuilderLevel(row->TurretBuilderLevel);
  }
}

void ChapterDataManager::ResumeChapterEntry() {
  const int pending = Saved().ChapterEntryPending();
  if (pending == 0) return;
  // The mark counts only while it names the current level; FailThisLevel, for one, can move the
  // level without clearing it.
  if (pending != currentLevel_ || Row(pending) == nullptr) {
    Saved().SetChapterEntryPending(0);  // the level was left since; nothing waits for it
    return;
  }
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) {
    Utils::Debugger::LogError("ChapterDataManager: no engine to resume the start of level " +
                              std::to_string(pending));
    // The mark stays set here, so the next start tries again.
    return;
  }
  // The last run stopped before the level was entered (the map or the builder notice was still
  // up): its builder and merge-space checks, coin reset and announcements run once the first
  // frame has built the field.
  std::weak_ptr<ChapterDataManager*> weak = self_;
  // The map is not shown again: the entry resumes at CheckBuilder, and the mark is cleared at the
  // end of that chain, in UpdateNextLevelData.
  engine->Post([weak] {
    if (auto self = weak.lock()) (*self)->CheckBuilder();
  });
}

void ChapterDataManager::LoadTheme(int themeId) {
  chapterConfigDic_ = Tables().ChapterConfigDic(themeId);
  // This map is derived from the loaded table, so it must be emptied whenever the table is
  // replaced; GetCurChaMaxLevel builds it again when asked.
  chapterMaxLevelDic_.clear();
}

// =============================================================================================
// [SECTION] the level flow
// =============================================================================================

void ChapterDataManager::CompleteThisLevel() {
  // Counted before any branch, while currentLevel_ is still the level that was won.
  TrackFinishLevel();
  const ::ChapterDataModel* row = ChapterDataModel();
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  // Three cases. At the furthest level a boss gives a box. Below it, with a boss waiting, the same
  // level is replayed: at 9/10 with 10 a boss, winning 9 shows 9 again until BossFight is called.
  // Any other win goes on to the next level.
  if (currentLevel_ == maxLevel_ && row != nullptr) {
    const auto& lastRow = chapterConfigDic_->EntryAt(chapterConfigDic_->Size() - 1);
    if (lastRow.first == currentLevel_ && row->ThemeId == CUR_MAX_THEME_ID) {
      // The last level of the last theme can be won repeatedly. The flag lets the first win
      // through to the tracking and the box; later wins only announce the level again.
      if (Saved().CompletedMaxLevel()) {
        Send(MessageName::ChapterLevelChange);
        return;
      }
      Saved().SetCompletedMaxLevel(true);
    }
    AppsFlyerLogger::TrackCompleteWave(currentLevel_);
    if (row->IsBoss) {
      // The level does not advance here: with a box it waits for the box to close, and without
      // reward text CheckBoxReward moves on itself.
      CheckBoxReward(currentLevel_);
      return;
    }
  } else if (currentLevel_ < maxLevel_ && maxRow != nullptr && maxRow->IsBoss) {
    if (ChapterLevelSaveModel* record = RecordOf(currentLevel_)) record->CompleteUseTime = 0.0;
    Send(MessageName::ReShowLevel);
    return;
  }
  GoToNextLevel();
}

// Steps the player back without touching maxLevel_. Losing boss 10 at 10/10 gives 9/10. Otherwise
// the level drops by one, but not onto a boss: losing 11 right after boss 10 replays 11.
void ChapterDataManager::FailThisLevel() {
  // Must run before currentLevel_ moves, so that the failure is counted on the level that was
  // lost.
  TrackFailLevel();
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  if (maxRow != nullptr && maxRow->IsBoss) {
    // The boss waits for the boss-fight button; the level before it is played meanwhile.
    if (Row(maxLevel_ - 1) != nullptr) currentLevel_ = maxLevel_ - 1;
  } else if (currentLevel_ > 1) {
    // A level before that the table lacks is the start of the theme: the level is replayed.
    const ::ChapterDataModel* before = Row(currentLevel_ - 1);
    if (before != nullptr && !before->IsBoss) --currentLevel_;
  }
  Saved().SetCurrentChapterLevel(currentLevel_);
  Send(MessageName::ChapterLevelChange);
}

void ChapterDataManager::GoToNextLevel() {
  const ::ChapterDataModel* row = ChapterDataModel();
  const bool hasNext = chapterConfigDic_->Contains(currentLevel_ + 1);
  if (!hasNext && (row == nullptr || row->ThemeId >= CUR_MAX_THEME_ID)) {
    // The last level of the last theme: it is played again.
    SaveChapterLevelData();
    Send(MessageName::ChapterLevelChange);
    return;
  }
  // The next theme's table is read before anything changes, so a broken table changes nothing.
  std::shared_ptr<const ::ChapterConfigDic> nextTheme;
  const int nextThemeId = Saved().CurrentThemeId() + 1;
  if (!hasNext) nextTheme = Tables().ChapterConfigDic(nextThemeId);

  ++currentLevel_;
  // Start events go out only for a level reached for the first time: a win at 7/8 gives 8/8 and no
  // event, a win at 8/8 gives 9/9 and the events.
  const bool newMax = currentLevel_ > maxLevel_;
  if (newMax) maxLevel_ = currentLevel_;

  if (hasNext) {
    SaveChapterLevelData();
    if (newMax) {
      EventLogger::StartLevel(currentLevel_);
      EventLogger::LogEvent(EventNameConst::wave_level, "action", std::to_string(maxLevel_));
    }
    const ::ChapterDataModel* before = Row(currentLevel_ - 1);
    // A higher chapter id than the level before means a new chapter, and the map comes before the
    // entry checks. The new level's row cannot be null here, because hasNext tested for that very
    // number.
    if (before != nullptr && before->ChapterId < ChapterDataModel()->ChapterId) {
      QueueShowMapView();
    } else {
      CheckBuilder();
    }
    return;
  }
  Saved().SetCurrentThemeId(nextThemeId);
  chapterConfigDic_ = std::move(nextTheme);
  chapterMaxLevelDic_.clear();
  // Level numbers run on across themes: if one table ends at 60, the next should hold 61. A gap is
  // logged only, and Row then answers null for the level.
  if (!chapterConfigDic_->Contains(currentLevel_)) {
    Utils::Debugger::LogError("ChapterInfo" + std::to_string(nextThemeId) +
                              " does not continue at level " + std::to_string(currentLevel_));
  }
  SaveChapterLevelData();
  if (newMax) {
    EventLogger::StartLevel(currentLevel_);
    EventLogger::LogEvent(EventNameConst::wave_level, "action", std::to_string(maxLevel_));
  }
  QueueShowMapView();
  // Comes after the new table and the new maxLevel_ are in place: the list grows only when it is
  // shorter than maxLevel_, and it takes the missing levels from the loaded table.
  InitLevelSaveModelList();
}

// First link of the entry chain. While the builder notice is up the chain stands still: the space
// check, the coin reset and the level announcement have not happened yet.
void ChapterDataManager::CheckBuilder() {
  const ::ChapterDataModel* row = ChapterDataModel();
  if (row != nullptr && Saved().TurretBuilderLevel() < row->TurretBuilderLevel) {
    // Entered only when the notice closes; a stop before that resumes it at the next start.
    Saved().SetChapterEntryPending(currentLevel_);
    ChapterWindows::Current().ShowBuilderLevelUp(row->TurretBuilderLevel);
    return;
  }
  CheckSpace();
}

void ChapterDataManager::CheckSpace() {
  const ::ChapterDataModel* row = ChapterDataModel();
  // Without a card manager the space level stays as it was, but the chain still goes on, so the
  // level is entered and announced.
  if (row != nullptr && Saved().TurretNormalSpaceLevel() < row->NormalSpaceLevel) {
    if (TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager()) {
      cards->SetSpaceCardLevel(row->NormalSpaceLevel);
    } else {
      Utils::Debugger::LogError("ChapterDataManager.CheckSpace: no card manager");
    }
  }
  UpdateNextLevelData();
}

void ChapterDataManager::UpdateNextLevelData() {
  Send(MessageName::ChapterLevelChange);
  UpdateBattlePosNum();
  const ::ChapterDataModel* row = ChapterDataModel();
  const ::ChapterDataModel* before = Row(currentLevel_ - 1);
  // Decides whether the coins are reset. Going from a level of chapter 1 to one of chapter 2 is a
  // change; two levels of chapter 2 are not. A missing row on either side counts as a change,
  // which covers level 1, with nothing before it.
  const bool sameChapter =
      before != nullptr && row != nullptr && before->ChapterId >= row->ChapterId;
  if (!sameChapter) {
    if (CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager()) {
      coins->ResetUserCoins();
    }
    Send(MessageName::ChapterChange);
  }
  // Cleared last, so that a stop during the steps above is still resumed at the next start.
  if (Saved().ChapterEntryPending() != 0) Saved().SetChapterEntryPending(0);
}

void ChapterDataManager::UpdateBattlePosNum() {
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  // Compared with the number announced last, so repeated level entries send the message only when
  // the count really changes.
  if (maxRow == nullptr || currentBattlePosNum_ == maxRow->UnlockPedesNum) return;
  currentBattlePosNum_ = maxRow->UnlockPedesNum;
  Saved().SetCurAttackSpaceNum(currentBattlePosNum_);
  Send(MessageName::BattleTurretSpaceLevelUp);
}

void ChapterDataManager::BossFight() {
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  // Acts only in the state a lost boss leaves behind, with a boss at maxLevel_ and the current
  // level below it. It goes straight to UpdateNextLevelData, without the builder and space checks.
  if (currentLevel_ >= maxLevel_ || maxRow == nullptr || !maxRow->IsBoss) return;
  currentLevel_ = maxLevel_;
  Saved().SetCurrentChapterLevel(currentLevel_);
  UpdateNextLevelData();
}

void ChapterDataManager::JumpLevel(int level) {
  // Find the table that holds the level before anything changes.
  int themeId = 0;
  std::shared_ptr<const ::ChapterConfigDic> table;
  // themeId stays 0 when the loaded table already holds the level, and the steps below read 0 as
  // "same theme". Otherwise the themes are searched from 1 up and the first that holds the level
  // is taken.
  if (chapterConfigDic_->Contains(level)) {
    table = chapterConfigDic_;
  } else {
    for (int theme = 1; theme <= CUR_MAX_THEME_ID && !table; ++theme) {
      auto candidate = Tables().ChapterConfigDic(theme);
      if (candidate->Contains(level)) {
        table = candidate;
        themeId = theme;
      }
    }
    if (!table) {
      throw std::invalid_argument("ChapterDataManager.JumpLevel: level " + std::to_string(level) +
                                  " is in no chapter table");
    }
  }
  const ::ChapterDataModel* oldRow = Row(currentLevel_);
  const bool hadChapter = oldRow != nullptr;
  // Copied as a number because oldRow points into the loaded table, which may be released once
  // chapterConfigDic_ is replaced.
  const int oldChapter = hadChapter ? oldRow->ChapterId : 0;
  // Both numbers are set, so a jump backwards lowers the furthest level too. A pending entry
  // belonged to the level being left and is dropped.
  currentLevel_ = maxLevel_ = level;
  if (Saved().ChapterEntryPending() != 0) Saved().SetChapterEntryPending(0);
  if (themeId != 0) {
    Saved().SetCurrentThemeId(themeId);
    chapterConfigDic_ = table;
    chapterMaxLevelDic_.clear();
    InitLevelSaveModelList();
  }
  SaveChapterLevelData();
  Send(MessageName::ChapterLevelChange);
  UpdateBattlePosNum();
  const ::ChapterDataModel* row = ChapterDataModel();
  // A change of theme always resets the coins, as does a jump to a later chapter; from chapter 3
  // to chapter 2 of one theme they stay. The row is not null, since the table was chosen for
  // holding this level.
  const bool sameChapter = themeId == 0 && hadChapter && oldChapter >= row->ChapterId;
  if (!sameChapter) {
    if (CoinsDataManager* coins = InstanceDataManager::Instance().CoinsDataManager()) {
      coins->ResetUserCoins();
    }
    Send(MessageName::ChapterChange);
  }
  Send(MessageName::ReShowLevel);
}

void ChapterDataManager::SaveChapterLevelData() const {
  Saved().SetCurrentChapterLevel(currentLevel_);
  Saved().SetMaxChapterLevel(maxLevel_);
}

// =============================================================================================
// [SECTION] boxes and the map
// =============================================================================================

void ChapterDataManager::CheckBoxReward(int level) {
  const ::ChapterDataModel* row = Row(level);
  if (row == nullptr || row->RewardId.empty()) {
    // A box without rewards could never advance the level when closed: move on instead.
    Utils::Debugger::LogError("Boss level " + std::to_string(level) +
                              " has no reward text; no box, next level");
    GoToNextLevel();
    return;
  }
  QeEnMethodHelper::Instance().QeMethod = QeMethod::wave_up;
  EventLogger::LogEvent(EventNameConst::open_box, "action", "wave_up");
  State().CurOpeningBoxId = 3;
  // The box is journaled with the win now, not when it opens: a stop in the delay before it
  // opens would otherwise lose the win.
  PassBox box{.rewardStr = row->RewardId,
              .passLevel = true,
              .level = level,
              .openingBoxId = 3,
              .drawn = nullptr};
  // Has to come before the box is moved into the queue, so that the box shown later is the one
  // already drawn.
  ChapterWindows::Current().DrawPassBox(box);
  QueueShowOpenBoxView(std::move(box), BOSS_BOX_DELAY, false);
}

void ChapterDataManager::GetMapBoxReward(int curChapterId) {
  if (std::optional<PassBox> box = MapBox(curChapterId)) ShowMapBox(std::move(*box));
}

// A row's box is given on reaching the chapter after it: the row with ChapterId 2 serves chapter
// 3. A chapter that no row precedes has no box.
std::optional<PassBox> ChapterDataManager::MapBox(int curChapterId) {
  auto rows = Tables().MapBoxRewardInfoList();
  auto found = std::find_if(rows->begin(), rows->end(), [curChapterId](const MapBoxModel& row) {
    return row.ChapterId + 1 == curChapterId;
  });
  if (found == rows->end()) return std::nullopt;
  return PassBox{.rewardStr = found->RewardStr, .openingBoxId = 4, .drawn = nullptr};
}

void ChapterDataManager::ShowMapBox(PassBox box) {
  QeEnMethodHelper::Instance().QeMethod = QeMethod::stage_up;
  State().CurOpeningBoxId = 4;
  // No fixed delay: with isMap set, the routine waits for the map's own animation instead.
  QueueShowOpenBoxView(std::move(box), 0.0f, true);
}

void ChapterDataManager::QueueShowOpenBoxView(PassBox box, float time, bool isMap) {
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) {
    Utils::Debugger::LogError("ChapterDataManager: no engine to show the box " + box.rewardStr);
    return;
  }
  // The routine starts from the engine's queue, not inside the caller. It takes the box by value,
  // so its copy lives in the coroutine through the waits, after this closure is gone.
  engine->Post([box = std::move(box), time, isMap] {
    engine::Engine::Current().StartRoutine(ShowOpenBoxView(box, time, isMap));
  });
}

void ChapterDataManager::QueueShowMapView() {
  // The new level is entered when the map closes; a stop before that resumes it at the next start.
  Saved().SetChapterEntryPending(currentLevel_);
  engine::Engine* engine = engine::Engine::CurrentOrNull();
  if (engine == nullptr) {
    Utils::Debugger::LogError("ChapterDataManager: no engine to show the chapter map");
    return;
  }
  // The new chapter's box is drawn and journaled with the chapter's change: a stop before the
  // map shows it would otherwise lose it.
  std::optional<PassBox> box;
  if (const ::ChapterDataModel* row = ChapterDataModel()) box = MapBox(row->ChapterId);
  if (box) ChapterWindows::Current().DrawPassBox(*box);
  std::weak_ptr<ChapterDataManager*> weak = self_;
  engine->Post([weak, box = std::move(box)] {
    engine::Engine::Current().StartRoutine(ShowMapView(weak, box));
  });
}

// Uses no member of the manager, so a box still waiting is shown even if the manager is destroyed
// meanwhile.
engine::Routine ChapterDataManager::ShowOpenBoxView(PassBox box, float time, bool isMap) {
  co_await engine::WaitSeconds(time);
  if (isMap) {
    // The map box waits for the map's box animation; should the map close first, the box shows
    // then, so a chapter's box is never lost.
    co_await engine::WaitWhile([] {
      return !GameStateManager::Instance().IsShowMapBox &&
             GameStateManager::Instance().AutoShowMapView;
    });
  }
  EventLogger::LogEvent(EventNameConst::open_box, "action", "wave_up");
  ChapterWindows::Current().ShowOpenBox(box);
  // Put back for the next map box, whose wait would otherwise end at once.
  GameStateManager::Instance().IsShowMapBox = false;
}

engine::Routine ChapterDataManager::ShowMapView(std::weak_ptr<ChapterDataManager*> self,
                                                std::optional<PassBox> box) {
  co_await engine::WaitSeconds(MAP_DELAY);
  co_await engine::WaitWhile([] { return ChapterWindows::Current().IsPopUpWaiting(); });
  // Taken only after both waits, because the manager may be destroyed during them. The row is read
  // afterwards too, so the map opens on the level that is current by then.
  auto alive = self.lock();
  if (!alive) co_return;
  ChapterDataManager& manager = **alive;
  const ::ChapterDataModel* row = manager.ChapterDataModel();
  if (row == nullptr) co_return;
  const int chapterId = row->ChapterId;
  Saved().SetCurrentChapterId(chapterId);
  // Must be true before the box routine starts waiting: that wait ends as soon as this flag is
  // false, and the box would open without the map's animation.
  GameStateManager::Instance().AutoShowMapView = true;
  ChapterWindows::Current().ShowMap();
  // The box drawn at the chapter change is shown as it is; with none drawn, the chapter's box is
  // looked up again.
  if (box && box->drawn) {
    manager.ShowMapBox(std::move(*box));
  } else {
    manager.GetMapBoxReward(chapterId);
  }
}

// =============================================================================================
// [SECTION] answers
// =============================================================================================

const ::ChapterDataModel* ChapterDataManager::Row(int level) const {
  // Null when the loaded theme lacks the level. The pointer leads into the table, so do not keep
  // it across a change of chapterConfigDic_.
  return chapterConfigDic_->Find(level);
}

const ::ChapterDataModel* ChapterDataManager::ChapterDataModel() const {
  return Row(currentLevel_);
}

const ::ChapterDataModel* ChapterDataManager::LastChapterDataModel() const {
  // Level 1 has no level before it. The answer is also null when the level before lies only in the
  // previous theme's table.
  if (currentLevel_ - 1 <= 0) return nullptr;
  return Row(currentLevel_ - 1);
}

// True in exactly the state in which BossFight acts.
bool ChapterDataManager::ToShowBossFlight() const {
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  return maxRow != nullptr && maxRow->IsBoss && currentLevel_ < maxLevel_;
}

const std::vector<int>& ChapterDataManager::BossLevelList() {
  if (!bossLevelListBuilt_) {
    for (const auto& [level, row] : *chapterConfigDic_) {
      if (row.IsBoss) bossLevelList_.push_back(level);
    }
    bossLevelListBuilt_ = true;
  }
  return bossLevelList_;
}

// One pass over the table keeps the greatest LevelId of each chapter: levels 1 to 10 in chapter 1
// and 11 to 25 in chapter 2 give 10 and 25. Without a row for the current level, the level itself
// is the answer.
int ChapterDataManager::GetCurChaMaxLevel() {
  const ::ChapterDataModel* row = ChapterDataModel();
  if (row == nullptr) return currentLevel_;
  if (chapterMaxLevelDic_.empty() || !chapterMaxLevelDic_.contains(row->ChapterId)) {
    chapterMaxLevelDic_.clear();
    for (const auto& [level, entry] : *chapterConfigDic_) {
      auto [it, added] = chapterMaxLevelDic_.try_emplace(entry.ChapterId, entry.LevelId);
      if (!added && it->second < entry.LevelId) it->second = entry.LevelId;
    }
  }
  // Cannot throw: the current row comes from the table just walked, so its chapter has an entry.
  return chapterMaxLevelDic_.at(row->ChapterId);
}

int ChapterDataManager::GetCurChaMiniLevel() {
  GetCurChaMaxLevel();  // builds the map when it lacks the current chapter
  const ::ChapterDataModel* row = ChapterDataModel();
  if (row != nullptr) {
    // A chapter starts one past the end of the chapter before it: if chapter 1 ends at 10, chapter
    // 2 starts at 11. The theme's first chapter has none before it in the map and takes the
    // table's first entry.
    auto before = chapterMaxLevelDic_.find(row->ChapterId - 1);
    if (before != chapterMaxLevelDic_.end()) return before->second + 1;
  }
  return chapterConfigDic_->EntryAt(0).second.LevelId;
}

int ChapterDataManager::CurrentBattlePosNum() const {
  // Read from the table because currentBattlePosNum_ lags between a rise of maxLevel_ and
  // UpdateBattlePosNum; the field serves only when the row is missing.
  const ::ChapterDataModel* maxRow = Row(maxLevel_);
  return maxRow ? maxRow->UnlockPedesNum : currentBattlePosNum_;
}

int ChapterDataManager::CurrentChapterMaxBattlePosNum() const {
  const ::ChapterDataModel* row = ChapterDataModel();
  if (row == nullptr) return 0;
  auto found = chapterMaxBattlePosNum_.find(row->ChapterId);
  return found == chapterMaxBattlePosNum_.end() ? 0 : found->second;
}

// =============================================================================================
// [SECTION] statistics
// =============================================================================================

void ChapterDataManager::InitLevelSaveModelList() {
  // The saved list is read once; later calls (a new theme) grow the list held in memory.
  if (levelSaveModelList_.empty()) {
    const std::string text = Saved().ChapterLevelSaveModelListStr();
    if (!text.empty()) {
      if (ParseLevelSaveModelList(text)) {
        // A list with at least maxLevel_ records is taken as complete: 60 records are enough at
        // level 60, but at 61 the loaded table's missing levels are added.
        if (levelSaveModelList_.size() >= static_cast<std::size_t>(maxLevel_)) return;
      } else {
        Utils::Debugger::LogError(
            "Saved ChapterLevelSaveModelListStr is not a valid list; rebuilt");
        // Parsing appends as it reads, so a bad entry midway leaves the earlier ones behind; they
        // are dropped before the rebuild.
        levelSaveModelList_.clear();
      }
    }
  } else if (levelSaveModelList_.size() >= static_cast<std::size_t>(maxLevel_)) {
    return;
  }
  AppendLackingRecords();
  SaveLevelModelList();
}

bool ChapterDataManager::ParseLevelSaveModelList(const std::string& text) {
  auto json = engine::ParseJson(text, 16u << 20);
  if (!json || !json->is_array()) return false;
  for (const auto& entry : *json) {
    if (!entry.is_object()) return false;
    // Types are tested before get, which throws on a value of the wrong kind. One bad entry
    // refuses the whole list.
    for (const char* name : {"Level", "CompleteTimes", "FailTimes"}) {
      if (!entry.contains(name) || !entry[name].is_number_integer()) return false;
    }
    if (!entry.contains("CompleteUseTime") || !entry["CompleteUseTime"].is_number()) return false;
    levelSaveModelList_.push_back({entry["Level"].get<int>(), entry["CompleteTimes"].get<int>(),
                                   entry["CompleteUseTime"].get<double>(),
                                   entry["FailTimes"].get<int>()});
  }
  return true;
}

// Adds an empty record for each level of the loaded table that has none. They go to the end in
// table order, which keeps level n at position n - 1 as themes follow one another.
void ChapterDataManager::AppendLackingRecords() {
  std::vector<int> present;
  present.reserve(levelSaveModelList_.size());
  for (const auto& record : levelSaveModelList_) present.push_back(record.Level);
  std::sort(present.begin(), present.end());
  for (const auto& [level, row] : *chapterConfigDic_) {
    if (!std::binary_search(present.begin(), present.end(), level)) {
      levelSaveModelList_.push_back({level, 0, 0.0, 0});
    }
  }
}

// The stored function reads the list when it is called, so changes made until then are included.
// It captures this unguarded, which is why the destructor has the text written while the records
// still exist.
void ChapterDataManager::SaveLevelModelList() const {
  // Made and enciphered when the store saves or reads it, as the play time is: the whole list is
  // written when a theme adds its levels, in a frame with enough to do already.
  Saved().SaveLater(CommonDatakey::ChapterLevelSaveModelListStr,
                    [this] { return LevelModelListText(); });
}

std::string ChapterDataManager::LevelModelListText() const {
  // The text of the JSON array of the records, each as the compact dump of its object.
  auto same = [](const ChapterLevelSaveModel& a, const ChapterLevelSaveModel& b) {
    // The time is compared by its bits: 0.0 and -0.0 are equal to == but print differently, and a
    // NaN would never equal itself.
    return a.Level == b.Level && a.CompleteTimes == b.CompleteTimes &&
           std::bit_cast<std::uint64_t>(a.CompleteUseTime) ==
               std::bit_cast<std::uint64_t>(b.CompleteUseTime) &&
           a.FailTimes == b.FailTimes;
  };
  // Cached text by position. A tick of play time changes only the records from the current to the
  // furthest level, so only those are dumped again; rows added by the resize have empty text and
  // are built below.
  savedRows_.resize(levelSaveModelList_.size());
  std::string text = "[";
  for (std::size_t i = 0; i < levelSaveModelList_.size(); ++i) {
    const ChapterLevelSaveModel& record = levelSaveModelList_[i];
    SavedRow& row = savedRows_[i];
    if (row.text.empty() || !same(row.record, record)) {
      row.record = record;
      // ordered_json keeps the keys in the order written here, where the plain json type would
      // sort them by name.
      row.text = nlohmann::ordered_json{{"Level", record.Level},
                                        {"CompleteTimes", record.CompleteTimes},
                                        {"CompleteUseTime", record.CompleteUseTime},
                                        {"FailTimes", record.FailTimes}}
                     .dump();
    }
    if (i > 0) text += ',';
    text += row.text;
  }
  text += ']';
  return text;
}

// The pointer leads into levelSaveModelList_ and is lost when records are added, so use it at
// once.
ChapterLevelSaveModel* ChapterDataManager::RecordOf(int level) {
  // The record of level n sits at position n - 1; a list saved by older tables is searched.
  const std::size_t position = static_cast<std::size_t>(level - 1);
  // Level 0 would wrap the position to a huge number, hence the first test. Level 5 looks at index
  // 4 and trusts it only if the record there says 5.
  if (level >= 1 && position < levelSaveModelList_.size() &&
      levelSaveModelList_[position].Level == level) {
    return &levelSaveModelList_[position];
  }
  for (auto& record : levelSaveModelList_) {
    if (record.Level == level) return &record;
  }
  return nullptr;
}

void ChapterDataManager::UpdataLevelUseTime(float interval) {
  bool changed = false;
  // Time counts for each level from the current to the furthest: at 9/10, time spent replaying
  // level 9 also adds to the boss level 10.
  for (int level = currentLevel_; level <= maxLevel_; ++level) {
    if (ChapterLevelSaveModel* record = RecordOf(level)) {
      const double before = record->CompleteUseTime;
      record->CompleteUseTime += static_cast<double>(interval);
      // An interval of 0, or one too small to alter the sum, schedules no save.
      changed = changed || record->CompleteUseTime != before;
    }
  }
  // The count moves every second and is read back only at the next start: the list is made
  // once the store saves (or reads it), not on every count.
  if (changed) {
    Saved().SaveLater(CommonDatakey::ChapterLevelSaveModelListStr,
                      [this] { return LevelModelListText(); });
  }
}

void ChapterDataManager::TrackFinishLevel() {
  ChapterLevelSaveModel* record = RecordOf(currentLevel_);
  if (record == nullptr) {
    Utils::Debugger::LogError("No statistics record for level " + std::to_string(currentLevel_));
    return;
  }
  ++record->CompleteTimes;
  // The count already includes this win, so the first one sends 1. The cast drops the fraction:
  // 75.9 is sent as 75.
  QeBehaviorEventTracker::TrackWave(QeEventName::wave_up, record->CompleteTimes,
                                    static_cast<int>(record->CompleteUseTime));
  SaveLevelModelList();
}

void ChapterDataManager::TrackFailLevel() {
  ChapterLevelSaveModel* record = RecordOf(currentLevel_);
  if (record == nullptr) {
    Utils::Debugger::LogError("No statistics record for level " + std::to_string(currentLevel_));
    return;
  }
  ++record->FailTimes;
  if (currentLevel_ > 1) {
    // The level before, to which a failure usually leads back, starts its time anew. The lost
    // level keeps its own, so a later win reports the time of the earlier tries as well.
    if (ChapterLevelSaveModel* before = RecordOf(currentLevel_ - 1)) before->CompleteUseTime = 0.0;
  }
  QeBehaviorEventTracker::TrackWave(QeEventName::wave_fail, record->FailTimes, 0);
  SaveLevelModelList();
}
