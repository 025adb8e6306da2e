/*
 * Checks the level lookup by scene name on a manager built directly, with no engine or loaded
 * scene, and the names of known and unknown levels.
 */
#include "shell/SceneLevelManager.h"

#include <gtest/gtest.h>

TEST(SceneLevelManager, OnlyTheMainSceneSetsTheLevel) {
  SceneLevelManager levels;
  using LevelId = SceneLevelManager::LevelId;
  EXPECT_EQ(levels.GetCurrentSceneLevel("Loading"), LevelId::level_1);  // the default stays
  EXPECT_EQ(levels.GetCurrentSceneLevel("MainScene"), LevelId::level_1);
  EXPECT_EQ(SceneLevelManager::GetLevelName(LevelId::level_1), "MainScene");
  EXPECT_EQ(SceneLevelManager::GetLevelName(static_cast<LevelId>(2)), "");
}
