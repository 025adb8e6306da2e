#include "shell/GameStart.h"

#include "data/managers/EconomyManagers.h"
#include "engine/engine.h"
#include "shell/GameManager.h"
#include "shell/ShellScene.h"

void InstallDataManagerFactories() {
  EconomyManagers::InstallFactories();
}

void BuildMainScene() {
  BuildShellSceneObjects();
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* object = engine.Find("GameController");
  if (object == nullptr) object = engine.CreateObject("GameController");
  object->AddComponent<GameExcution::GameController>();
}
