#include "shell/GameStart.h"

#include "battle/BattleSetup.h"
#include "data/managers/EconomyManagers.h"
#include "engine/engine.h"
#include "shell/GameManager.h"
#include "shell/ShellScene.h"

void InstallDataManagerFactories() {
  EconomyManagers::InstallFactories();
  BattleSetup::InstallFactories();
  BattleSetup::RegisterComponents();
}

void BuildMainScene() {
  BuildShellSceneObjects();
  engine::Engine& engine = engine::Engine::Current();
  // Every load of the scene brings its own controller; only the process's first one proceeds.
  engine.CreateObject("GameController")->AddComponent<GameExcution::GameController>();
}
