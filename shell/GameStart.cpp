#include "shell/GameStart.h"

#include "ads/adapters/VexoAdServedTurks.h"
#include "battle/BattlePlaySetup.h"
#include "battle/BattleSetup.h"
#include "battle/ScreenEffect.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/RewardManagers.h"
#include "engine/engine.h"
#include "engine/ui/camera.h"
#include "screens/ScreenComponents.h"
#include "shell/GameManager.h"
#include "shell/ShellScene.h"
#include "shell/WindowComponents.h"

void InstallDataManagerFactories() {
  EconomyManagers::InstallFactories();
  BattleSetup::InstallFactories();
  RewardManagers::InstallFactories();
  VexoAdServedTurks::Register();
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
  // The UI camera the battle's screen shakes move; it rests until a shake starts.
  engine::Engine& engine = engine::Engine::Current();
  engine::GameObject* camera = engine.CreateObject("Camera", engine.Find("UIRoot"));
  camera->AddComponent<engine::Camera>();
  camera->AddComponent<ShakeCamera>()->SetEnabled(false);
  // Every load of the scene brings its own controller; only the process's first one proceeds.
  engine.CreateObject("GameController")->AddComponent<GameExcution::GameController>();
}
