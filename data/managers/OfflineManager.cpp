/*
 * Turns the time the app was away into coins, using a leave record stored on departure and a
 * coroutine that consumes it on return. Leaving goes through SaveLeaveTime; coming back reaches
 * StartCheck either from the clock's success notice or from a resume, which passes a SyncWait for
 * its own clock request. CheckRoutine then measures the absence, prices it with
 * CalculateMoneyUtils, pays or opens the window, and resets the record. The flag
 * isInCheckOfflineState_ ties both halves together: while it is set, no second check starts and no
 * new leave record overwrites the one being consumed.
 */
#include "data/managers/OfflineManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/store/LocalDataManager.h"
#include "data/tables/TableEnums.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "screens/OfflineModel.h"
#include "shell/Debugger.h"
#include "shell/TimeUtils.h"

namespace {

// Largest double below 2^63: converting it to int64_t is defined.
constexpr double kMaxInt64AsDouble = 9223372036854774784.0;

int64_t TruncateClamped(double value) {
  // Written as a negated comparison because every comparison with NaN is false, so NaN lands here
  // instead of reaching the cast.
  if (!(value > 0.0)) return 0;  // also NaN
  return static_cast<int64_t>(std::min(value, kMaxInt64AsDouble));
}

constexpr int kOfflineUpCard = static_cast<int>(AttributeCardType::OfflineUp);

}  // namespace

using DataBase::Model::OfflineSaveModel;

namespace Utils {

// --- the formula ---------------------------------------------------------------------------------

int64_t CalculateMoneyUtils::CalculateOfflineCoins(int64_t offlineSeconds, int64_t profitUpTime,
                                                   int64_t price) {
  if (offlineSeconds <= 0) return 0;
  // Started minutes count in full, and the cap is applied before rounding, so the result is at
  // most 360 minutes.
  const float awayMinutes =
      std::ceil(static_cast<float>(std::min(offlineSeconds, MAX_OFFLINE_TIME)) / 60.0f);
  const float boostMinutes =
      std::ceil(static_cast<float>(std::max<int64_t>(profitUpTime, 0)) / 60.0f);
  const double a = awayMinutes;
  const double b = boostMinutes;
  const double k = static_cast<double>(OFFLINE_MONEY_COE);
  const double p = static_cast<double>(price);
  // Boosted minutes pay double and cannot exceed the minutes away. Example: 130 s away gives a =
  // 3, a 60 s boost gives b = 1; at price 100 that is 2 * 0.27 * 100 + 1 * 0.27 * 100 * 2 = 108
  // coins.
  const double result = b >= a ? a * k * p * 2.0 : (a - b) * k * p + b * k * p * 2.0;
  return TruncateClamped(result);
}

int64_t CalculateMoneyUtils::CalculateOfflineCoins(int64_t offlineSeconds, int64_t profitUpTime) {
  return CalculateOfflineCoins(offlineSeconds, profitUpTime, GetCurTurretPrice());
}

int CalculateMoneyUtils::GetCurTurretPrice() {
  if (ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager()) {
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) return row->TurretPrice;
  }
  Utils::Debugger::LogError("CalculateMoneyUtils: no chapter level, tower price 0");
  return 0;
}

int64_t CalculateMoneyUtils::WithOfflineCard(int64_t baseCoins) {
  // The card's number is a fraction added to one: 0.5 turns 108 base coins into 162. Because the
  // product is a float, bases above 2^24 may lose their lowest digits.
  const float rate = 1.0f + AttributeCardUtils::GetAttributeNumber(kOfflineUpCard);
  return TruncateClamped(static_cast<double>(rate * static_cast<float>(baseCoins)));
}

}  // namespace Utils

namespace GameExcution {

using Utils::CalculateMoneyUtils;

// --- the component -------------------------------------------------------------------------------

// The resume's own clock request: answered (with the lead it measured) or failed.
struct OfflineManager::SyncWait {
  bool done = false;
  bool answered = false;
  int64_t leadTime = 0;
};

OfflineManager::OfflineManager()
    : localDataManager_(std::make_unique<LocalDataManager>()),
      self_(std::make_shared<OfflineManager*>(this)) {}

// Defined here, where LocalDataManager is complete, since the unique_ptr member needs the full
// type to delete it.
OfflineManager::~OfflineManager() = default;

void OfflineManager::Start() {
  const std::string text =
      localDataManager_->GetDataCommon<std::string>(CommonDatakey::OfflineSaveModelStr, "");
  // The empty record stands unless both fields are present as integers; one bad field rejects the
  // whole text.
  offlineSaveModel_ = OfflineSaveModel();
  if (!text.empty()) {
    auto json = engine::ParseJson(text);
    auto leave = json && json->is_object() ? json->find("UserLeaveGameTime") : json->end();
    auto profit = json && json->is_object() ? json->find("ProfitUpLeftTime") : json->end();
    if (json && json->is_object() && leave != json->end() && leave->is_number_integer() &&
        profit != json->end() && profit->is_number_integer()) {
      offlineSaveModel_ = {leave->get<int64_t>(), profit->get<int64_t>()};
    } else {
      Utils::Debugger::LogError(
          "OfflineManager: the saved leave record is unreadable; a new one is used");
    }
  }
  // Set only once the stored record has been read. Until then SaveLeaveTime refuses, so an early
  // pause cannot replace a record that was not loaded yet.
  started_ = true;
  // The notice may fire after this component is gone; self_ dies with it, and lock() then yields
  // null.
  std::weak_ptr<OfflineManager*> weak = self_;
  GameTimeManager::Instance().AddSyncTimeSucceed([weak] {
    if (auto self = weak.lock()) (*self)->CheckOffline();
  });
}

void OfflineManager::OnApplicationPause(bool paused) {
  if (paused) {
    SaveLeaveTime();
    return;
  }
  if (isInCheckOfflineState_ || !started_) return;
  // StartCheck tests these again, but testing here avoids a clock request that no check would use.
  if (!GameStateManager::Instance().ReachOfflineLevel() ||
      !GameTimeManager::Instance().HasSyncTimeSuccess()) {
    return;
  }
  // The resume synchronises the clock again (one request, shared with the clock's own resume);
  // the check measures once that request is over.
  auto wait = std::make_shared<SyncWait>();
  // The callback captures only the shared SyncWait, not this, so an answer arriving after the
  // timeout or after destruction still writes to live memory.
  GameTimeManager::Instance().SyncTime([wait](bool answered) {
    wait->done = true;
    if (!answered) return;
    wait->answered = true;
    wait->leadTime = GameTimeManager::Instance().LeadTime();
  });
  StartCheck(std::move(wait));
}

void OfflineManager::OnApplicationQuit() {
  SaveLeaveTime();
  isQuitApplication_ = true;
}

void OfflineManager::OnDestroy() {
  // On quit the record was already saved by OnApplicationQuit.
  if (!isQuitApplication_) SaveLeaveTime();
}

void OfflineManager::CheckOffline() {
  StartCheck(nullptr);
}

void OfflineManager::StartCheck(std::shared_ptr<SyncWait> wait) {
  if (isInCheckOfflineState_ || !GameStateManager::Instance().ReachOfflineLevel() ||
      !GameTimeManager::Instance().HasSyncTimeSuccess()) {
    return;
  }
  // Returns before the flag is raised, so the record stays available for a later check.
  if (!IsActiveAndEnabled()) return;
  isInCheckOfflineState_ = true;
  syncWait_ = std::move(wait);
  // An empty handle means no routine will run to clear the flag, so it is undone here; left set,
  // it would block later checks and saves.
  if (StartRoutine(CheckRoutine()).Empty()) {
    isInCheckOfflineState_ = false;
    syncWait_ = nullptr;
  }
}

bool OfflineManager::SaveLeaveTime() {
  GameStateManager& state = GameStateManager::Instance();
  if (!started_ || isInCheckOfflineState_ || !state.ReachOfflineLevel() ||
      !GameTimeManager::Instance().HasSyncTimeSuccess()) {
    return false;
  }
  state.OfflineTime = 0;
  int64_t profitLeft = 0;
  if (ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager()) {
    profitLeft = profit->ProfitUpLeftTime();
  }
  offlineSaveModel_.ProfitUpLeftTime = profitLeft;
  offlineSaveModel_.UserLeaveGameTime = GameTimeManager::Instance().CurrentUTCTimeSeconds();
  leftForVideo_ = state.IsInAdPlayTime;
  SaveRecord(true);
  return true;
}

// The keys must match those Start looks up, or the record is rejected at the next start.
std::string OfflineManager::ToJson(const OfflineSaveModel& model) {
  const nlohmann::ordered_json json = {{"UserLeaveGameTime", model.UserLeaveGameTime},
                                       {"ProfitUpLeftTime", model.ProfitUpLeftTime}};
  return json.dump();
}

void OfflineManager::SaveRecord(bool force) {
  localDataManager_->SaveDataCommon<std::string>(CommonDatakey::OfflineSaveModelStr,
                                                 ToJson(offlineSaveModel_));
  if (force) localDataManager_->ForceSave();
}

engine::Routine OfflineManager::CheckRoutine() {
  co_await engine::WaitSeconds(CHECK_DELAY);
  // The deadline starts after CHECK_DELAY and uses unscaled time, so a changed time scale does not
  // stretch it. A failed request ends the wait early too.
  if (syncWait_ != nullptr && !syncWait_->done) {
    syncWaitLimit_ = engine::Engine::Current().UnscaledTime() + SYNC_WAIT_LIMIT;
    co_await engine::WaitWhile([this] {
      return !syncWait_->done && engine::Engine::Current().UnscaledTime() < syncWaitLimit_;
    });
  }
  const std::shared_ptr<SyncWait> wait = std::exchange(syncWait_, nullptr);
  GameStateManager& state = GameStateManager::Instance();
  if (offlineSaveModel_.UserLeaveGameTime > 0) {
    // With an answer, the time is the device clock minus the measured lead: 1000 - 20 = 980, and a
    // leave time of 900 gives 80 s away. After a failure or timeout the game clock's own time is
    // used.
    const int64_t now = wait != nullptr && wait->answered
                            ? TimeUtils::GetCurrentUTSeconds() - wait->leadTime
                            : GameTimeManager::Instance().CurrentUTCTimeSeconds();
    const int64_t away = now - offlineSaveModel_.UserLeaveGameTime;
    const int64_t coins = CalculateMoneyUtils::WithOfflineCard(
        CalculateMoneyUtils::CalculateOfflineCoins(away, offlineSaveModel_.ProfitUpLeftTime));
    if (away > 0) {
      // 69 s is paid directly, while 70 s can open the window. A clock that reads earlier than the
      // leave time pays nothing, yet the record is still consumed below.
      if (away < SHOW_OFFLINE_PAGE_INTERVAL || leftForVideo_ || state.IsInAdPlayTime) {
        PayDirectly(coins);
      } else {
        state.OfflineTime = static_cast<int>(std::min<int64_t>(away, INT32_MAX));
        co_await engine::WaitSeconds(CHECK_DELAY);
        RewardWindows& windows = RewardWindows::Current();
        // Asked after the second delay, so windows that opened meanwhile are noticed.
        if (windows.IsShowWindow(WindowID::OfflineView) ||
            windows.IsShowWindow(WindowID::GuideView)) {
          PayDirectly(coins);
        } else {
          auto model = std::make_shared<OfflineModel>();
          model->OfflineCoins = coins;
          // Journaled before the window is shown, so the model already carries the entry's id.
          model->JournalId = PendingRewardJournal::Instance().AddCoins("offline", coins);
          windows.ShowOffline(std::move(model));
        }
      }
    }
  }
  // A consumed absence goes to disk at once: a save that took the coins just paid (or the
  // window's journaled coins) without the reset record would pay the absence again after a kill.
  const bool consumed = offlineSaveModel_.UserLeaveGameTime > 0;
  offlineSaveModel_ = OfflineSaveModel();
  leftForVideo_ = false;
  SaveRecord(consumed);
  // Cleared last: a leave record saved any earlier would be wiped by the reset above.
  isInCheckOfflineState_ = false;
}

void OfflineManager::PayDirectly(int64_t coins) {
  if (coins <= 0) return;
  GameStateManager::Instance().IsInAdPlayTime = false;
  if (!PendingRewardJournal::PayCoins(coins)) {
    // No coin manager to pay into: the coins wait in the journal for the next start.
    PendingRewardJournal::Instance().AddCoins("offline", coins);
  }
}

}  // namespace GameExcution
