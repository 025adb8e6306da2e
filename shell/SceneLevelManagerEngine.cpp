// The engine-reading half of SceneLevelManager, apart so that the rest links without the engine.
#include "engine/engine.h"
#include "shell/SceneLevelManager.h"

SceneLevelManager::LevelId SceneLevelManager::GetCurrentSceneLevel() {
  engine::Engine* running = engine::Engine::CurrentOrNull();
  if (running == nullptr) return currentLevelId_;
  return GetCurrentSceneLevel(running->ActiveSceneName());
}
