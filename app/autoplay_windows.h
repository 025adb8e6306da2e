#pragma once
// app/autoplay_windows.h — what the built-in player knows of the screen before it taps: which
// windows are open over the battle screen, and whether a tap at an object would reach it.

#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/ui/ui_system.h"

namespace autoplay {

// The windows open over the battle screen (or still closing): pop-ups, then normal windows,
// then fixed ones, each layer in its own order.
inline std::vector<engine::GameObject*> OpenWindows() {
  std::vector<engine::GameObject*> out;
  engine::Engine& engine = engine::Engine::Current();
  for (const char* root :
       {"UIRoot/UIPopUpWindowRoot", "UIRoot/UINormalWindowRoot", "UIRoot/UIFixedWidowRoot"}) {
    engine::GameObject* layer = engine.Find(root);
    if (layer == nullptr) continue;
    for (engine::GameObject* window : layer->Children()) {
      if (window->ActiveInHierarchy() && window->Name() != "MainView") out.push_back(window);
    }
  }
  return out;
}

inline bool AnyWindowShown() {
  return !OpenWindows().empty();
}

// Whether a tap at the object's screen point would reach it: it shows on screen and nothing
// lies above it there (a map node scrolled out of sight, or a window under another one, is not
// a button a player can press).
inline bool Reaches(const engine::GameObject& o) {
  engine::UiSystem* ui = engine::UiSystem::Current();
  if (ui == nullptr || !engine::UiSystem::IsOnScreen(o)) return false;
  const engine::Vec3 p = engine::UiSystem::ScreenPointOf(o);
  for (const engine::GameObject* hit = ui->HitTest(p.x, p.y); hit != nullptr; hit = hit->Parent()) {
    if (hit == &o) return true;
  }
  return false;
}

// The object when a tap reaches it, else none.
inline engine::GameObject* IfReachable(engine::GameObject* o) {
  return o != nullptr && Reaches(*o) ? o : nullptr;
}
// The same for an object a window holds (or the owner of a component it holds).
template <class T>
engine::GameObject* IfReachable(const engine::Handle<T>& handle) {
  T* t = handle.Get();
  if constexpr (std::is_same_v<T, engine::GameObject>) {
    return IfReachable(t);
  } else {
    return IfReachable(t != nullptr ? &t->Owner() : nullptr);
  }
}

}  // namespace autoplay
