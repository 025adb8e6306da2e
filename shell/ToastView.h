#pragma once
// shell/ToastView.h — the one-line notice window (id 14), such as "No enough money.".
//
// Shown with a ToastModel it shows the text and closes itself after 2.5 s of game time (the
// routine ends with the window when a caller closes it first). A shown toast is not replaced by a
// second show: callers close the visible one first.

#include <string>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

struct ToastModel : BaseWindowContextData {
  explicit ToastModel(std::string text) : ToastStr(std::move(text)) {}
  std::string ToastStr;
};

class ToastView : public WindowBase {
 public:
  static constexpr float SHOW_SECONDS = 2.5f;

  engine::Handle<engine::Label> _DesLanel;

  const std::string& ToastText() const { return m_toastDes; }
  // Closes the toast window when it is shown (a tap binding may use it).
  void CloseView();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  engine::Routine CloseLater();

  std::string m_toastDes;
};
