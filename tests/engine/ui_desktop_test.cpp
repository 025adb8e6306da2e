/*
 * Runs the desktop front end without a window and with one, and checks what Finish leaves behind:
 * a screenshot file in the first case, the saved window placement in the second. Preferences are
 * held in memory, and the windowed test is skipped where no window can be opened.
 */
#include "engine/ui/desktop.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/prefs.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {

TEST(DesktopUi, HeadlessRunStillWritesTheScreenshot) {
  Engine engine;
  DesktopUi desktop(engine, {true, nullptr});
  EXPECT_FALSE(desktop.Windowed());
  GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<UiRoot>();
  engine.CreateObject("Bar", root)->AddComponent<Sprite>()->spriteName = "bar";
  engine.RunFrames(2);
  const auto file = std::filesystem::temp_directory_path() /
                    ("mergetd_desktop_" + std::to_string(getpid()) + ".png");
  EXPECT_TRUE(desktop.Finish(file));
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  std::filesystem::remove(file);
  EXPECT_FALSE(desktop.Finish("/nonexistent/dir/shot.png"));
}

TEST(DesktopUi, WindowPlacementIsRememberedAcrossRuns) {
  // The last argument 0 keeps a driver already chosen in the environment. Both must be set before
  // DesktopUi is built.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto prefs = MakeMemoryPreferences();
  SaveWindowPlacement(*prefs, {5, 6, 360, 640, false});
  Engine engine;
  DesktopUi desktop(engine, {false, prefs.get()});
  if (!desktop.Windowed()) GTEST_SKIP() << "no SDL video driver here";
  // With the saved width deleted, the 360 read back below must have been written by Finish.
  prefs->DeleteKey("window.width");
  EXPECT_TRUE(desktop.Finish(""));
  auto kept = LoadWindowPlacement(*prefs);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->width, 360);
  EXPECT_EQ(kept->height, 640);
}

}  // namespace
}  // namespace engine
