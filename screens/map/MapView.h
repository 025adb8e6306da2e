#pragma once
// screens/map/MapView.h — window 15: the chapter map.
//
// Opened by hand it shows its close button at once. Opened by the chapter flow after a chapter is
// completed (MapViewModel with isUnlockChapter) it runs the unlocking sequence: after the chest
// moment (1 s, plus any running map intro guide, plus 3.5 s) it lets the chapter flow show the map
// box; once that box window is gone the close button appears 1.5 s later, and the new chapter's
// tag is announced to the tutorial when the queued card windows are done. Destroying the window
// after an automatic opening runs the builder check that follows a chapter change.
//
// This first version draws the stage and its chapter tags as plain labels: there is no map art
// yet, so the map does not scroll or glide.

#include <memory>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/ui/widget.h"
#include "shell/UIWindowBase.h"

struct MapViewModel;

class MapView : public WindowBase {
 public:
  engine::Handle<engine::GameObject> _CloseBtn;
  engine::Handle<engine::Label> _StageLabel;

  void CloseView();

 protected:
  void OnCreatWindow() override {}
  void OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) override;
  void OnDestroyWindow() override;
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

 private:
  void UpdateView();
  void ShowCloseButton();
  bool IsUnlocking() const;
  engine::Routine DelayShowBoxAnim();
  engine::Routine DelaySetClose();
  engine::Routine DelayPlayTagAnim();

  int currentChapter = 0;
  std::shared_ptr<MapViewModel> model;
};
