#pragma once
// screens/settings/DebugView.h — window 18 of a development build: the debug and
// development-server switches and the ways to the GM console and the ad debug log.
//
// Each switch button's first child is its "on" mark. Switching the server clears the saved user
// id first, so the next sign-in on the other server starts without one.

#include "engine/handle.h"
#include "shell/UIWindowBase.h"

class DebugView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _GMBtn;
  engine::Handle<engine::GameObject> _DebugBtn;
  engine::Handle<engine::GameObject> _DevServerBtn;
  engine::Handle<engine::GameObject> _AdLogBtn;  // opens the ad debug log

  void OnClickDebugBtn();
  void OnClickDevServerBtn();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  void UpdateMarks();
};
