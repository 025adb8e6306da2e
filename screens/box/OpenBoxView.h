#pragma once
// screens/box/OpenBoxView.h — window 4: opens a box and hands its rewards to the player.
//
// A plain first version of the box window: on show it lists every reward of its OpenBoxModel and
// credits each record once through the pending-reward journal; its button closes it. When it is
// destroyed it credits whatever the journal still holds for the box, sends CloseOpenBoxView and,
// for a boss or map box (OpenPassBoxReward), enters the next level. The box and card animations
// are left out: there is no art for them yet.

#include <memory>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

struct OpenBoxModel;

class OpenBoxView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _ClaimBtn;
  engine::Handle<engine::Label> _RewardLabel;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;

 private:
  std::shared_ptr<OpenBoxModel> model_;
};
