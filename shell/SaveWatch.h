#pragma once
// shell/SaveWatch.h — keeps the player told about the saved progress, and its last good copy.
//
// A component of the running game. When the preferences' latest save failed it shows the toast
// "Progress cannot be saved" once, and again only after a save has succeeded and a later one
// failed (the store's own timer retries the save and logs each failure). A notice given at the
// start (what a damaged file's salvage kept) is shown once as a toast. Every 10 minutes of play
// it asks the preferences for a backup of what is saved (pause and quit ask for one too).
// Main thread only.

#include <string>
#include <string_view>

#include "engine/component.h"

class SaveWatch : public engine::Component {
 public:
  static constexpr std::string_view CANNOT_SAVE = "Progress cannot be saved";
  static constexpr double BACKUP_EVERY_SECONDS = 600.0;

  // Shown once as a toast on the next frame.
  std::string startNotice;

 protected:
  void Update() override;

 private:
  static void Toast(std::string text);

  bool told_ = false;
  double nextBackup_ = BACKUP_EVERY_SECONDS;
};
