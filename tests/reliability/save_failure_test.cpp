// A full disk during play: the player is told once, the save is retried, and told again only
// after a save has gone through.

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "reliability/crash_vfs.h"
#include "shell/GameUIUtils.h"
#include "shell/SaveWatch.h"
#include "shell/ToastView.h"

namespace e2e_test {
namespace {

// Plays `seconds` a second at a time; how often the "cannot save" toast came up meanwhile.
// Before each second the store's writer finishes what it was handed, as it would at the game's
// real pace (a test plays a second in a few milliseconds, far quicker than a busy disk).
int CannotSaveToasts(GameRun& run, int seconds) {
  int shown = 0;
  bool showing = false;
  for (int s = 0; s < seconds; ++s) {
    engine::Prefs().WaitForBackground();
    run.Frames(60);
    bool now = false;
    for (ToastView* toast : engine::Engine::Current().FindObjectsOfType<ToastView>()) {
      now = now || (GameUIUtils::IsShowWindow(WindowID::ToastView) &&
                    toast->ToastText() == SaveWatch::CANNOT_SAVE);
    }
    shown += now && !showing;
    showing = now;
  }
  return shown;
}

TEST_F(EndToEnd, AFullDiskIsToldOnceUntilASaveSucceeds) {
  CrashVfs vfs;
  GameRun run(dir_, false);
  engine::GameObject* watch = engine::Engine::Current().CreateObject("SaveWatch");
  watch->AddComponent<SaveWatch>();
  run.Frames(2);

  vfs.DiskFull(true);
  EXPECT_EQ(CannotSaveToasts(run, 90), 1) << "told once over four failed saves";
  engine::Prefs().WaitForBackground();
  EXPECT_EQ(engine::Prefs().SaveFailure(), "disk full");
  EXPECT_GE(log.Errors().size(), 2u);

  vfs.DiskFull(false);
  EXPECT_EQ(CannotSaveToasts(run, 45), 0);
  engine::Prefs().WaitForBackground();
  EXPECT_EQ(engine::Prefs().SaveFailure(), "");
  vfs.DiskFull(true);
  EXPECT_EQ(CannotSaveToasts(run, 45), 1) << "told again after a save went through";
  vfs.DiskFull(false);
}

}  // namespace
}  // namespace e2e_test
