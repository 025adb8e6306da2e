#include "data/store/LocalDataManager.h"

#include <utility>

#include "engine/engine.h"
#include "shell/SceneLevelManager.h"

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
  std::string scene;
  if (ActiveSceneName()) {
    scene = ActiveSceneName()();
  } else if (const engine::Engine* running = engine::Engine::CurrentOrNull()) {
    scene = running->ActiveSceneName();
  }
  // Before the first scene is loaded there is no scene name; the game's one scene owns the data.
  if (scene.empty()) scene = SceneLevelManager::MAIN_SCENE_NAME;
  scene += '/';
  scene += key;
  return scene;
}
