// The splash and a toast as the player sees them: pixels of a PNG of the frame.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "shell/ToastView.h"
#include "tests/shell/windows_fixture.h"

namespace windows_test {
namespace {

class WindowPictures : public ShellSceneTest {
 protected:
  // 0xRRGGBB of one pixel of a fresh screenshot, in virtual screen units from the top left.
  std::uint32_t PixelAt(int x, int y) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("mergetd_windows_frame_" + std::to_string(getpid()) + ".png");
    EXPECT_TRUE(ui.Screenshot(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    std::filesystem::remove(file);
    if (loaded == nullptr) {
      ADD_FAILURE() << IMG_GetError();
      return 0;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    const int px = x * s->w / 1080;
    const int py = y * s->h / 1920;
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + py * s->pitch;
    const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[px];
    SDL_FreeSurface(s);
    return argb & 0xFFFFFF;
  }
};

TEST_F(WindowPictures, TheSplashCoversTheScreenAndAToastShowsOverTheGame) {
  const std::uint32_t empty = PixelAt(100, 100);

  GameUIUtils::ShowWindow(WindowID::SplashView);
  Seconds(0.1);
  EXPECT_NE(PixelAt(100, 100), empty) << "the splash background";
  Seconds(3.0);
  EXPECT_EQ(PixelAt(100, 100), empty) << "gone once the bar is full";

  const int toastX = 150, toastY = 960 - 240;  // the toast box's left part
  const std::uint32_t before = PixelAt(toastX, toastY);
  GameUIUtils::ShowWindow(WindowID::ToastView, std::make_shared<ToastModel>("No enough money."));
  Seconds(0.5);
  EXPECT_NE(PixelAt(toastX, toastY), before);
  Seconds(2.5);
  EXPECT_EQ(PixelAt(toastX, toastY), before);
}

}  // namespace
}  // namespace windows_test
