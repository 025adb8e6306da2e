// The game played end to end by the built-in player, from a fresh data folder.

#include <filesystem>

#include "battle/Bullets.h"
#include "battle/EnemyItem.h"
#include "battle/FuncLabel.h"
#include "battle/InPlayTowerShooter.h"
#include "battle/ScreenEffect.h"
#include "data/managers/GameStateManager.h"
#include "engine/ui/camera.h"
#include "shell/GameUIUtils.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e_test {
namespace {

// How many components of type T that `keep` accepts have something visible on screen.
template <class T>
int OnScreen(bool (*keep)(const T&) = nullptr) {
  int n = 0;
  for (T* c : engine::Engine::Current().FindObjectsOfType<T>()) {
    n += engine::UiSystem::IsOnScreen(c->Owner()) && (keep == nullptr || keep(*c));
  }
  return n;
}

TEST_F(EndToEnd, TheAutoplayerWinsTheFirstLevelsAndTheStoreKeepsThatProgress) {
  int reached = 0;
  {
    GameRun run(dir_, true);
    run.PlayUntil([] { return GameRun::MaxLevel() >= 6; }, 600);
    reached = GameRun::MaxLevel();
    EXPECT_GE(reached, 6) << run.Player().Journal();
    EXPECT_GE(run.results.won, 5);
    EXPECT_EQ(run.results.lost, 0) << run.Player().Journal();
    EXPECT_GT(run.Player().Buys(), 0);
    EXPECT_GT(run.Player().Merges(), 0);
  }
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
  // Started again on the same folder, the game is where the player left it.
  GameRun again(dir_, false);
  EXPECT_EQ(GameRun::MaxLevel(), reached);
  EXPECT_EQ(CommonDataHanadler::Instance().MaxChapterLevel(), reached);
}

TEST_F(EndToEnd, APlayerWhoDoesNothingLosesTheFirstLevel) {
  GameRun run(dir_, false);
  run.PlayUntil([&] { return run.results.lost > 0; }, 120);
  EXPECT_EQ(run.results.lost, 1);
  EXPECT_EQ(run.results.won, 0);
  EXPECT_EQ(GameRun::MaxLevel(), 1);
}

TEST_F(EndToEnd, TheAutoplayerBeatsTheFirstBoss) {
  GameRun run(dir_, true);
  run.PlayUntil([&] { return run.results.bossDeaths > 0 && run.results.won >= 10; }, 1500);
  EXPECT_GE(run.results.bossDeaths, 1) << run.Player().Journal();
  EXPECT_GE(run.results.won, 10);
  EXPECT_EQ(GameRun::MaxLevel(), 10);
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

// The boss box opens once the box window is wired to the chapter flow (ChapterWindows, with the
// box-reward builder); until then a won boss level waits for a box that never shows.
TEST_F(EndToEnd, TheAutoplayerOpensTheFirstBossBoxAndPlaysOn) {
  GameRun run(dir_, true);
  // The box window, pictured beside the tests (box.png) as it opens.
  run.PlayUntil([] { return GameUIUtils::IsShowWindow(WindowID::OpenBoxView); }, 1500);
  ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView)) << run.Player().Journal();
  run.Play(2);
  EXPECT_TRUE(run.Ui().Screenshot(std::filesystem::current_path() / "box.png"));
  run.PlayUntil([] { return GameRun::MaxLevel() > 10; }, 1500);
  EXPECT_GT(GameRun::MaxLevel(), 10) << run.Player().Journal();
  EXPECT_GE(run.results.closedBoxes, 1);
  EXPECT_GT(CommonDataHanadler::Instance().CurrentDiamondCount(), 0);
}

// A frame in the middle of a busy wave, written as a PNG beside the tests (midwave.png): the
// towers on their battle positions, enemies on their tracks, bullets in flight and floating
// numbers are all on screen when it is taken.
TEST_F(EndToEnd, AMidWaveScreenshotShowsTowersEnemiesBulletsAndNumbers) {
  GameRun run(dir_, true);
  auto busy = [] {
    return GameRun::MaxLevel() >= 4 && !GameUIUtils::IsShowWindow(WindowID::LevelToastView) &&
           OnScreen<EnemyItem>([](const EnemyItem& e) { return !e.IsDied(); }) >= 3 &&
           OnScreen<BaseBulletItem>([](const BaseBulletItem& b) { return b.IsShot(); }) >= 1 &&
           OnScreen<FuncLabel>() >= 1 && OnScreen<InPlayTowerShooter>() >= 3;
  };
  run.PlayUntil(busy, 600);
  ASSERT_TRUE(busy()) << run.Player().Journal();
  const std::filesystem::path png = std::filesystem::current_path() / "midwave.png";
  ASSERT_TRUE(run.Ui().Screenshot(png));
  EXPECT_GT(std::filesystem::file_size(png), 10'000u);
  EXPECT_TRUE(engine::ArtTable::Shared().Misses().empty()) << Lines(
      {engine::ArtTable::Shared().Misses().begin(), engine::ArtTable::Shared().Misses().end()});
}

// The shop, the tower card list and the chapter map, pictured beside the tests (shop.png,
// cards.png, map.png) after a few levels; every sprite they show has its picture.
TEST_F(EndToEnd, TheMainWindowsArePicturedWithEverySpriteDrawn) {
  GameRun run(dir_, true);
  run.PlayUntil([] { return GameRun::MaxLevel() >= 3; }, 600);
  // The player would close what opens; it rests while the windows are pictured.
  engine::Engine::Current().Find("AutoPlayer")->SetActive(false);
  for (const auto& [window, file] :
       {std::pair{WindowID::ShopView, "shop.png"}, std::pair{WindowID::TurretCardView, "cards.png"},
        std::pair{WindowID::MapView, "map.png"}}) {
    GameUIUtils::ShowWindow(window, nullptr, true);
    run.Frames(90);
    EXPECT_TRUE(GameUIUtils::IsShowWindow(window)) << file;
    EXPECT_TRUE(run.Ui().Screenshot(std::filesystem::current_path() / file));
    GameUIUtils::CloseWindow(window);
    run.Frames(30);
  }
  EXPECT_TRUE(engine::ArtTable::Shared().Misses().empty()) << Lines(
      {engine::ArtTable::Shared().Misses().begin(), engine::ArtTable::Shared().Misses().end()});
}

// The battle's screen shakes move the whole picture through the scene's camera and settle.
TEST_F(EndToEnd, AScreenShakeMovesThePictureAndSettles) {
  GameRun run(dir_, false);
  ASSERT_NE(engine::Camera::Current(), nullptr);
  ScreenEffect::ShakeCamera();
  run.Frames(3);
  EXPECT_NE(engine::Camera::Current()->ScreenShift().x, 0.0f);
  run.Play(1);
  EXPECT_EQ(engine::Camera::Current()->ScreenShift().x, 0.0f);
  EXPECT_EQ(engine::Camera::Current()->ScreenShift().y, 0.0f);
}

// Chapter 1 ends with the boss of level 40: its box, then the map of chapter 2 with the map box,
// then the builder level that chapter asks for. Everything is in the store after a restart.
TEST_F(EndToEnd, TheAutoplayerBeatsChapterOneAndEntersTheNextChapter) {
  int reached = 0;
  {
    GameRun run(dir_, true);
    auto done = [&] {
      return GameRun::MaxLevel() > 40 && !GameUIUtils::IsShowWindow(WindowID::MapView) &&
             !GameStateManager::Instance().AutoShowMapView &&
             !GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView) &&
             CommonDataHanadler::Instance().TurretBuilderLevel() >= 3;
    };
    run.PlayUntil(done, 2400);
    ASSERT_TRUE(done()) << "level " << GameRun::MaxLevel() << "\n" << run.Player().Journal();
    EXPECT_GE(run.results.bossDeaths, 4);
    // Four boss boxes and the map box of the new chapter.
    EXPECT_GE(run.results.closedBoxes, 5);
    reached = GameRun::MaxLevel();
  }
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
  GameRun again(dir_, false);
  EXPECT_EQ(GameRun::MaxLevel(), reached);
  EXPECT_EQ(CommonDataHanadler::Instance().CurrentChapterId(), 2);
  EXPECT_GE(CommonDataHanadler::Instance().TurretBuilderLevel(), 3);
}

}  // namespace
}  // namespace e2e_test
