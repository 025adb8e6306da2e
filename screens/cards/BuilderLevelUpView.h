#pragma once
// screens/cards/BuilderLevelUpView.h — window 13: the builder reaches the level the chapter asks
// for.
//
// The builder keeps its old level while the window shows; closing it (either button) stores the new
// level, tells the quick-buy button and the tutorial, runs the merge-space check and, when the
// builder level changed, merges equal towers automatically. A window shown without its payload
// closes at once.

#include <memory>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

struct BuilderLevelUpViewModel;

class BuilderLevelUpView : public WindowBase {
 public:
  engine::Handle<engine::Label> _LevelLabel;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::GameObject> _RewardBtn;

  void ClickClose();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;

 private:
  std::shared_ptr<BuilderLevelUpViewModel> model;
};
