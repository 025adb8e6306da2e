#pragma once
// data/managers/ChapterWindows.h — the windows the chapter flow opens, behind one seam.
//
// The chapter flow shows three windows: the builder level-up notice (a queued pop-up), the
// chapter map after a chapter change and the box-opening window of a boss level or a map box
// (both at once), and it waits while the pop-up queue holds an entry. It reaches them only
// through the installed ChapterWindows; tests install a recorder. The default goes through
// GameUIUtils and the pop-up queue. It cannot fill a box yet: the box contents come from the
// box-reward builder, which is not part of the economy, so until that is installed the default
// logs the box it could not show. The round trips back into the flow (the box window advancing
// the level, the map calling CheckBuilder) are the windows' part.

#include <memory>
#include <string>

struct OpenBoxModel;

// The box to build and show: the reward groups text and whether closing it enters the next level.
struct PassBox {
  std::string rewardStr;
  bool passLevel = false;
  int level = 0;         // the boss level a pass box passes
  int openingBoxId = 0;  // GameStateManager::CurOpeningBoxId while it shows: 3 boss, 4 map
  // The contents, drawn and journaled when earned (nullptr: drawn when the box is shown).
  std::shared_ptr<OpenBoxModel> drawn;
};

class ChapterWindows {
 public:
  virtual ~ChapterWindows() = default;

  // BuilderLevelUpView with its target builder level (queued pop-up).
  virtual void ShowBuilderLevelUp(int targetBuilderLevel) = 0;
  // MapView with the new-chapter sequence (isUnlockChapter true), at once.
  virtual void ShowMap() = 0;
  // Draws a box and journals it when it is earned (a boss level's win, a chapter's change),
  // before it waits to open: a stop in between still pays the box (and passes the boss level) at
  // the next start. The default leaves the box to be drawn when shown.
  virtual void DrawPassBox(PassBox& /*box*/) {}
  // OpenBoxView with the box built from `box` (or drawn already), at once.
  virtual void ShowOpenBox(const PassBox& box) = 0;
  // Whether a pop-up is waiting to show: the pop-up queue holds an entry, or a tutorial block
  // guides (its queued windows wait for it, and the map must not cover what its steps point at).
  virtual bool IsPopUpWaiting() const = 0;

  // The installed windows; the logging default when none is installed.
  static ChapterWindows& Current();
  // nullptr restores the default.
  static void Install(std::shared_ptr<ChapterWindows> windows);
};
