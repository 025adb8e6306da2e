/*
 * Keeps the run's pause count, the saved queue of tower presents and the level gates. Pause
 * changes go through a counter and end in a message that carries no state, so the flag is set
 * before it is sent. Each edit of the present queue rewrites the whole list as JSON text, and
 * loading replaces the queue without saving it back. The gates read the level from a source
 * installed from outside, or from saved progress.
 */
#include "data/managers/GameStateManager.h"

#include <utility>

#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "engine/json.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/SmallUtils.h"

namespace {

// Built on first use, so a source can be installed even while other static objects are still being
// initialised.
std::function<std::optional<int>()>& LevelIdSource() {
  static std::function<std::optional<int>()> source;
  return source;
}

}  // namespace

void GameStateManager::SetCurrentLevelIdSource(std::function<std::optional<int>()> source) {
  LevelIdSource() = std::move(source);
}

// No source and a source without a level both give nullopt, which the gates treat as not reached.
std::optional<int> GameStateManager::CurrentLevelId() {
  if (!LevelIdSource()) return std::nullopt;
  return LevelIdSource()();
}

// Requests are counted, so true, true, false leaves one and the game stays paused. A surplus false
// makes n = -1 but stores 0; otherwise the next true would only bring the count back to 0 and not
// pause.
void GameStateManager::SetIsPauseGame(bool value) {
  const int n = trueCount_ + (value ? 1 : -1);
  trueCount_ = n < 0 ? 0 : n;
  isPauseGame_ = n > 0;
  SendPauseChanged();
}

void GameStateManager::ContinueGameForce() {
  trueCount_ = 0;
  isPauseGame_ = false;
  SendPauseChanged();
}

void GameStateManager::SendPauseChanged() {
  Message::MessageManager::Instance().SendMessage(Message::MessageName::PauseGameMsg);
}

// --- presents ------------------------------------------------------------------------------

void GameStateManager::SetWaitToPresentBox(std::vector<int> value) {
  waitToPresentBox_ = std::move(value);
  SavePresents();
}

void GameStateManager::AddWaitToPresentBox(int towerLevel) {
  waitToPresentBox_.push_back(towerLevel);
  SavePresents();
}

// First in, first out: {3, 5} returns 3 and saves [5]. The level is copied before erase shifts the
// others down, and the shorter queue is saved before the caller gets the level.
std::optional<int> GameStateManager::TakeWaitToPresentBox() {
  if (waitToPresentBox_.empty()) return std::nullopt;
  const int level = waitToPresentBox_.front();
  waitToPresentBox_.erase(waitToPresentBox_.begin());
  SavePresents();
  return level;
}

void GameStateManager::LoadWaitToPresentBox() {
  const std::string text = CommonDataHanadler::Instance().WaitToPresentBox();
  std::vector<int> levels;
  if (!text.empty()) {
    auto json = engine::ParseJson(text);
    bool valid = json && json->is_array();
    if (valid) {
      for (const auto& item : *json) {
        // One bad item rejects the whole list: [3, "x"] loads as empty, not as 3.
        if (!item.is_number_integer()) {
          valid = false;
          break;
        }
        levels.push_back(item.get<int>());
      }
    }
    if (!valid) {
      // Keep the saved text: the next change of the queue replaces it.
      Utils::Debugger::LogError("WaitToPresentBox: the saved list is not a list of levels");
      levels.clear();
    }
  }
  waitToPresentBox_ = std::move(levels);
}

void GameStateManager::SavePresents() {
  // An empty queue is saved as "[]", not as empty text; loading accepts both.
  nlohmann::ordered_json json = waitToPresentBox_;
  CommonDataHanadler::Instance().SetWaitToPresentBox(json.dump());
}

// --- gates and answers from saved data --------------------------------------------------------

bool GameStateManager::ShopUnlocked() {
  if (!shopUnlocked_) {
    const auto level = CurrentLevelId();
    // Level 10 is still closed, 11 opens. While the level is unknown the result stays false and
    // the next call asks again.
    shopUnlocked_ = level && *level > 10;
  }
  return shopUnlocked_;
}

bool GameStateManager::ReportChangeAttackSpaceState() {
  if (!reportChangeAttackSpaceState_) {
    const auto level = CurrentLevelId();
    reportChangeAttackSpaceState_ = level && *level >= 20;
  }
  return reportChangeAttackSpaceState_;
}

bool GameStateManager::IsCanAutoMerge() {
  if (!isCanAutoMerge_) {
    const auto level = CurrentLevelId();
    // The finished tutorial block is enough by itself, even when no level is known; otherwise
    // level 6 is the first that opens.
    isCanAutoMerge_ = GuideDataHandler::Instance().IsBlockFinished(GuideBlock::AutoMergeTower) ||
                      (level && *level > 5);
  }
  return isCanAutoMerge_;
}

void GameStateManager::SetIsCanAutoMerge(bool) {
  isCanAutoMerge_ = true;
}

bool GameStateManager::ReachOfflineLevel() const {
  return CommonDataHanadler::Instance().CurrentChapterLevel() > 1;
}

bool GameStateManager::IsCanShowFreeBonus() const {
  return IsCanShowFreeBonusAt(CommonDataHanadler::Instance().CurrentChapterLevel());
}

bool GameStateManager::IsCanShowFreeBonusAt(int chapterLevel) {
  return chapterLevel > 4;
}

bool GameStateManager::NeedCompensationOldUser() const {
  auto& common = CommonDataHanadler::Instance();
  return VersionUtils::SpiltVersion(common.InstallVersion()) <
             VersionUtils::SpiltVersion("1.1.0") &&
         !common.ExchangedOldUserLevel();
}
