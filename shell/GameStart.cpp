#include "shell/GameStart.h"

#include "battle/BattlePlaySetup.h"
#include "battle/BattleSetup.h"
#include "data/managers/EconomyManagers.h"
#include "engine/engine.h"
#include "screens/ScreenComponents.h"
#include "shell/GameManager.h"
#include "shell/ShellScene.h"

void InstallDataManagerFactories() {
  EconomyManagers::InstallFactories();
  BattleSetup::InstallFactories();
  // Every layout type the game builds: shell windows, screens, the battle field and the fight.
  RegisterScreenComponents();
  BattleSetup::RegisterComponents();
  BattlePlaySetup::RegisterComponents();
}

void BuildMainScene() {
  BuildShellSceneObjects();
  engine::Engine& engine = engine::Engine::Current();
  // Every load of the scene brings its own controller; only the process's first one proceeds.
  engine.CreateObject("GameController")->AddComponent<GameExcution::GameController>();
}
