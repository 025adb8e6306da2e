/*
 * Wires the buttons of the debug window and flips the two switches. A click on a switch writes the
 * inverse of its present value to DebugManager, and UpdateMarks then reads both values back, so
 * the marks follow the manager's state and the window keeps no copy of its own.
 */
#include "screens/settings/DebugView.h"

#include "ads/mediation/DebugEventLogView.h"
#include "data/store/CommonDataHanadler.h"
#include "screens/common/ScreenUtils.h"
#include "screens/settings/DebugManager.h"
#include "shell/GameUIUtils.h"

namespace {

// A button without children has no mark to switch, and calling front() on an empty list would be
// undefined, so that is checked first.
void SetMark(engine::GameObject* button, bool on) {
  if (button == nullptr || button->Children().empty()) return;
  button->Children().front()->SetActive(on);
}

}  // namespace

void DebugView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  UpdateMarks();
  ScreenUtils::BindClick(_DebugBtn.Get(), [this] { OnClickDebugBtn(); });
  ScreenUtils::BindClick(_DevServerBtn.Get(), [this] { OnClickDevServerBtn(); });
  ScreenUtils::BindClick(_GMBtn.Get(), [] { GameUIUtils::ShowWindow(WindowID::GMView); });
  ScreenUtils::BindClick(_AdLogBtn.Get(), [] { DebugEventLogController::ShowDebugView(); });
  ScreenUtils::BindClick(_CloseBtn.Get(), [] { GameUIUtils::CloseWindow(WindowID::DebugView); });
}

void DebugView::OnClickDebugBtn() {
  DebugManager& debug = DebugManager::Instance();
  debug.SetIsDebug(!debug.IsDebug());
  UpdateMarks();
}

void DebugView::OnClickDevServerBtn() {
  CommonDataHanadler::Instance().SetUserID("");
  DebugManager& debug = DebugManager::Instance();
  debug.SetIsDevServer(!debug.IsDevServer());
  UpdateMarks();
}

void DebugView::UpdateMarks() {
  const DebugManager& debug = DebugManager::Instance();
  SetMark(_DebugBtn.Get(), debug.IsDebug());
  SetMark(_DevServerBtn.Get(), debug.IsDevServer());
}
