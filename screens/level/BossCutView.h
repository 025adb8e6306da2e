#pragma once
// screens/level/BossCutView.h — window 20: when a boss reached the end, offers to weaken the boss
// for a rewarded video and play the level again; closing it loses the level (FailThisLevel).
//
// The video goes through VideoAdsManager with the place weaken_boss. On AD_SUCCESS the boss of the
// replay is weakened (GameStateManager::WeakenBoss), ReShowLevel is sent and the window closes; a
// failed or cancelled video leaves the window open. A result that arrives after the window closed
// does nothing.

#include <memory>
#include <string>

#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

enum class AdResult : int;

class BossCutView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _VideoBtn;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Sprite> _BossSpr;

  void ClickClose();
  void ClickAdBtn();
  void PlayVideoInfo(const std::string& network, const std::string& placementId);
  void HandleAdResult(AdResult result, const std::string& network, const std::string& place,
                      const std::string& placementId);

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
};
