#pragma once
// data/managers/OfflineManager.h — the offline leave record (first part of the offline
// earnings).
//
// The game controller adds this component right after the game manager. On its first frame it
// reads the saved record (OfflineSaveModelStr; empty or unreadable text: a new record, logged
// when unreadable) and subscribes CheckOffline to the clock's first synchronisation. When the
// app is left (pause, quit, and destruction unless the app quits) it saves the leave record:
// nothing while a check runs, before the offline level (ReachOfflineLevel) or while the clock was
// never synchronised in this process; otherwise the boost time left and the synchronised UTC
// seconds are saved as the record's JSON and the player store is forced to disk at once.
// Not here yet: working out and paying the offline coins. CheckOffline keeps a recorded absence
// untouched, so it is paid once the earnings check exists.
// Main thread only.

#include <memory>
#include <string>

#include "engine/component.h"

class LocalDataManager;

namespace DataBase::Model {

struct OfflineSaveModel {
  int UserLeaveGameTime = 0;
  int ProfitUpLeftTime = 0;
};

}  // namespace DataBase::Model

namespace GameExcution {

class OfflineManager : public engine::Component {
 public:
  static constexpr int SHOW_OFFLINE_PAGE_INTERVAL = 70;

  OfflineManager();
  ~OfflineManager() override;

  void CheckOffline();
  // Saves the leave record when allowed (see the header comment); true when it was saved.
  bool SaveLeaveTime();
  const DataBase::Model::OfflineSaveModel& Record() const { return offlineSaveModel; }

  static std::string ToJson(const DataBase::Model::OfflineSaveModel& model);

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  bool isQuitApplication = false;
  bool isInCheckOfflineState = false;
  DataBase::Model::OfflineSaveModel offlineSaveModel;
  std::unique_ptr<LocalDataManager> localDataManager;
  // Clock callbacks that outlive this component do nothing.
  std::shared_ptr<OfflineManager*> alive_;
};

}  // namespace GameExcution
