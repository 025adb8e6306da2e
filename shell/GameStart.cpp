#include "shell/GameStart.h"

#include "battle/BattlePlaySetup.h"
#include "battle/BattleSetup.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/RewardManagers.h"
#include "engine/engine.h"
#include "screens/ScreenComponents.h"
#include "shell/GameManager.h"
#include "shell/ShellScene.h"
#include "shell/WindowComponents.h"

void InstallDataManagerFactories() {
  EconomyManagers::InstallFactories();
  BattleSetup::InstallFactories();
  RewardManagers::InstallFactories();
}

void RegisterGameComponents() {
  RegisterShellComponents();
  BattleSetup::RegisterComponents();
  BattlePlaySetup::RegisterComponents();
  RegisterScreenComponents();
}

void BuildMainScene() {
  RegisterGameComponents();
  BuildShellSceneObjects();
  // Every load of the scene brings its own controller; only the process's first one proceeds.
  engine::Engine::Current()
      .CreateObject("GameController")
      ->AddComponent<GameExcution::GameController>();
}
