#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <unistd.h>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render/art.h"
#include "engine/render/renderer.h"
#include "render_png_probe.h"

namespace engine {
namespace {

std::filesystem::path TempPng(const std::string& name) {
  // The process id keeps parallel runs (other worktrees, ctest -j) apart.
  return std::filesystem::temp_directory_path() /
         ("mergetd_" + name + "_" + std::to_string(getpid()) + ".png");
}

DrawItem Shape(ScreenRect rect, Color color) {
  DrawItem item;
  item.rect = rect;
  item.color = color;
  return item;
}

TEST(SdlRenderer, OffscreenFrameIsWrittenAsPng) {
  auto renderer = MakeSdlRenderer({});
  ASSERT_NE(renderer, nullptr);
  DrawList list;
  list.items.push_back(Shape({100, 100, 200, 200}, Color::FromRgb24(0x204080)));
  DrawItem half = Shape({100, 400, 200, 100}, Color::FromRgb24(0xC00000));
  half.fill = 0.5f;
  list.items.push_back(half);
  // Clipped away entirely: must not show.
  DrawItem clipped = Shape({600, 100, 100, 100}, Color::FromRgb24(0x00FF00));
  clipped.clip = ScreenRect{0, 0, 500, 1920};
  list.items.push_back(clipped);
  DrawItem text;
  text.kind = DrawItem::Kind::Text;
  text.rect = {100, 700, 800, 100};
  text.text = "[FFFF00]Hello[-] world";
  text.fontSize = 60;
  list.items.push_back(text);
  renderer->Present(list);
  const auto file = TempPng("offscreen");
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  EXPECT_EQ(PixelAt(file, 200, 200), 0x204080u);
  EXPECT_EQ(PixelAt(file, 150, 450), 0xC00000u);        // inside the filled half
  EXPECT_EQ(PixelAt(file, 250, 450), Rgb(list.clear));  // past the fill amount
  EXPECT_EQ(PixelAt(file, 650, 150), Rgb(list.clear));
  std::filesystem::remove(file);
}

TEST(SdlRenderer, ScaledSurfaceAndHeadlessStillPictureTheWholeScreen) {
  SdlRendererOptions small;
  small.surfaceWidth = 270;
  small.surfaceHeight = 480;
  auto renderer = MakeSdlRenderer(small);
  ASSERT_NE(renderer, nullptr);
  HeadlessRenderer headless;
  DrawList list;
  DrawItem disc = Shape({440, 860, 200, 200}, Color::FromRgb24(0xE0B030));
  disc.shape = PlaceholderShape::Ellipse;
  list.items.push_back(disc);
  for (Renderer* r : {static_cast<Renderer*>(renderer.get()), static_cast<Renderer*>(&headless)}) {
    r->Present(list);
    const auto file = TempPng("scaled");
    ASSERT_TRUE(r->SaveScreenshot(file));
    EXPECT_EQ(PixelAt(file, 540, 960), Rgb(disc.color));
    EXPECT_EQ(PixelAt(file, 445, 865), Rgb(list.clear));  // outside the ellipse, inside its box
    std::filesystem::remove(file);
  }
}

TEST(SdlRenderer, ScreenshotErrorsAreReported) {
  LogCapture log;
  auto renderer = MakeSdlRenderer({});
  ASSERT_NE(renderer, nullptr);
  EXPECT_FALSE(renderer->SaveScreenshot(TempPng("none")));  // nothing drawn yet
  renderer->Present({});
  EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent/dir/shot.png"));
  EXPECT_TRUE(log.HasError("screenshot"));
}

DrawItem PictureItem(const PicturePtr& picture, ScreenRect rect) {
  DrawItem item = Shape(rect, Color{});
  item.kind = DrawItem::Kind::Picture;
  item.picture = picture;
  return item;
}

// An emoji, a plate in its own colour and a coin, for the renderer's picture tests.
ArtTable PictureTable() {
  ArtTable table;
  table.Clear();
  table.LoadText(R"({"pictures": {"flame": {"emoji": "🔥"}, "coin": {"emoji": "U+1FA99"},
                                  "plate": {"shape": "panel", "fill": "#30A050"}}})",
                 "test");
  return table;
}

TEST(SdlRenderer, PicturesAreRasterisedOncePerSizeAndEmojiKeepTheirColours) {
  auto renderer = MakeSdlRenderer({});
  ASSERT_NE(renderer, nullptr);
  const ArtTable table = PictureTable();
  DrawList list;
  list.items.push_back(PictureItem(table.Find("", "flame"), {100, 100, 300, 300}));
  list.items.push_back(PictureItem(table.Find("", "plate"), {500, 100, 400, 150}));
  list.items.push_back(PictureItem(ArtTable::Missing(), {500, 500, 200, 200}));
  renderer->Present(list);
  renderer->Present(list);
  EXPECT_EQ(renderer->CachedPictures(), 3u);
  // A sprite that grows frame by frame gets a few textures, not one per size.
  for (int i = 0; i < 20; ++i) {
    list.items[0].rect.w = 300.0f + static_cast<float>(i);
    renderer->Present(list);
  }
  EXPECT_LE(renderer->CachedPictures(), 8u);
  const auto file = TempPng("pictures");
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  const std::uint32_t flame = PixelAt(file, 250, 300);
  EXPECT_GT((flame >> 16) & 0xFF, flame & 0xFF) << std::hex << flame;  // more red than blue
  EXPECT_EQ(PixelAt(file, 700, 175), 0x30A050u);  // the plate, in its own colour
  EXPECT_EQ(PixelAt(file, 520, 600), 0xFF00FFu);  // the missing mark
  std::filesystem::remove(file);
}

// An opaque picture over the whole screen hides what lies under it and is copied as it is; a
// translucent one still lets it through, and what lies over it still blends onto it.
TEST(SdlRenderer, AnOpaqueFullScreenPictureHidesWhatIsUnderIt) {
  auto renderer = MakeSdlRenderer({});
  ASSERT_NE(renderer, nullptr);
  ArtTable table;
  table.Clear();
  table.LoadText(R"({"pictures": {"field": {"shape": "rect", "fill": "#2060A0"},
                                  "plate": {"shape": "rect", "fill": "#FFFFFF"}}})",
                 "test");
  DrawList list;
  list.items.push_back(Shape({0, 0, kScreenWidth, kScreenHeight}, Color::FromRgb24(0xC00000)));
  list.items.push_back(PictureItem(table.Find("", "field"), {0, 0, kScreenWidth, kScreenHeight}));
  list.items.push_back(PictureItem(table.Find("", "plate"), {100, 100, 200, 200}));
  list.items.back().color.a = 0.5f;
  const auto file = TempPng("cover");
  for (const float coverAlpha : {1.0f, 0.5f}) {
    list.items[1].color.a = coverAlpha;
    renderer->Present(list);
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    const std::uint32_t field = PixelAt(file, 600, 900), plate = PixelAt(file, 200, 200);
    if (coverAlpha == 1.0f) {
      EXPECT_EQ(field, 0x2060A0u);
    } else {
      EXPECT_NEAR(static_cast<int>(field >> 16), (0xC0 + 0x20) / 2, 2) << std::hex << field;
    }
    // Half white over the field.
    EXPECT_NEAR(static_cast<int>(plate & 0xFF), (static_cast<int>(field & 0xFF) + 0xFF) / 2, 2)
        << std::hex << plate;
  }
  std::filesystem::remove(file);
}

// A window over the battle: what the window's opaque backdrop and panel hide is not drawn, yet
// every pixel that shows is as if all were drawn: the dim around the panel, a translucent plate
// half under the panel, a clipped item, text over the panel.
TEST(SdlRenderer, ItemsHiddenByLaterOpaqueOnesLeaveTheVisiblePixelsAsDrawn) {
  auto renderer = MakeSdlRenderer({});
  ASSERT_NE(renderer, nullptr);
  DrawList list;
  list.items.push_back(Shape({0, 0, kScreenWidth, kScreenHeight}, Color::FromRgb24(0x00C000)));
  list.items.push_back(Shape({0, 0, kScreenWidth, kScreenHeight}, Color::FromRgb24(0x102030)));
  DrawItem clipped = Shape({0, 0, 500, 500}, Color::FromRgb24(0xC0C000));
  clipped.clip = ScreenRect{0, 0, 50, 50};
  list.items.push_back(clipped);
  list.items.push_back(Shape({0, 0, kScreenWidth, kScreenHeight}, Color::FromRgb24(0, 0.5f)));
  list.items.push_back(Shape({30, 1800, 100, 100}, Color::FromRgb24(0xFFFFFF, 0.5f)));
  list.items.push_back(Shape({60, 100, 960, 1720}, Color::FromRgb24(0x4050A0)));
  DrawItem text = Shape({100, 200, 800, 100}, Color::FromRgb24(0xFFFFFF));
  text.kind = DrawItem::Kind::Text;
  text.text = "IIIIIIIIIIIIIIIIIIIIIIII";
  text.fontSize = 90;
  list.items.push_back(text);
  const auto file = TempPng("hidden");
  renderer->Present(list);
  renderer->Present(list);  // a second frame over the first draws the same
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  struct Probe {
    int x, y;
    std::uint32_t rgb;
  };
  const Probe probes[] = {
      {20, 20, 0x606000},     // the clipped item, dimmed by half
      {20, 80, 0x081018u},    // the backdrop, dimmed (its green under it never shows)
      {55, 20, 0x081018u},    // beside the clip
      {40, 1850, 0x84888C},   // the plate where it shows, over the dimmed backdrop
      {100, 1810, 0x4050A0},  // the plate under the panel: the panel
      {540, 1000, 0x4050A0},  // the panel
  };
  for (const Probe& p : probes) {
    const std::uint32_t got = PixelAt(file, p.x, p.y);
    for (int shift : {16, 8, 0}) {
      EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF),
                  static_cast<int>((p.rgb >> shift) & 0xFF), 2)
          << p.x << "," << p.y << std::hex << " got " << got << " want " << p.rgb;
    }
  }
  // Some of the text's white is on the panel.
  bool white = false;
  for (int x = 100; x < 160 && !white; x += 2) white = PixelAt(file, x, 250) == 0xFFFFFFu;
  EXPECT_TRUE(white);
  std::filesystem::remove(file);
}

TEST(SdlRenderer, MissingEmojiFontNamesItsPackageAndStillDraws) {
  LogCapture log;
  SdlRendererOptions options;
  options.emojiFontPath = "/nonexistent/emoji.ttf";
  auto renderer = MakeSdlRenderer(options);
  ASSERT_NE(renderer, nullptr);
  const ArtTable table = PictureTable();
  DrawList list;
  list.items.push_back(PictureItem(table.Find("", "coin"), {100, 100, 200, 200}));
  renderer->Present(list);
  EXPECT_TRUE(log.HasError("fonts-noto-color-emoji"));
  const auto file = TempPng("nofont");
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  EXPECT_NE(PixelAt(file, 200, 200), Rgb(list.clear));  // the stand-in disc
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(SdlWindow, LetterboxedWindowMapsPointsAndPicturesTheScreen) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a window without a display
  SdlRendererOptions options;
  options.offscreen = false;
  options.vsync = false;
  options.placement = WindowPlacement{10, 20, 540, 600, false};  // wider than 9:16: bars left/right
  auto renderer = MakeSdlRenderer(options);
  if (!renderer) GTEST_SKIP() << "no SDL video driver here";
  float sx = 0, sy = 0;
  // 600 high shows 1920 units: 0.3125 px per unit; the picture is 337.5 px wide, centred.
  EXPECT_TRUE(renderer->WindowToScreen(270, 300, &sx, &sy));
  EXPECT_NEAR(sx, 540.0f, 4.0f);
  EXPECT_NEAR(sy, 960.0f, 4.0f);
  EXPECT_FALSE(renderer->WindowToScreen(10, 300, &sx, &sy));  // on the left bar
  DrawList list;
  list.items.push_back(Shape({0, 0, 1080, 960}, Color::FromRgb24(0x336699)));
  renderer->Present(list);
  const auto file = TempPng("window");
  ASSERT_TRUE(renderer->SaveScreenshot(file));
  EXPECT_EQ(PixelAt(file, 540, 100), 0x336699u);
  EXPECT_EQ(PixelAt(file, 540, 1800), Rgb(list.clear));
  std::filesystem::remove(file);
  auto placement = renderer->Placement();
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->width, 540);
  EXPECT_EQ(placement->height, 600);
}

TEST(SdlWindow, PlacementIsKeptInThePreferences) {
  auto prefs = MakeMemoryPreferences();
  EXPECT_FALSE(LoadWindowPlacement(*prefs));
  SaveWindowPlacement(*prefs, {30, 40, 608, 1080, true});
  auto back = LoadWindowPlacement(*prefs);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->x, 30);
  EXPECT_EQ(back->height, 1080);
  EXPECT_TRUE(back->fullscreen);
  prefs->SetInt("window.width", 3);  // corrupt: ignored, the first-run size is used
  EXPECT_FALSE(LoadWindowPlacement(*prefs));
}

TEST(SdlWindow, KeptPlacementIsFittedToTheDisplaysThereAre) {
  // A laptop panel with a task bar, and a second monitor to its right.
  const DisplayArea laptop{0, 0, 1366, 728};
  const DisplayArea second{1366, 0, 1920, 1040};
  struct Case {
    const char* what;
    std::vector<DisplayArea> displays;
    WindowPlacement kept;
    WindowPlacement expected;
  };
  const Case cases[] = {
      {"on screen: kept as it is", {laptop}, {100, 50, 360, 640}, {100, 50, 360, 640}},
      {"mostly on screen: kept", {laptop}, {1100, 50, 360, 640}, {1100, 50, 360, 640}},
      {"on the second monitor, which is there",
       {laptop, second},
       {2000, 100, 540, 960},
       {2000, 100, 540, 960}},
      {"on a second monitor that is gone: centred",
       {laptop},
       {2000, 40, 360, 640},
       {503, 44, 360, 640}},
      {"mostly off the left edge: centred", {laptop}, {-300, 40, 360, 640}, {503, 44, 360, 640}},
      {"taller than the panel: shrunk at 9:16 and centred",
       {laptop},
       {0, 0, 608, 1080},
       {478, 0, 409, 728}},
      {"too tall for the monitor it is on: fitted there",
       {laptop, second},
       {1500, 0, 1080, 1920},
       {2033, 0, 585, 1040}},
      {"no display known: unchanged", {}, {5000, 5000, 360, 640}, {5000, 5000, 360, 640}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement fitted = FitWindowPlacement(c.kept, c.displays);
    EXPECT_EQ(fitted.x, c.expected.x);
    EXPECT_EQ(fitted.y, c.expected.y);
    EXPECT_EQ(fitted.width, c.expected.width);
    EXPECT_EQ(fitted.height, c.expected.height);
  }
  WindowPlacement fullscreen{4000, 0, 360, 640, true};
  EXPECT_TRUE(FitWindowPlacement(fullscreen, {laptop}).fullscreen);
}

}  // namespace
}  // namespace engine
