/*
 * Shows the payload's text and starts the routine that later closes the window.
 */
#include "shell/ToastView.h"

#include "shell/GameUIUtils.h"

void ToastView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // A payload of another type fails the cast and is treated like none.
  auto toast = std::dynamic_pointer_cast<ToastModel>(contextData);
  if (toast == nullptr) return;  // without a payload: an empty label, closed by its caller
  m_toastDes = toast->ToastStr;
  if (auto* label = _DesLanel.Get()) label->SetText(m_toastDes);
  StartRoutine(CloseLater());
}

engine::Routine ToastView::CloseLater() {
  co_await engine::WaitSeconds(SHOW_SECONDS);
  // Tested after the wait, so that a close is asked for only while the toast is still shown.
  if (GameUIUtils::IsShowWindow(WindowID::ToastView)) GameUIUtils::CloseWindow(WindowID::ToastView);
}

void ToastView::CloseView() {
  if (GameUIUtils::IsShowWindow(WindowID::ToastView)) GameUIUtils::CloseWindow(WindowID::ToastView);
}
