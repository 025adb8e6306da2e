#pragma once
// screens/level/LevelToastView.h — window 10: the level-start toast (the level's digits or the
// boss banner), the victory toast and the defeat toast. It closes itself after about 2.8 s
// (start) or 3.2 s (result) and, as it closes, tells the tutorial and the main-view notices what
// followed the level (CheckGuide).

#include <memory>
#include <optional>
#include <vector>

#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/controls.h"
#include "engine/ui/widget.h"
#include "screens/level/LevelWindowModels.h"
#include "shell/UIWindowBase.h"

class LevelToastView : public WindowBase {
 public:
  static constexpr float START_WAIT = 0.8f;

  engine::Handle<engine::GameObject> _NormalToast;
  engine::Handle<engine::Animation> _ToastAnimation;
  engine::Handle<engine::GameObject> _BossToast;
  engine::Handle<engine::GameObject> _VictoryToast;
  engine::Handle<engine::GameObject> _FailToast;
  engine::Handle<engine::Table> _LevelTable;
  engine::Handle<engine::GameObject> _BG;
  engine::Handle<engine::GameObject> _Mask;
  std::vector<engine::Handle<engine::Sprite>> _LevelSprList;

  // The follow-up rules, in order (see the window's description).
  void CheckGuide(bool canAutoMergeTower);

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override {}

 private:
  bool IsStart() const { return toastModel == nullptr; }
  bool IsBossLevel() const { return curChapterData && curChapterData->IsBoss; }
  engine::Routine CloseToastView();
  engine::Routine PlayToastAnim();
  void ShrinkVictory();

  std::shared_ptr<LevelToastModel> toastModel;
  std::optional<ChapterDataModel> curChapterData;
};
