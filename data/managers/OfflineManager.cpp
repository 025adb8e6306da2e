#include "data/managers/OfflineManager.h"

#include <nlohmann/json.hpp>

#include "data/managers/BoostManagers.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDatakey.h"
#include "data/store/LocalDataManager.h"
#include "engine/json.h"
#include "shell/Debugger.h"

namespace GameExcution {

using DataBase::Model::OfflineSaveModel;

OfflineManager::OfflineManager()
    : localDataManager(std::make_unique<LocalDataManager>()),
      alive_(std::make_shared<OfflineManager*>(this)) {}

OfflineManager::~OfflineManager() = default;

std::string OfflineManager::ToJson(const OfflineSaveModel& model) {
  nlohmann::ordered_json json;
  json["UserLeaveGameTime"] = model.UserLeaveGameTime;
  json["ProfitUpLeftTime"] = model.ProfitUpLeftTime;
  return json.dump();
}

void OfflineManager::Start() {
  const std::string text =
      localDataManager->GetDataCommon<std::string>(CommonDatakey::OfflineSaveModelStr, "");
  offlineSaveModel = {};
  if (!text.empty()) {
    auto json = engine::ParseJson(text);
    if (json && json->is_object() &&
        json->value("UserLeaveGameTime", nlohmann::ordered_json()).is_number_integer() &&
        json->value("ProfitUpLeftTime", nlohmann::ordered_json()).is_number_integer()) {
      offlineSaveModel.UserLeaveGameTime = (*json)["UserLeaveGameTime"].get<int>();
      offlineSaveModel.ProfitUpLeftTime = (*json)["ProfitUpLeftTime"].get<int>();
    } else {
      Utils::Debugger::LogError(
          "OfflineManager: the saved leave record is unreadable; a new one is used");
    }
  }
  std::weak_ptr<OfflineManager*> self = alive_;
  GameTimeManager::Instance().AddSyncTimeSucceed([self] {
    if (auto owner = self.lock()) (*owner)->CheckOffline();
  });
}

void OfflineManager::CheckOffline() {
  // Paying for an absence comes with the offline earnings; the record stays until then.
}

bool OfflineManager::SaveLeaveTime() {
  if (isInCheckOfflineState) return false;
  if (!GameStateManager::Instance().ReachOfflineLevel()) return false;
  auto& clock = GameTimeManager::Instance();
  if (!clock.HasSyncTimeSuccess()) return false;
  GameStateManager::Instance().OfflineTime = 0;
  int64_t boostLeft = 0;
  if (ProfitUpManager* profit = InstanceDataManager::Instance().ProfitUpManager()) {
    boostLeft = profit->ProfitUpLeftTime();
  }
  offlineSaveModel.ProfitUpLeftTime = static_cast<int>(boostLeft);
  offlineSaveModel.UserLeaveGameTime = static_cast<int>(clock.CurrentUTCTimeSeconds());
  localDataManager->SaveDataCommon<std::string>(CommonDatakey::OfflineSaveModelStr,
                                                ToJson(offlineSaveModel));
  localDataManager->ForceSave();
  return true;
}

void OfflineManager::OnApplicationPause(bool paused) {
  if (paused) {
    SaveLeaveTime();
  } else {
    CheckOffline();
  }
}

void OfflineManager::OnApplicationQuit() {
  SaveLeaveTime();
  isQuitApplication = true;
}

void OfflineManager::OnDestroy() {
  StopAllRoutines();
  if (!isQuitApplication) SaveLeaveTime();
}

}  // namespace GameExcution
