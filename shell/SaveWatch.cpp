/*
 * Checks three things on each frame: a pending start notice, the backup timer and the state of the
 * last save.
 */
#include "shell/SaveWatch.h"

#include <memory>
#include <utility>

#include "engine/engine.h"
#include "engine/prefs.h"
#include "shell/GameUIUtils.h"
#include "shell/ToastView.h"

void SaveWatch::Toast(std::string text) {
  if (GameUIUtils::IsShowWindow(WindowID::ToastView)) GameUIUtils::CloseWindow(WindowID::ToastView);
  GameUIUtils::ShowWindow(WindowID::ToastView, std::make_shared<ToastModel>(std::move(text)));
}

void SaveWatch::Update() {
  // The exchange empties startNotice, so later frames skip it.
  if (!startNotice.empty()) Toast(std::exchange(startNotice, std::string()));
  const double now = engine::Engine::Current().EngineTime();
  if (now >= nextBackup_) {
    // Counted from now, so a late frame at 605 s sets 1205 and missed backups don't pile up.
    nextBackup_ = now + BACKUP_EVERY_SECONDS;
    engine::Prefs().BackupInBackground();
  }
  if (engine::Prefs().SaveFailure().empty()) {
    told_ = false;
  } else if (!told_) {
    told_ = true;
    Toast(std::string(CANNOT_SAVE));
  }
}
