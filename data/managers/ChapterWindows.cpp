/*
 * Turns the chapter flow's window requests into GameUIUtils windows and reward boxes, unless
 * another implementation is installed. Current chooses on each call between the installed object
 * and one built-in default, so callers need no null check and no set-up order.
 */
#include "data/managers/ChapterWindows.h"

#include "data/managers/RewardManagers.h"
#include "data/managers/RewardWindows.h"
#include "guides/GuideManager.h"
#include "screens/BuilderLevelUpViewModel.h"
#include "screens/MapViewModel.h"
#include "shell/GameUIUtils.h"
#include "shell/UIPopWindowsDefine.h"

namespace {

class GameChapterWindows : public ChapterWindows {
 public:
  void ShowBuilderLevelUp(int targetBuilderLevel) override {
    auto model = std::make_shared<BuilderLevelUpViewModel>();
    model->TargetBuilderLevel = targetBuilderLevel;
    GameUIUtils::ShowWindow(WindowID::BuilderLevelUpView, std::move(model), false);
  }
  void ShowMap() override {
    auto model = std::make_shared<MapViewModel>();
    model->isUnlockChapter = true;
    GameUIUtils::ShowWindow(WindowID::MapView, std::move(model), false);
  }
  void DrawPassBox(PassBox& box) override {
    // The level goes along only when closing the box passes it; a box that passes no level is
    // drawn with 0.
    box.drawn =
        RewardManagers::DrawPassBox(box.rewardStr, box.passLevel ? box.level : 0, box.openingBoxId);
  }
  void ShowOpenBox(const PassBox& box) override {
    if (box.drawn) {
      RewardWindows::Current().ShowOpenBox(box.drawn);
    } else {
      RewardManagers::ShowPassBox(box.rewardStr, box.passLevel ? box.level : 0);
    }
  }
  bool IsPopUpWaiting() const override {
    return UIPopWindowsDefine::Instance().IsReadyShowWindow() ||
           GuideManager::Instance().IsGuiding();
  }
};

std::shared_ptr<ChapterWindows>& Installed() {
  // Built on first use, so Install works even during another file's static initialisation.
  static std::shared_ptr<ChapterWindows> installed;
  return installed;
}

}  // namespace

ChapterWindows& ChapterWindows::Current() {
  static GameChapterWindows fallback;
  // Don't keep the reference across an Install: it dies with the last shared owner of the replaced
  // object.
  return Installed() ? *Installed() : fallback;
}

void ChapterWindows::Install(std::shared_ptr<ChapterWindows> windows) {
  Installed() = std::move(windows);
}
