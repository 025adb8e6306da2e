/*
 * Keeps a cached UTC time that moves only when UpdateTime runs or a server answer arrives.
 * SyncTime sends the request, a usable answer measures the lead over the server, and UpdateTime
 * subtracts that lead from the device clock. Success and failure both pass through Finish, which
 * frees the way for the next request.
 */
#include "data/managers/GameTimeManager.h"

#include <utility>

#include "data/store/CommonDataHanadler.h"
#include "engine/log.h"
#include "online/server/NetworkConfigLoader.h"
#include "shell/TimeUtils.h"

namespace {

// Whole UTC seconds by the device clock.
int64_t DeviceSeconds() {
  return TimeUtils::GetCurrentUTSeconds();
}

}  // namespace

GameTimeManager::GameTimeManager() {
  SyncTime();
  currentUTCTimeSeconds_ = DeviceSeconds() - leadTime_;
}

void GameTimeManager::SyncTime(SyncDone done) {
  if (CommonDataHanadler::Instance().UserID().empty()) return;
  if (GameConfig::Network::PlaysOffline()) {
    // No server clock to ask: the device's clock stays, as when the server does not answer.
    if (done) done(false);
    return;
  }
  if (done) waiting_.push_back(std::move(done));
  // The callback is queued before this check, so a caller that joins a running request is still
  // answered.
  if (inFlight_) return;
  inFlight_ = true;
  std::weak_ptr<GameTimeManager*> self = alive_;
  Network::Client::SyncTime(
      [self](const Network::SyncTimeOutput& output) {
        if (auto owner = self.lock()) (*owner)->SyncTimeSuccess(output);
      },
      [self](const Network::NetworkError&) {
        if (auto owner = self.lock()) (*owner)->SyncTimeFail();
      });
}

void GameTimeManager::Finish(bool answered) {
  inFlight_ = false;
  // The flag is cleared and the list emptied before any call, so a callback that calls SyncTime
  // again starts a new request and does not change the list being walked.
  for (const auto& done : std::exchange(waiting_, {})) done(answered);
}

void GameTimeManager::SyncTimeSuccess(const Network::SyncTimeOutput& output) {
  const int64_t serverSeconds = output.CurrentUtcTime();
  if (serverSeconds <= 0) {
    engine::Log::Warning("GameTimeManager: server time answer without a usable time");
    SyncTimeFail();
    return;
  }
  lastSyncTime_ = static_cast<double>(serverSeconds);
  const int64_t device = DeviceSeconds();
  // Device 1000 and server 940 give a lead of 60 and a clock of 940; at device 1010 UpdateTime
  // gives 950. A device that runs behind gets a negative lead.
  leadTime_ = device - static_cast<int64_t>(lastSyncTime_);
  currentUTCTimeSeconds_ = device - leadTime_;
  // Waiters run before the first-success flag is set, so one of them can still add a
  // SyncTimeSucceed callback and have it called below.
  Finish(true);
  if (hasSyncTimeSuccess_) return;
  hasSyncTimeSuccess_ = true;
  // A callback may add another; that one came after the first success and is not called.
  const auto callbacks = syncTimeSucceed_;
  for (const auto& callback : callbacks) {
    if (callback) callback();
  }
}

void GameTimeManager::SyncTimeFail() {
  Finish(false);
}

void GameTimeManager::UpdateTime() {
  currentUTCTimeSeconds_ = DeviceSeconds() - leadTime_;
}

void GameTimeManager::OnApplicationPause(bool isPause) {
  if (!isPause) SyncTime();
}

void GameTimeManager::AddSyncTimeSucceed(std::function<void()> callback) {
  if (hasSyncTimeSuccess_) return;
  syncTimeSucceed_.push_back(std::move(callback));
}
