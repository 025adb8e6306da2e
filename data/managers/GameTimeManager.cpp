#include "data/managers/GameTimeManager.h"

#include <utility>

#include "data/store/CommonDataHanadler.h"
#include "engine/log.h"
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

void GameTimeManager::SyncTime() {
  if (CommonDataHanadler::Instance().UserID().empty()) return;
  std::weak_ptr<GameTimeManager*> self = alive_;
  Client::SyncTime(
      [self](const SyncTimeOutput& output) {
        if (auto owner = self.lock()) (*owner)->SyncTimeSuccess(output);
      },
      [self](const NetworkError&) {
        if (auto owner = self.lock()) (*owner)->SyncTimeFail();
      });
}

void GameTimeManager::SyncTimeSuccess(const SyncTimeOutput& output) {
  if (output.CurrentUtcTime <= 0) {
    engine::Log::Warning("GameTimeManager: server time answer without a usable time");
    SyncTimeFail();
    return;
  }
  lastSyncTime_ = static_cast<double>(output.CurrentUtcTime);
  const int64_t device = DeviceSeconds();
  leadTime_ = device - static_cast<int64_t>(lastSyncTime_);
  currentUTCTimeSeconds_ = device - leadTime_;
  if (hasSyncTimeSuccess_) return;
  hasSyncTimeSuccess_ = true;
  // A callback may add another; that one came after the first success and is not called.
  const auto callbacks = syncTimeSucceed_;
  for (const auto& callback : callbacks) {
    if (callback) callback();
  }
}

void GameTimeManager::SyncTimeFail() {}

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
