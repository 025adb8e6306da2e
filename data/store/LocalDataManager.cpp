#include "data/store/LocalDataManager.h"

#include <utility>

namespace {

std::function<std::string()>& ActiveSceneName() {
  static std::function<std::string()> name;
  return name;
}

}  // namespace

void LocalDataManager::SetActiveSceneName(std::function<std::string()> name) {
  ActiveSceneName() = std::move(name);
}

std::string LocalDataManager::GetKeyBySecene(std::string_view key) {
  std::string scene = ActiveSceneName() ? ActiveSceneName()() : std::string("MainScene");
  scene += '/';
  scene += key;
  return scene;
}
