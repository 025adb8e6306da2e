#pragma once
// data/managers/OfflineManager.h — coins earned while the app was away.
//
// The game controller adds this component right after the game manager. On its first frame it
// reads the saved leave record (OfflineSaveModelStr; empty or unreadable text: a new record,
// logged when unreadable) and subscribes CheckOffline to the clock's first synchronisation.
// When the player leaves (pause, quit, and destruction unless the app quits) it records the
// synchronised time and the coin boost left, and forces the store to disk; nothing while a check
// runs, before the offline level (ReachOfflineLevel) or while the clock was never synchronised.
// When the player is back and the server clock is known it works out the coins of the absence (at
// most six hours, boost minutes count double, the offline attribute card on top) and pays them at
// once (short absences, returns from a rewarded video, while the offline or guide window is shown)
// or opens the offline window with them, journaled. Each recorded absence is consumed by exactly
// one check. The check on resume measures the absence only once the resume's own clock request has
// been answered or has failed (at most SYNC_WAIT_LIMIT seconds), so the time away is never taken
// from a clock that predates the return. A video shown when the app was left counts as "left for a
// video" even if its result arrives before the resume. Amounts are 64-bit and clamped before
// every float-to-integer conversion. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

class LocalDataManager;

namespace DataBase::Model {

struct OfflineSaveModel {
  int64_t UserLeaveGameTime = 0;  // synchronised UTC seconds when the app was left; 0 = none
  int64_t ProfitUpLeftTime = 0;   // seconds of the coin boost left then
};

}  // namespace DataBase::Model

namespace Utils {

class CalculateMoneyUtils {
 public:
  static constexpr int64_t MAX_OFFLINE_TIME = 21600;
  static constexpr float OFFLINE_MONEY_COE = 0.27f;

  // The base offline coins at the current tower price.
  static int64_t CalculateOfflineCoins(int64_t offlineSeconds, int64_t profitUpTime);
  // The same at tower price `price`.
  static int64_t CalculateOfflineCoins(int64_t offlineSeconds, int64_t profitUpTime, int64_t price);
  // The current chapter level's tower price; 0 (logged) without a chapter row.
  static int GetCurTurretPrice();
  // (1 + the offline card's bonus) x base, in single precision, truncated and clamped.
  static int64_t WithOfflineCard(int64_t baseCoins);
};

}  // namespace Utils

namespace GameExcution {

class OfflineManager : public engine::Component {
 public:
  static constexpr int64_t SHOW_OFFLINE_PAGE_INTERVAL = 70;
  static constexpr float CHECK_DELAY = 0.5f;
  static constexpr float SYNC_WAIT_LIMIT = 30.0f;

  OfflineManager();
  ~OfflineManager() override;

  // Starts a check when none runs, the offline level is reached and the clock has synchronised.
  void CheckOffline();
  // Saves the leave record when allowed (see the header comment); true when it was saved.
  bool SaveLeaveTime();

  const DataBase::Model::OfflineSaveModel& Record() const { return offlineSaveModel_; }
  bool IsInCheckOfflineState() const { return isInCheckOfflineState_; }

  static std::string ToJson(const DataBase::Model::OfflineSaveModel& model);

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  struct SyncWait;

  void StartCheck(std::shared_ptr<SyncWait> wait);
  engine::Routine CheckRoutine();
  void SaveRecord(bool force);
  void PayDirectly(int64_t coins);

  std::unique_ptr<LocalDataManager> localDataManager_;
  DataBase::Model::OfflineSaveModel offlineSaveModel_;
  bool isQuitApplication_ = false;
  bool isInCheckOfflineState_ = false;
  bool leftForVideo_ = false;
  bool started_ = false;
  // The resume's clock request the running check waits for; none for the first-sync check.
  std::shared_ptr<SyncWait> syncWait_;
  float syncWaitLimit_ = 0.0f;
  // The clock's notice and the server answers hold this weakly.
  std::shared_ptr<OfflineManager*> self_;
};

}  // namespace GameExcution

// Reachable by the plain names too, as the start-up code and its tests use them.
using DataBase::Model::OfflineSaveModel;
using GameExcution::OfflineManager;
using Utils::CalculateMoneyUtils;
