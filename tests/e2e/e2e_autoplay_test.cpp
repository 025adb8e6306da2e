// The game played end to end by the built-in player, from a fresh data folder.

#include <filesystem>
#include <set>
#include <string>

#include "battle/Bullets.h"
#include "battle/EnemyItem.h"
#include "battle/FuncLabel.h"
#include "battle/InPlayTowerShooter.h"
#include "battle/ScreenEffect.h"
#include "data/managers/BoxRewardModel.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/TurretCardDataManager.h"
#include "engine/ui/camera.h"
#include "engine/ui/widget.h"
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

TEST_F(EndToEnd, TheAutoplayerBeatsTheFirstBossWithABoundedJournal) {
  GameRun run(dir_, true);
  run.Player().journalSteps = 100;
  run.PlayUntil([&] { return run.results.bossDeaths > 0 && run.results.won >= 10; }, 1500);
  EXPECT_GT(run.Player().StepCount(), 100u);
  EXPECT_EQ(run.Player().Steps().size(), 100u);
  EXPECT_GE(run.results.bossDeaths, 1) << run.Player().Journal();
  EXPECT_GE(run.results.won, 10);
  EXPECT_EQ(GameRun::MaxLevel(), 10);
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

// The boss box opens once the box window is wired to the chapter flow (ChapterWindows, with the
// box-reward builder); until then a won boss level waits for a box that never shows.
// The box is shown over the towers the player dragged onto the field (bossbox.png in the build
// folder): the window lies above them.
TEST_F(EndToEnd, TheAutoplayerOpensTheFirstBossBoxAndPlaysOn) {
  GameRun run(dir_, true);
  // Pictured once the window has opened.
  run.PlayUntil([] { return GameUIUtils::IsShowWindow(WindowID::OpenBoxView); }, 1500);
  ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView)) << run.Player().Journal();
  run.Play(2);
  EXPECT_TRUE(run.Ui().Screenshot(Shot("bossbox.png")));
  run.PlayUntil([] { return GameRun::MaxLevel() > 10; }, 1500);
  EXPECT_GT(GameRun::MaxLevel(), 10) << run.Player().Journal();
  EXPECT_GE(run.results.closedBoxes, 1);
  EXPECT_GT(CommonDataHanadler::Instance().CurrentDiamondCount(), 0);
}

// How many tower types and how many merge levels the towers on screen show.
std::pair<std::size_t, std::size_t> TowerVariety() {
  std::set<int> types, levels;
  for (InPlayTowerShooter* t : engine::Engine::Current().FindObjectsOfType<InPlayTowerShooter>()) {
    if (!engine::UiSystem::IsOnScreen(t->Owner()) || !t->State() || !t->State()->OwnedTurretData) {
      continue;
    }
    types.insert(static_cast<int>(t->State()->OwnedTurretData->TurretType));
    levels.insert(t->State()->OwnedTurretData->TurretLevel);
  }
  return {types.size(), levels.size()};
}

// A frame in the middle of a busy wave, written as a PNG in the build folder (midwave.png): the
// towers on their battle positions, enemies on their tracks, bullets in flight and floating
// numbers are all on screen when it is taken. The first levels give towers of one type only, so
// the player is handed two more tower cards (as boxes give them later) and the picture waits for
// towers of several types and levels.
TEST_F(EndToEnd, AMidWaveScreenshotShowsTowersEnemiesBulletsAndNumbers) {
  GameRun run(dir_, true);
  run.PlayUntil([] { return GameRun::MaxLevel() >= 2; }, 600);
  TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  ASSERT_NE(cards, nullptr);
  cards->AddCard(TurretType::Poison_Bottle, TurretRarity::Normal, 1);
  cards->AddCard(TurretType::Ice_Pot, TurretRarity::Normal, 1);
  auto busy = [] {
    const auto [types, levels] = TowerVariety();
    return GameRun::MaxLevel() >= 4 && !GameUIUtils::IsShowWindow(WindowID::LevelToastView) &&
           OnScreen<EnemyItem>([](const EnemyItem& e) { return !e.IsDied(); }) >= 3 &&
           OnScreen<BaseBulletItem>([](const BaseBulletItem& b) { return b.IsShot(); }) >= 1 &&
           OnScreen<FuncLabel>() >= 1 && OnScreen<InPlayTowerShooter>() >= 3 && types >= 2 &&
           levels >= 2;
  };
  run.PlayUntil(busy, 900);
  ASSERT_TRUE(busy()) << run.Player().Journal();
  const std::filesystem::path png = Shot("midwave.png");
  ASSERT_TRUE(run.Ui().Screenshot(png));
  EXPECT_GT(std::filesystem::file_size(png), 10'000u);
  EXPECT_TRUE(engine::ArtTable::Shared().Misses().empty()) << Lines(
      {engine::ArtTable::Shared().Misses().begin(), engine::ArtTable::Shared().Misses().end()});
}

// The shop, the tower card list and the chapter map, pictured in the build folder (shop.png,
// cards.png, mapview.png) after a few levels; every sprite they show has its picture.
TEST_F(EndToEnd, TheMainWindowsArePicturedWithEverySpriteDrawn) {
  GameRun run(dir_, true);
  run.PlayUntil([] { return GameRun::MaxLevel() >= 3; }, 600);
  // The player would close what opens; it rests while the windows are pictured.
  engine::Engine::Current().Find("AutoPlayer")->SetActive(false);
  for (const auto& [window, file] :
       {std::pair{WindowID::ShopView, "shop.png"}, std::pair{WindowID::TurretCardView, "cards.png"},
        std::pair{WindowID::MapView, "mapview.png"}}) {
    GameUIUtils::ShowWindow(window, nullptr, true);
    run.Frames(90);
    // The battle goes on behind: a wave's or a level's toast passes before the picture.
    for (int i = 0; i < 1200 && GameUIUtils::IsHasPopUpWindow(); ++i) run.Frames(1);
    EXPECT_FALSE(GameUIUtils::IsHasPopUpWindow()) << file;
    EXPECT_TRUE(GameUIUtils::IsShowWindow(window)) << file;
    EXPECT_TRUE(run.Ui().Screenshot(Shot(file)));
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
    bool pictured = false;  // the chapter map, as map.png in the build folder
    int mapShots = 0;
    std::set<std::string> overflowing;  // labels on screen whose text did not fit their box
    auto done = [&] {
      for (engine::Label* label : engine::Engine::Current().FindObjectsOfType<engine::Label>()) {
        if (engine::UiSystem::IsOnScreen(label->Owner()) && label->Overflows()) {
          overflowing.insert(label->Owner().Name() + " \"" + label->Text() + "\"");
        }
      }
      // Pictured in each of its first three seconds: the last shows it settled, its card in.
      if (mapShots < 3 && GameUIUtils::IsShowWindow(WindowID::MapView)) {
        pictured = run.Ui().Screenshot(Shot("map.png")) || pictured;
        ++mapShots;
      }
      return GameRun::MaxLevel() > 40 && !GameUIUtils::IsShowWindow(WindowID::MapView) &&
             !GameStateManager::Instance().AutoShowMapView &&
             !GameUIUtils::IsShowWindow(WindowID::BuilderLevelUpView) &&
             CommonDataHanadler::Instance().TurretBuilderLevel() >= 3;
    };
    run.PlayUntil(done, 2400);
    ASSERT_TRUE(done()) << "level " << GameRun::MaxLevel() << "\n" << run.Player().Journal();
    EXPECT_TRUE(pictured);
    EXPECT_TRUE(overflowing.empty()) << Lines({overflowing.begin(), overflowing.end()});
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

// Quitting while the first boss box is on screen: the next start pays the box once and goes on
// at the next level, so the boss is not played (and paid) again.
TEST_F(EndToEnd, ABossBoxLeftOpenAtQuitPaysOnceAndTheNextStartIsAtTheNextLevel) {
  int gemsAtQuit = 0;
  int64_t gemsInBox = 0;
  {
    GameRun run(dir_, true);
    run.PlayUntil([] { return GameUIUtils::IsShowWindow(WindowID::OpenBoxView); }, 1500);
    ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView)) << run.Player().Journal();
    ASSERT_EQ(GameRun::MaxLevel(), 10);
    gemsAtQuit = CommonDataHanadler::Instance().CurrentDiamondCount();
    for (const PendingRewardEntry& entry : PendingRewardJournal::Instance().Entries()) {
      for (const PendingReward& r : entry.Rewards) {
        if (r.RewardType == static_cast<int>(PropType::Currency) &&
            r.RewardChildType == static_cast<int>(CurrencyType::Diamonds)) {
          gemsInBox += r.RewardNum;
        }
      }
    }
  }
  GameRun again(dir_, true);
  EXPECT_EQ(GameRun::MaxLevel(), 11);
  EXPECT_EQ(CommonDataHanadler::Instance().CurrentDiamondCount(), gemsAtQuit + gemsInBox);
  EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
  again.PlayUntil([] { return GameRun::MaxLevel() >= 12; }, 300);
  EXPECT_EQ(again.results.bossDeaths, 0) << "the boss of level 10 was fought again";
  EXPECT_EQ(again.results.closedBoxes, 0);
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

// Quitting over the box of a chapter's final boss: the next start enters the new chapter (its
// map and map box over the battle screen, where the player can close them) and plays on.
TEST_F(EndToEnd, AChapterBoxLeftOpenAtQuitStartsTheNextChapterPlayable) {
  {
    GameRun run(dir_, true);
    run.PlayUntil(
        [] {
          return GameRun::MaxLevel() == 40 && GameUIUtils::IsShowWindow(WindowID::OpenBoxView);
        },
        2400);
    ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView)) << GameRun::MaxLevel();
  }
  GameRun again(dir_, true);
  EXPECT_EQ(GameRun::MaxLevel(), 41);
  again.PlayUntil([] { return GameRun::MaxLevel() >= 43; }, 400);
  EXPECT_GE(GameRun::MaxLevel(), 43) << again.Player().Journal();
  EXPECT_EQ(again.results.lost, 0);
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

}  // namespace
}  // namespace e2e_test
