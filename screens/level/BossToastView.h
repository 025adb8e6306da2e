#pragma once
// screens/level/BossToastView.h — window 9: the banner that announces the boss, or (with
// BossToastModel true) only the plain red warning plane of an enemy reaching the end.

#include <memory>

#include "engine/handle.h"
#include "shell/UIWindowBase.h"

class BossToastView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _ToastLine;
  engine::Handle<engine::GameObject> _ToastPlaneBoss;
  engine::Handle<engine::GameObject> _ToastPlane;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override {}
};
