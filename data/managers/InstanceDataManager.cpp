/*
 * Switches between per-level sets of managers, filling a set from the installed factories on the
 * first visit, and reads the app settings once at construction. Managers are stored without their
 * type, and the typed getters cast them back.
 */
#include "data/managers/InstanceDataManager.h"

#include "data/tables/CSVModelManager.h"
#include "engine/resources.h"
#include "shell/Debugger.h"

// --- InstanceDataManager --------------------------------------------------------------------

InstanceDataManager::InstanceDataManager() {
  // The leading :: is needed because inside this class the plain name means the getter.
  SetFactory<::CSVModelManager>(Slot::CSVModelManager,
                                [] { return std::make_unique<::CSVModelManager>(); });
}

InstanceDataManager::ManagerContainer::~ManagerContainer() {
  for (auto it = managers.rbegin(); it != managers.rend(); ++it) it->reset();
}

void InstanceDataManager::InitGameData(int level) {
  // A level already entered runs no factory again, so a factory installed later does not reach its
  // container.
  if (auto found = managerMap_.find(level); found != managerMap_.end()) {
    curManagerContainer_ = found->second;
    return;
  }
  auto previous = curManagerContainer_;
  auto container = std::make_shared<ManagerContainer>();
  curManagerContainer_ = container;  // current before any manager exists
  try {
    for (int i = 0; i < kSlotCount; ++i) {
      // While slot i is made, Get finds slots below i and returns nullptr for i and above: the
      // table manager (1) can reach the coins (0) but not the cards (2).
      if (factories_[i]) container->managers[i] = factories_[i]();
    }
  } catch (...) {
    curManagerContainer_ = std::move(previous);
    throw;
  }
  managerMap_.emplace(level, std::move(container));
}

// The container keeps ownership. The cast in Get<T> is unchecked, so T must be the type given to
// SetFactory for that slot.
void* InstanceDataManager::Get(Slot slot) const {
  if (!curManagerContainer_) return nullptr;
  return curManagerContainer_->managers[Index(slot)].get();
}

// --- AppInfoManager --------------------------------------------------------------------------

AppInfoManager::AppInfoManager() {
  auto json = engine::Resources::LoadJson("Config/AppInfoConfig");
  if (!json || !json->is_object()) {
    Utils::Debugger::LogError("请创建相关的配置信息");
    throw AppInfoMissing("Config/AppInfoConfig is missing");
  }
  // A missing or non-text entry is logged by name and leaves its field empty; unlike a missing
  // resource, it does not throw.
  const auto read = [&](const char* name, std::string& into) {
    const auto it = json->find(name);
    if (it != json->end() && it->is_string()) {
      into = it->get<std::string>();
    } else {
      Utils::Debugger::LogError(std::string("Config/AppInfoConfig: \"") + name +
                                "\" is missing or not a text");
    }
  };
  read("AnUmengKey", configModel_.AnUmengKey);
  read("IosUmengKey", configModel_.IosUmengKey);
  read("AnAppName", configModel_.AnAppName);
  read("IosAppName", configModel_.IosAppName);
  read("AppsFlyer", configModel_.AppsFlyer);
  read("AnFacebookAppId", configModel_.AnFacebookAppId);
  read("IosFacebookAppId", configModel_.IosFacebookAppId);
}
