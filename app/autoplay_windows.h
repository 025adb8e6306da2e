#pragma once
// app/autoplay_windows.h — what the built-in player knows of the screen before it taps: which
// windows are open over the battle screen, and whether a tap at an object would reach it.

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/engine.h"
#include "engine/handle.h"
#include "engine/ui/ui_system.h"

namespace autoplay {

// What Engine::Find gives for one path, kept from one look to the next, for the objects the
// player looks at on every step: each such path names one object of a layout built once (the
// UI roots, the battle screen's buttons), so while the kept object lives at that path it is the
// one Find would give, or, switched off, there is none. Looked for again once it is gone or
// moved. Given a root path too, the object is looked up under the root's object among switched
// off children as well, so a button hidden when first looked at is kept from the start.
class KeptPath {
 public:
  explicit KeptPath(std::string_view path) : path_(path) {}
  KeptPath(std::string_view root, std::string_view below)
      : path_(std::string(root) + "/" + std::string(below)), root_(root), below_(below) {}

  engine::GameObject* Get() {
    engine::GameObject* kept = kept_.Get();
    if (kept == nullptr || !AtPath(*kept)) {
      kept = Look();
      kept_ = engine::Handle<engine::GameObject>(kept);
    }
    return kept != nullptr && kept->ActiveInHierarchy() ? kept : nullptr;
  }

 private:
  engine::GameObject* Look() {
    engine::Engine& engine = engine::Engine::Current();
    if (root_.empty()) return engine.Find(path_);
    engine::GameObject* root = rootKept_.Get();
    if (root == nullptr || root->IsDestroyed() || !root->ActiveInHierarchy()) {
      root = engine.Find(root_);
      rootKept_ = engine::Handle<engine::GameObject>(root);
    }
    return root != nullptr ? root->FindChild(below_) : nullptr;
  }
  bool AtPath(const engine::GameObject& o) const {
    if (o.IsDestroyed()) return false;
    std::string_view rest = path_;
    const engine::GameObject* at = &o;
    while (!rest.empty()) {
      const std::size_t slash = rest.rfind('/');
      const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
      if (at == nullptr || at->Name() != name) return false;
      at = at->Parent();
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
    }
    return true;
  }

  std::string path_;
  std::string root_;
  std::string below_;
  engine::Handle<engine::GameObject> kept_;
  engine::Handle<engine::GameObject> rootKept_;
};

// The three window layers under the UI root.
struct WindowLayers {
  KeptPath layers[3] = {KeptPath("UIRoot/UIPopUpWindowRoot"), KeptPath("UIRoot/UINormalWindowRoot"),
                        KeptPath("UIRoot/UIFixedWidowRoot")};
};
inline WindowLayers& Layers() {
  static WindowLayers layers;
  return layers;
}

// The windows open over the battle screen (or still closing): pop-ups, then normal windows,
// then fixed ones, each layer in its own order.
inline std::vector<engine::GameObject*> OpenWindows() {
  std::vector<engine::GameObject*> out;
  for (KeptPath& root : Layers().layers) {
    engine::GameObject* layer = root.Get();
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
