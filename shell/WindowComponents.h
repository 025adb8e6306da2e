#pragma once
// shell/WindowComponents.h — the layout names of the window framework's components, and the
// fields every window's layout sets.
//
// RegisterShellComponents() (idempotent) adds to the engine's component registry:
// "UICenterMasterManager", "WindowTweenAnim", "SplashView", "ToastView", "PlaceholderWindow",
// "SoundManager", "BulletPool", "FuncLabelPool", "CollectCoinsPool". Window classes of other
// folders register through RegisterWindow<T>(name), which adds the window base fields
// "_WindowID", "_WindowType", "_ColliderMode", "IsNeedWindowAnima" and "IsNeedPauseGame"
// (ids and types by member name or number).

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/layout.h"
#include "shell/UIResourceDefine.h"
#include "shell/UIWindowBase.h"

namespace WindowComponents {

std::vector<std::pair<std::string, WindowID>> WindowIdNames();

template <class T>
engine::ComponentBinder<T> RegisterWindow(std::string name) {
  static_assert(std::is_base_of_v<WindowBase, T>, "a window derives from WindowBase");
  auto binder = engine::ComponentRegistry::Instance().Register<T>(std::move(name));
  binder.Enum("_WindowID", &WindowBase::_WindowID, WindowIdNames())
      .Enum("_WindowType", &WindowBase::_WindowType,
            {{"Normal", UIWindowType::Normal},
             {"Fixed", UIWindowType::Fixed},
             {"PopUp", UIWindowType::PopUp}})
      .Enum("_ColliderMode", &WindowBase::_ColliderMode,
            {{"None", UIWindowColliderMode::None},
             {"Normal", UIWindowColliderMode::Normal},
             {"WithBg", UIWindowColliderMode::WithBg}})
      .Field("IsNeedWindowAnima", &WindowBase::IsNeedWindowAnima)
      .Field("IsNeedPauseGame", &WindowBase::IsNeedPauseGame);
  return binder;
}

}  // namespace WindowComponents

// A window that shows only what its layout holds: the stand-in layout of a window id whose own
// window class comes later.
class PlaceholderWindow : public WindowBase {
 protected:
  void OnCreatWindow() override {}
};

void RegisterShellComponents();
