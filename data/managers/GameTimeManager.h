#pragma once
// data/managers/GameTimeManager.h — the server-synchronised UTC clock, in whole seconds.
//
// The clock is the device's UTC seconds corrected by the lead measured at each server-time
// answer (device minus server); until the first answer the lead is 0 and the clock is the
// device's. Synchronisation needs a saved user id; it runs at creation, on request (after every
// sign-in answer) and at every resume. The first successful answer of the process calls the
// `SyncTimeSucceed` callbacks once, in the order they were added. An answer without a usable time
// counts as a failure: the lead stays as it was, so the clock never jumps to 1970.
// One request at a time: asking again while one is in flight waits for that one's answer (so a
// resume, heard by this manager and by the offline manager, asks the server once).
// Main thread only; answers come on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "online/server/Client.h"
#include "shell/Singleton.h"

class GameTimeManager : public Utils::Singleton<GameTimeManager> {
 public:
  int64_t CurrentUTCTimeSeconds() const { return currentUTCTimeSeconds_; }
  bool HasSyncTimeSuccess() const { return hasSyncTimeSuccess_; }

  // Called with true after a usable answer, with false after a failure.
  using SyncDone = std::function<void(bool answered)>;

  // Starts one synchronisation, or joins the one in flight; `done` (when given) hears how it
  // ended. Without a saved user id nothing happens and `done` is not called.
  void SyncTime(SyncDone done = {});
  // Device seconds minus server seconds, as the last answer measured it.
  int64_t LeadTime() const { return leadTime_; }
  // Recomputes the current time; called every frame.
  void UpdateTime();
  // On resume (false) synchronises again; nothing on pause.
  void OnApplicationPause(bool isPause);
  // Adds a callback for the first successful synchronisation; one added after it is never called.
  void AddSyncTimeSucceed(std::function<void()> callback);

 protected:
  GameTimeManager();

 private:
  void SyncTimeSuccess(const Network::SyncTimeOutput& output);
  void SyncTimeFail();
  void Finish(bool answered);

  std::vector<SyncDone> waiting_;
  bool inFlight_ = false;
  std::vector<std::function<void()>> syncTimeSucceed_;
  double lastSyncTime_ = 0.0;
  int64_t leadTime_ = 0;
  int64_t currentUTCTimeSeconds_ = 0;
  bool hasSyncTimeSuccess_ = false;
  // Answers that arrive after this manager is gone (a test reset) are dropped.
  std::shared_ptr<GameTimeManager*> alive_ = std::make_shared<GameTimeManager*>(this);
};
