#include "data/managers/BoostManagers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "data/managers/GameTimeManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

using Message::MessageManager;
using Message::MessageName;

namespace {

int64_t Now() {
  return GameTimeManager::Instance().CurrentUTCTimeSeconds();
}

// The integer member `name` of a saved record; nullopt when it is missing or not an integer.
std::optional<int64_t> Member(const nlohmann::ordered_json& json, const char* name) {
  auto it = json.find(name);
  if (it == json.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

// The parsed record object, or nullopt (logged) when the text is not a JSON object.
std::optional<nlohmann::ordered_json> ParseRecord(const std::string& text, const char* key) {
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) {
    Utils::Debugger::LogError(std::string("Saved ") + key + " is not a valid record; boost reset");
    return std::nullopt;
  }
  return json;
}

}  // namespace

// --- FireRateUpManager -----------------------------------------------------------------------

FireRateUpManager::FireRateUpManager() {
  const std::string text = CommonDataHanadler::Instance().FireRateUpSaveModelStr();
  if (text.empty()) return;
  if (auto json = ParseRecord(text, "FireRateUpSaveModelStr")) {
    auto left = Member(*json, "LeftTime");
    auto start = Member(*json, "FireUpStartTime");
    auto length = Member(*json, "FireUpTime");
    if (left && start && length) {
      // A damaged length never grants more than the cap.
      fireRateUpModel_ = {*left, *start, std::min(*length, MAX_FIRE_UP_TIME)};
    } else {
      Utils::Debugger::LogError("Saved FireRateUpSaveModelStr lacks a member; boost reset");
    }
  }
  // A record that could not be read checks as an empty one: reset, announced and saved.
  CheckLeftTime();
}

// Seconds left of a boost granted at `start` for `length` seconds. A clock that went back
// behind the grant gives no more than the boost's length, so setting the clock back never adds
// boost time.
static int64_t FireLeft(const FireRateUpModel& m) {
  return std::min(m.FireUpTime + m.FireUpStartTime - Now(), m.FireUpTime);
}

void FireRateUpManager::CheckLeftTime() {
  auto& m = fireRateUpModel_;
  m.LeftTime = FireLeft(m);
  if (m.LeftTime < 0 || m.FireUpStartTime == 0) ResetFireRateUpModel();
  SaveModelStr();
}

void FireRateUpManager::ResetFireRateUpModel() {
  fireRateUpModel_ = {};
  MessageManager::Instance().SendMessage(MessageName::SpeedUpEnd);
}

void FireRateUpManager::AddFireRateUpTime(bool isGuide) {
  auto& m = fireRateUpModel_;
  m.FireUpStartTime = Now();
  m.FireUpTime = m.LeftTime + (isGuide ? GUIDE_FIRE_UP_TIME : ONCE_FIRE_UP_TIME);
  m.FireUpTime = std::min(m.FireUpTime, MAX_FIRE_UP_TIME);
  m.LeftTime = m.FireUpTime;
  SaveModelStr();
  MessageManager::Instance().SendMessage(MessageName::SpeedUpStart);
}

int64_t FireRateUpManager::FireUpLeftTime() {
  UpdateFireUpTime();
  return fireRateUpModel_.LeftTime;
}

void FireRateUpManager::UpdateFireUpTime() {
  auto& m = fireRateUpModel_;
  if (m.LeftTime <= 0) return;
  m.LeftTime = FireLeft(m);
  if (m.LeftTime <= 0) ResetFireRateUpModel();
  SaveModelStr();
}

void FireRateUpManager::SaveModelStr() {
  nlohmann::ordered_json json;
  json["LeftTime"] = fireRateUpModel_.LeftTime;
  json["FireUpStartTime"] = fireRateUpModel_.FireUpStartTime;
  json["FireUpTime"] = fireRateUpModel_.FireUpTime;
  CommonDataHanadler::Instance().SetFireRateUpSaveModelStr(json.dump());
}

// --- ProfitUpManager -------------------------------------------------------------------------

ProfitUpManager::ProfitUpManager() {
  const std::string text = CommonDataHanadler::Instance().ProfitUpSaveModelStr();
  if (text.empty()) return;
  if (auto json = ParseRecord(text, "ProfitUpSaveModelStr")) {
    auto time = Member(*json, "ProfitUpTime");
    auto left = Member(*json, "LeftTime");
    if (time && left) {
      profitUpModel_ = {*time, std::min(*left, MAX_PROFIT_UP_TIME)};
    } else {
      Utils::Debugger::LogError("Saved ProfitUpSaveModelStr lacks a member; boost reset");
    }
  }
  CheckLeftTime();
}

void ProfitUpManager::UpdateProfitUpTime() {
  const int64_t now = Now();
  // A clock behind the last update (set back) holds the boost still: the time left never grows,
  // and the later stamp is kept, so the count goes on from it once the clock passes it again.
  if (profitUpModel_.ProfitUpTime != 0 && now < profitUpModel_.ProfitUpTime) return;
  profitUpModel_.LeftTime = profitUpModel_.LeftTime + profitUpModel_.ProfitUpTime - now;
  profitUpModel_.ProfitUpTime = now;
}

void ProfitUpManager::CheckLeftTime() {
  // An empty record (time 0) would step by the whole clock; it resets below either way.
  UpdateProfitUpTime();
  if (profitUpModel_.LeftTime < 0 || profitUpModel_.ProfitUpTime == 0) ResetProfitUpModel();
  SaveModelStr();
}

void ProfitUpManager::ResetProfitUpModel() {
  profitUpModel_ = {};
}

void ProfitUpManager::AddProfitUpTime() {
  profitUpModel_.ProfitUpTime = Now();
  profitUpModel_.LeftTime =
      std::min(profitUpModel_.LeftTime + ONCE_PROFIT_UP_TIME, MAX_PROFIT_UP_TIME);
  SaveModelStr();
  MessageManager::Instance().SendMessage(MessageName::AddProfit);
}

int64_t ProfitUpManager::ProfitUpLeftTime() {
  UpdateProfitModel();
  return profitUpModel_.LeftTime;
}

void ProfitUpManager::UpdateProfitModel() {
  if (profitUpModel_.LeftTime <= 0) return;
  UpdateProfitUpTime();
  if (profitUpModel_.LeftTime <= 0) {
    ResetProfitUpModel();
    MessageManager::Instance().SendMessage(MessageName::ResetProfit);
  }
  SaveModelStr();
}

void ProfitUpManager::SaveModelStr() {
  nlohmann::ordered_json json;
  json["ProfitUpTime"] = profitUpModel_.ProfitUpTime;
  json["LeftTime"] = profitUpModel_.LeftTime;
  CommonDataHanadler::Instance().SetProfitUpSaveModelStr(json.dump());
}
