#pragma once
// screens/settings/DebugManager.h — the two saved debug switches: debug mode and the
// development game server.
//
// Defaults come from the configuration resource "Config/DebugConfigList" ({"DebugConfig":
// [{"description", "debugName", "isDebug"}, ...]}), normalised to exactly one entry per
// DebugName; without it both switches start off, and a broken one is logged. A change is saved at
// once as JSON under the common key DebugConfigStr; a saved list of another length than the
// defaults is ignored (and kept until the next change overwrites it). Read once per process. The
// switches matter only in a development build: the debug window that flips them exists only there.

#include <string>
#include <vector>

#include "engine/enum_names.h"
#include "shell/Singleton.h"

enum class DebugName { IsDebug = 0, IsDevSever = 1, Count = 2 };

inline constexpr engine::EnumName<DebugName> kDebugNameNames[] = {
    {DebugName::IsDebug, "IsDebug"},
    {DebugName::IsDevSever, "IsDevSever"},
    {DebugName::Count, "Count"},
};
std::string ToString(DebugName name);

struct DebugConfigModel {
  std::string description;
  DebugName debugName = DebugName::IsDebug;
  bool isDebug = false;
};

struct DebugConfigList {
  std::vector<DebugConfigModel> DebugConfig;

  // Cuts or fills the list to one entry per DebugName, each with its number and description.
  void Normalise();
  static std::string Description(DebugName name);
};

namespace DataBase::Manager {

class DebugManager : public Utils::Singleton<DebugManager> {
 public:
  static constexpr const char* CONFIG_PATH = "Config/DebugConfigList";

  void SetConfig(int id, bool value);
  bool IsDebug() const { return Value(0); }
  void SetIsDebug(bool value) { SetConfig(0, value); }
  bool IsDevServer() const { return Value(1); }
  void SetIsDevServer(bool value) { SetConfig(1, value); }

  const std::vector<DebugConfigModel>& List() const { return debugConfigList.DebugConfig; }
  static std::string ToJson(const std::vector<DebugConfigModel>& list);

 protected:
  DebugManager();

 private:
  bool Value(std::size_t index) const;

  DebugConfigList debugModelList;
  DebugConfigList debugConfigList;
};

}  // namespace DataBase::Manager

using DataBase::Manager::DebugManager;
