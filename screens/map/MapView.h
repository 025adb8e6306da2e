#pragma once
// screens/map/MapView.h — window 15: the chapter map.
//
// One node per chapter lies on a tall map that the player scrolls with vertical drags or the
// mouse wheel; each node carries its tag (unlocked, current, finished) and its picture with the
// lock. Opened by hand the map glides to the current chapter and shows its close button at once.
// Opened by the chapter flow after a chapter is completed (MapViewModel with isUnlockChapter) it
// runs the unlocking sequence: it glides to the finished chapter, plays the chest there (1 s, plus
// any running map intro guide) and 3.5 s later lets the chapter flow show the map box; once that
// box window is gone it glides to the new chapter, shows the close button 1.5 s later, and when
// the queued card windows are done animates the new chapter's tag and tells the tutorial.
// Destroying the window after an automatic opening runs the builder check of a chapter change.
// A glide brings its node to the middle of the screen, as far as the map reaches.

#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "screens/map/MapParts.h"
#include "shell/UIWindowBase.h"

struct MapViewModel;
class BossBoxContent;

class MapView : public WindowBase {
 public:
  engine::Handle<MapDirector> _Director;
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<OnDragMap> _OnDragMap;
  engine::Handle<BossBoxContent> _BossBoxContent;
  engine::Handle<engine::GameObject> _GuidePos;
  std::vector<engine::Handle<MapLevelItem>> _MapLevels;

  void CloseView();
  int CurrentChapter() const { return currentChapter; }
  // The node of a chapter (1 first), or nullptr when the layout has none.
  MapLevelItem* LevelItemOf(int chapter) const;

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateView();
  void UpdateLevelItems();
  void GlideTo(int chapter);
  void SetTag(int chapter, bool isUnlock, bool isGoing, bool isBox);
  void ShowCloseButton();
  bool IsUnlocking() const;
  engine::Routine DelayShowBoxAnim();
  engine::Routine DelaySetClose();
  engine::Routine DelayPlayTagAnim();

  int currentChapter = 0;
  std::shared_ptr<MapViewModel> model;
};
