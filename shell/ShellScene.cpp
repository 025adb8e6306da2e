#include "shell/ShellScene.h"

#include <string>

#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "shell/WindowComponents.h"

bool BuildShellSceneObjects() {
  RegisterShellComponents();
  engine::Engine& engine = engine::Engine::Current();
  bool complete = true;
  // The pools before the sound manager, which takes its first clip from the pool manager.
  for (const char* name : {"UIRoot", "ResourcePool", "SoundManager"}) {
    if (engine.Find(name) != nullptr) continue;
    engine::GameObject* object = engine::Layouts::InstantiateResource("Scene/" + std::string(name));
    if (object == nullptr) {
      complete = false;
      continue;
    }
    engine.DontDestroyOnLoad(*object);
  }
  return complete;
}
