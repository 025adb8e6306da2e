/*
 * Translates between scene name and level; the remembered level starts as level_1, so an unknown
 * first name yields that too.
 */
#include "shell/SceneLevelManager.h"

SceneLevelManager::LevelId SceneLevelManager::GetCurrentSceneLevel(
    std::string_view activeSceneName) {
  if (activeSceneName == MAIN_SCENE_NAME) currentLevelId_ = LevelId::level_1;
  return currentLevelId_;
}

std::string SceneLevelManager::GetLevelName(LevelId level) {
  return level == LevelId::level_1 ? std::string(MAIN_SCENE_NAME) : std::string();
}
