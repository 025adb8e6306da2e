#pragma once
// shell/SceneLevelManager.h — the scene levels: the game's one scene "MainScene" is level 1, the
// key of the registry's containers of data managers.

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/Singleton.h"

class SceneLevelManager : public Singleton<SceneLevelManager> {
 public:
  enum class LevelId : int32_t { level_1 = 1 };
  static constexpr std::string_view MAIN_SCENE_NAME = "MainScene";

  // The level of the running engine's active scene; a scene that is not "MainScene" (or no
  // engine) leaves the level at its last value.
  LevelId GetCurrentSceneLevel();
  LevelId GetCurrentSceneLevel(std::string_view activeSceneName);
  // "MainScene" for level_1, the empty text for any other value.
  static std::string GetLevelName(LevelId level);

 private:
  LevelId currentLevelId_ = LevelId::level_1;
};
