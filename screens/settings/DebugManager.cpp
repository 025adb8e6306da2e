/*
 * Loads the debug switches, hands them out and saves their changes. The constructor builds
 * normalised defaults from the resource, then lets a saved list of the same length replace them.
 * Both lists pass through ReadList and Normalise, so a switch is identified by its position and
 * isDebug is the one value taken from a record. SetConfig changes the list in memory and saves it
 * through ToJson, in the form the constructor reads back.
 */
#include "screens/settings/DebugManager.h"

#include "data/store/CommonDataHanadler.h"
#include "engine/json.h"
#include "engine/resources.h"
#include "shell/Debugger.h"

namespace {

using Json = nlohmann::ordered_json;

// Reads {"description", "debugName", "isDebug"} records; false when the text is no such list.
bool ReadList(const Json& json, std::vector<DebugConfigModel>& out) {
  // After a failure out may hold the records read so far, so the caller has to discard it: the
  // constructor clears the default list and leaves the saved one unused.
  if (!json.is_array()) return false;
  out.clear();
  for (const Json& item : json) {
    if (!item.is_object()) return false;
    DebugConfigModel model;
    auto value = item.find("isDebug");
    if (value == item.end() || !value->is_boolean()) return false;
    model.isDebug = value->get<bool>();
    out.push_back(model);
  }
  return true;
}

}  // namespace

std::string ToString(DebugName name) {
  return engine::NameOf(kDebugNameNames, name);
}

std::string DebugConfigList::Description(DebugName name) {
  return name == DebugName::IsDebug ? "Debug mode" : "Development server";
}

void DebugConfigList::Normalise() {
  const auto count = static_cast<std::size_t>(DebugName::Count);
  // An entry added here has isDebug false: a resource with one record yields that record's switch
  // and a development-server switch that is off.
  DebugConfig.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    DebugConfig[i].debugName = static_cast<DebugName>(i);
    DebugConfig[i].description = Description(DebugConfig[i].debugName);
  }
}

namespace DataBase::Manager {

DebugManager::DebugManager() {
  if (auto json = engine::Resources::LoadJson(CONFIG_PATH)) {
    auto list = json->is_object() ? json->find("DebugConfig") : json->end();
    // ReadList has to come last, because it dereferences list, which must not be the end iterator.
    if (!json->is_object() || list == json->end() || !ReadList(*list, debugModelList.DebugConfig)) {
      Utils::Debugger::LogError(std::string(CONFIG_PATH) + ": no readable DebugConfig list");
      debugModelList.DebugConfig.clear();
    }
  }
  debugModelList.Normalise();
  debugConfigList = debugModelList;
  const std::string saved = CommonDataHanadler::Instance().DebugSaveModelListStr();
  if (saved.empty()) return;
  std::vector<DebugConfigModel> list;
  auto json = engine::ParseJson(saved);
  if (!json || !ReadList(*json, list)) {
    Utils::Debugger::LogError("DebugManager: the saved switches are unreadable; defaults apply");
    return;
  }
  if (list.size() != debugModelList.DebugConfig.size()) return;
  debugConfigList.DebugConfig = std::move(list);
  debugConfigList.Normalise();
  debugModelList = debugConfigList;
}

bool DebugManager::Value(std::size_t index) const {
  return index < debugConfigList.DebugConfig.size() && debugConfigList.DebugConfig[index].isDebug;
}

void DebugManager::SetConfig(int id, bool value) {
  // Ids 0 and 1 are the positions that IsDebug and IsDevServer read. Another id changes nothing
  // and saves nothing.
  if (id < 0 || static_cast<std::size_t>(id) >= debugConfigList.DebugConfig.size()) return;
  debugConfigList.DebugConfig[static_cast<std::size_t>(id)].isDebug = value;
  debugModelList = debugConfigList;
  CommonDataHanadler::Instance().SetDebugSaveModelListStr(ToJson(debugConfigList.DebugConfig));
}

std::string DebugManager::ToJson(const std::vector<DebugConfigModel>& list) {
  Json out = Json::array();
  for (const DebugConfigModel& model : list) {
    out.push_back({{"description", model.description},
                   {"debugName", static_cast<int>(model.debugName)},
                   {"isDebug", model.isDebug}});
  }
  return out.dump();
}

}  // namespace DataBase::Manager
