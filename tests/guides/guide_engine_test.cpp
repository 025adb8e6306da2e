// The guide engine: configurations, entering, saved step states, the restart rules, the version
// gate and the blocks' step tables.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/managers/ChapterWindows.h"
#include "engine/crypto.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "online/events/TrackedEvents.h"
#include "shell/SoundManager.h"
#include "tests/guides/guides_fixture.h"

namespace guides_test {
namespace {

// A send calls the handlers registered when it began: one a handler adds runs from the next
// send, one a handler removes still runs in this one and never after.
TEST(GuideTriggers, HandlersChangedDuringASendTakeEffectFromTheNext) {
  GuideEventListener& bus = GuideEventListener::Instance();
  constexpr GuideTrigger kTrigger = GuideTrigger::UnlockNewEmplacement;
  std::string calls;
  int second = 0;
  int added = 0;
  const int first = bus.AddListener(kTrigger, [&](GuideTrigger) {
    calls += 'a';
    bus.RemoveListener(kTrigger, second);
    if (added == 0) added = bus.AddListener(kTrigger, [&](GuideTrigger) { calls += 'c'; });
  });
  second = bus.AddListener(kTrigger, [&](GuideTrigger) { calls += 'b'; });
  GuideEventListener::SnedTrigger(kTrigger);
  GuideEventListener::SnedTrigger(kTrigger);
  EXPECT_EQ(calls, "abac");
  bus.RemoveListener(kTrigger, first);
  bus.RemoveListener(kTrigger, added);
  EXPECT_FALSE(bus.HasListener(kTrigger));
}

TEST(GuideConfig, MalformedTextsAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "not a JSON object"},
      {"[1]", "not a JSON object"},
      {R"({"steps": []})", "no \"steps\" list"},
      {R"({"steps": [{"setpType": "BaseIntro"}]})", "no stepName"},
      {R"({"steps": [{"stepName": "A", "setpType": "Talk"}]})", "unknown setpType"},
      {R"({"steps": [{"stepName": "A", "setpType": 7}]})", "unknown setpType"},
      {R"({"steps": [{"stepName": "A", "setpType": 0}, {"stepName": "A", "setpType": 0}]})",
       "repeated"},
      {R"({"steps": [{"stepName": "A", "setpType": 1, "maskRadius": "big"}]})", "wrong type"},
      {R"({"steps": [{"stepName": "A", "setpType": 1, "delayEndTime": -1}]})", "negative"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(GuideConfig::FromJson(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
  const auto ok = GuideConfig::FromJson(
      R"({"steps": [{"stepName": "Click_1", "setpType": "BaseClick", "clickObjName": "BuyBtn",
          "maskRadius": 150, "guideLogicName": "AddMoney"}, {"stepName": "Intro_1", "setpType": 3}]})",
      nullptr);
  ASSERT_TRUE(ok);
  ASSERT_EQ(ok->steps.size(), 2u);
  EXPECT_EQ(ok->steps[0].clickObjName, "BuyBtn");
  EXPECT_EQ(ok->steps[0].maskRadius, 150.0f);
  EXPECT_EQ(ok->steps[1].setpType, GuideSetpType::DragTowerIntro);
}

// Each block, the trigger that enters it, and the triggers that complete its steps in order.
struct BlockRun {
  GuideBlock block;
  GuideTrigger enter;
  std::vector<std::pair<GuideTrigger, const char*>> steps;
};
using G = GuideTrigger;
const BlockRun kRuns[] = {
    {GuideBlock::FirstGame,
     G::EnterGame,
     {{G::OnClickGuideIntro, "Intro_1"},
      {G::OnClickGuideIntro, "Intro_2"},
      {G::OnClickGuideIntro, "Intro_3"},
      {G::OnClickBuyTurret, "BuyTurret_1"},
      {G::OnClickBuyTurret, "BuyTurret_2"},
      {G::OnMergeToBattleTurret, "MergeTurret_1"},
      {G::OnMoveToBattleTurret, "MoveTurret_1"}}},
    {GuideBlock::UnlockEmplacement, G::UnlockNewEmplacement, {{G::OnClickGuideIntro, "Intro_1"}}},
    {GuideBlock::DragTowerShot, G::FailInClearance, {{G::OnClickGuideIntro, "Intro_1"}}},
    {GuideBlock::RetryBoss,
     G::OnSuccessInClearanceToBoss,
     {{G::OnClickGuideIntro, "Intro_1"}, {G::OnClickBossFlight, "Click_BossFlight"}}},
    {GuideBlock::NewMap,
     G::OpenNewMapLevel,
     {{G::OnClickGuideIntro, "Intro_1"}, {G::OnClickCloseMap, "ClickMapItem"}}},
    {GuideBlock::ChangeSelecetCard,
     G::On5CardUnlock,
     {{G::OnOpenCardView, "Click_1"},
      {G::OnClickMortalGloveCard, "Click_2"},
      {G::OnClickMotralGloveUseBtn, "Click_3"},
      {G::OnChangeSelectCard, "Click_4"},
      {G::OnCloseChangeSelectCardView, "Click_5"}}},
    {GuideBlock::ShopFreeBox,
     G::OnBoss3Die,
     {{G::OnClickShopBtn, "Click_1"}, {G::OnClickFreeBoxBtn, "Click_2"}}},
    {GuideBlock::BuilderLevelUpIntro,
     G::OnBuilderAnimFinished,
     {{G::OnClickGuideIntro, "Intro_1"}}},
    {GuideBlock::SpeedUp,
     G::FailInClearanceNoSpeedUp,
     {{G::OnClickGuideIntro, "Intro_1"},
      {G::OnOpenSpeedUpView, "Click_1"},
      {G::OnClickSpeedUpBtn, "Click_2"}}},
    {GuideBlock::NewMapIntro, G::OpenMapView, {{G::OnClickGuideIntro, "Intro_1"}}},
};

class GuideEngine : public GuideTest {};

TEST_F(GuideEngine, EveryShippedConfigurationNamesTheStepsItsBlockCompletes) {
  for (const BlockRun& run : kRuns) {
    const auto text = engine::Resources::LoadText("Config/GuideConfig/" + ToString(run.block));
    ASSERT_TRUE(text) << ToString(run.block);
    std::string why;
    const auto config = GuideConfig::FromJson(*text, &why);
    ASSERT_TRUE(config) << ToString(run.block) << ": " << why;
    for (const auto& [trigger, step] : run.steps) {
      const bool present = std::any_of(config->steps.begin(), config->steps.end(),
                                       [&](const StepName& s) { return s.stepName == step; });
      EXPECT_TRUE(present) << ToString(run.block) << " lacks " << step;
    }
  }
}

TEST_F(GuideEngine, EachBlockEntersOnItsTriggerWalksItsStepsAndIsSavedFinished) {
  ShowMain();
  InitGuides();
  for (const BlockRun& run : kRuns) {
    SCOPED_TRACE(ToString(run.block));
    Send(run.enter);
    ASSERT_TRUE(Guides().IsBlockGuiding(run.block));
    ASSERT_NE(View(), nullptr);
    // The block moves at once; the window catches up step by step.
    for (const auto& [trigger, step] : run.steps) {
      EXPECT_EQ(CurrentStepName(), step);
      // Another block's step trigger changes nothing.
      Send(G::OnClickUnlockAttackPos);
      EXPECT_EQ(CurrentStepName(), step);
      Send(trigger);
    }
    EXPECT_TRUE(Finished(run.block));
    Seconds(3);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
    EXPECT_FALSE(Guides().IsGuiding());
    // Entered once: its trigger no longer starts it.
    Send(run.enter);
    EXPECT_FALSE(Guides().IsGuiding());
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(GuideEngine, TheFirstGameSavesEachStepAsItGoesAndGrantsItsEffects) {
  ShowMain();
  InitGuides();
  Send(G::EnterGame);
  EXPECT_EQ(Saved(GuideBlock::FirstGame)
                .rfind(R"({"Intro_1":{"IsEnter":true,"IsShowing":true,"IsExit":false},)"
                       R"("Intro_2":{"IsEnter":false,"IsShowing":false,"IsExit":false},)",
                       0),
            0u)
      << Saved(GuideBlock::FirstGame);
  for (int i = 0; i < 3; ++i) {
    Send(G::OnClickGuideIntro);
    Seconds(1);
  }
  EXPECT_TRUE(GameStateManager::Instance().IsPauseGame());
  EXPECT_EQ(CurrentStepName(), "BuyTurret_1");
  const auto& events = TrackedEvents::Instance();
  auto count = [&](const std::string& name, const std::string& value) {
    int n = 0;
    for (const auto& e : events.All()) {
      for (const auto& [k, v] : e.pairs) n += e.name == name && v == value;
    }
    return n;
  };
  EXPECT_EQ(count("lose_funnel", "show_story_3"), 1);
  Send(G::OnClickBuyTurret);
  EXPECT_EQ(count("user_guide", "buy_tower"), 1);
  // A second enter trigger while a block guides is dropped.
  Send(G::OnSuccessInClearanceToBoss);
  EXPECT_TRUE(Guides().IsBlockGuiding(GuideBlock::FirstGame));
  Seconds(1);
  Send(G::OnClickBuyTurret);
  Seconds(1);
  Send(G::OnMergeToBattleTurret);
  Seconds(3);
  // The merge step lets play run 1.3 s and pauses again.
  EXPECT_TRUE(GameStateManager::Instance().IsPauseGame());
  Send(G::OnMoveToBattleTurret);
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
  EXPECT_TRUE(Finished(GuideBlock::FirstGame));
  Seconds(1);
  EXPECT_FALSE(Guides().IsGuiding());
  Send(G::OnSuccessInClearanceToBoss);  // dropped earlier, not replayed: it starts now
  EXPECT_TRUE(Guides().IsBlockGuiding(GuideBlock::RetryBoss));
}

struct Gate {
  const char* version;
  bool guides;
};
class GuideVersionGate : public GuideTest, public ::testing::WithParamInterface<Gate> {
 protected:
  GuideVersionGate() : GuideTest(GetParam().version) {}
};
TEST_P(GuideVersionGate, OnlyInstallsFromOneOneZeroSeeTheTutorial) {
  ShowMain();
  InitGuides();
  Send(G::EnterGame);
  EXPECT_EQ(Guides().IsGuiding(), GetParam().guides);
}
INSTANTIATE_TEST_SUITE_P(Versions, GuideVersionGate,
                         ::testing::Values(Gate{"1.1.0", true}, Gate{"2.0", true},
                                           Gate{"1.0.9", false}, Gate{"", false}));

// A standby position sends its trigger every frame: a block enters on the first send after the
// install version allows it, however the version reached the store, and never once it is over.
TEST_F(GuideEngine, ATriggerSentEveryFrameEntersOnTheFirstSendTheStoreAllows) {
  const std::string entry = engine::Md5Hex("InstallVersion");
  CommonDataHanadler& common = CommonDataHanadler::Instance();
  const std::string allowed = engine::Prefs().GetString(entry);  // "1.1.0"
  struct Case {
    const char* how;
    GuideTrigger enter;
    GuideBlock block;
    std::function<void()> allow;
  } cases[] = {
      {"the store's setter", G::UnlockNewEmplacement, GuideBlock::UnlockEmplacement,
       [&] { common.SetInstallVersion("1.1.0"); }},
      {"a write behind the store", G::FailInClearance, GuideBlock::DragTowerShot,
       [&] { engine::Prefs().SetString(entry, allowed); }},
  };
  ShowMain();
  InitGuides();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    common.SetInstallVersion("1.0.9");
    for (int frame = 0; frame < 3; ++frame) Send(c.enter);
    EXPECT_FALSE(Guides().IsGuiding());
    c.allow();
    Send(c.enter);
    EXPECT_TRUE(Guides().IsBlockGuiding(c.block));
    Send(G::OnClickGuideIntro);
    EXPECT_TRUE(Finished(c.block));
    Seconds(3);
    Send(c.enter);
    EXPECT_FALSE(Guides().IsGuiding());
  }
}

// A block's saved states before a restart -> what the block is after it.
struct Restart {
  GuideBlock block;
  std::string saved;
  bool finished;      // saved finished at start-up
  std::string first;  // the step shown when it enters (finished: none)
};
class GuideRestart : public GuideTest, public ::testing::WithParamInterface<Restart> {};
TEST_P(GuideRestart, ResumesOrFinishesAsSaved) {
  const Restart& c = GetParam();
  GuideDataHandler::Instance().SaveBlockStepsState(c.block, c.saved);
  ShowMain();
  InitGuides();
  EXPECT_EQ(Finished(c.block), c.finished);
  Send(GuideUtils::EnterTriggerOf(c.block));
  EXPECT_EQ(CurrentStepName(), c.first);
  EXPECT_EQ(Guides().IsGuiding(), !c.first.empty());
}
const char* kStep = R"("IsEnter":true,"IsShowing":true,"IsExit":)";
INSTANTIATE_TEST_SUITE_P(
    States, GuideRestart,
    ::testing::Values(
        // The first game resumes at the intro that was shown but not completed.
        Restart{GuideBlock::FirstGame,
                std::string(R"({"Intro_1":{)") + kStep + R"(true},"Intro_2":{)" + kStep +
                    R"(false},"Intro_3":{},"BuyTurret_1":{},"BuyTurret_2":{},)" +
                    R"("MergeTurret_1":{},"MoveTurret_1":{}})",
                false, "Intro_2"},
        // A block that does not resume and was entered is over.
        Restart{GuideBlock::RetryBoss,
                std::string(R"({"Intro_1":{)") + kStep + R"(false},"Click_BossFlight":{}})", true,
                ""},
        // A configuration that gained a step: progress in a resuming block finishes it...
        Restart{GuideBlock::FirstGame, std::string(R"({"Intro_1":{)") + kStep + R"(true}})", true,
                ""},
        // ...and a block never entered starts over.
        Restart{GuideBlock::RetryBoss, R"({"Intro_1":{}})", false, "Intro_1"},
        // Unreadable saved states: logged, and the progress starts over.
        Restart{GuideBlock::FirstGame, "{not json", false, "Intro_1"},
        Restart{GuideBlock::FirstGame,
                R"({"Intro_1":{"IsEnter":1,"IsShowing":"yes","IsExit":true}})", false, "Intro_1"}));

TEST_F(GuideEngine, AMissingConfigurationLeavesItsBlockFinishedWithOneError) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("mergetd_guides_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Config/GuideConfig");
  std::ofstream(root / "Config/GuideConfig/RetryBoss.json") << R"({"steps": 3})";
  const std::filesystem::path before = engine::Resources::Root();
  engine::Resources::SetRoot(root);
  const auto missing = GuideUtils::GetGuideBlockByType(GuideBlock::NewMap);
  const auto broken = GuideUtils::GetGuideBlockByType(GuideBlock::RetryBoss);
  engine::Resources::SetRoot(before);
  std::filesystem::remove_all(root);
  EXPECT_TRUE(Finished(GuideBlock::NewMap));
  EXPECT_TRUE(Finished(GuideBlock::RetryBoss));
  EXPECT_TRUE(missing->TriggerList().empty());
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[0].find("NewMap"), std::string::npos);
  EXPECT_NE(Errors()[1].find("RetryBoss"), std::string::npos);
}

// A new chapter's map waits for a guiding block as the queued windows do, so it never covers
// what the block's steps point at.
TEST_F(GuideEngine, TheChapterMapWaitsWhileABlockGuides) {
  ShowMain();
  InitGuides();
  ChapterWindows::Install(nullptr);
  const ChapterWindows& windows = ChapterWindows::Current();
  EXPECT_FALSE(windows.IsPopUpWaiting());
  Send(G::FailInClearance);
  ASSERT_TRUE(Guides().IsBlockGuiding(GuideBlock::DragTowerShot));
  EXPECT_TRUE(windows.IsPopUpWaiting());
  Send(G::OnClickGuideIntro);
  Seconds(3);
  EXPECT_FALSE(Guides().IsGuiding());
  EXPECT_FALSE(windows.IsPopUpWaiting());
}

TEST_F(GuideEngine, AutoMergeNeedsAnEarlyLevelAndBlocksWithoutASenderStillListen) {
  CommonDataHanadler::Instance().SetCurrentChapterLevel(8);
  ShowMain();
  InitGuides();
  Send(G::KillAllEnemy);
  EXPECT_FALSE(Guides().IsGuiding());
  // The blocks without a sender are built and listen, but nothing enters them.
  const auto& blocks = Guides().GuideBlocks();
  EXPECT_EQ(blocks.size(), 14u);
  for (GuideTrigger t : {G::TurretBuilderLevelUp, G::OnCardCanLevelUp, G::ArriveLevel2}) {
    EXPECT_TRUE(GuideEventListener::Instance().HasListener(t));
  }
}

}  // namespace
}  // namespace guides_test

namespace guides_test {
namespace {

// A step skipped for want of a reachable target goes where its rule leads and keeps what the
// step does to play, but reports nothing the player did not do.
struct Skip {
  const char* name;
  GuideBlock block;
  GuideTrigger enter;
  std::vector<GuideTrigger> before;  // the triggers that lead to the skipped step
  const char* skipped;
  const char* next;  // empty: the skip finishes the block
  const char* unreported;
  bool (*kept)();  // what play must be left with
};
class GuideSkip : public GuideTest, public ::testing::WithParamInterface<Skip> {};
TEST_P(GuideSkip, LeavesPlayAsTheStepWouldWithoutItsEvents) {
  const Skip& c = GetParam();
  ShowMain();
  InitGuides();
  Send(c.enter);
  for (GuideTrigger t : c.before) Send(t);
  ASSERT_EQ(CurrentStepName(), c.skipped);
  Guides().CurrentBlock()->SkipCurrentStep();
  EXPECT_EQ(CurrentStepName(), c.next);
  EXPECT_EQ(Finished(c.block), std::string(c.next).empty());
  int reported = 0;
  for (const auto& e : TrackedEvents::Instance().All()) {
    for (const auto& [k, v] : e.pairs) reported += v == c.unreported;
  }
  EXPECT_EQ(reported, 0);
  Frames(2);  // work handed to the main-thread queue has run
  EXPECT_TRUE(c.kept());
  Seconds(3);
  EXPECT_EQ(Guides().IsGuiding(), !std::string(c.next).empty());
}
INSTANTIATE_TEST_SUITE_P(
    Steps, GuideSkip,
    ::testing::Values(Skip{"LastMoveOfTheFirstGame",
                           GuideBlock::FirstGame,
                           G::EnterGame,
                           {G::OnClickGuideIntro, G::OnClickGuideIntro, G::OnClickGuideIntro,
                            G::OnClickBuyTurret, G::OnClickBuyTurret, G::OnMergeToBattleTurret},
                           "MoveTurret_1",
                           "",
                           "drag_tower_attack",
                           [] {
                             return !GameStateManager::Instance().IsPauseGame() &&
                                    SoundManager::Instance().PlayNormalBGM;
                           }},
                      Skip{"MergeOfTheFirstGame",
                           GuideBlock::FirstGame,
                           G::EnterGame,
                           {G::OnClickGuideIntro, G::OnClickGuideIntro, G::OnClickGuideIntro,
                            G::OnClickBuyTurret, G::OnClickBuyTurret},
                           "MergeTurret_1",
                           "MoveTurret_1",
                           "darg_tower_merge",
                           // Play runs a moment before the move step pauses it again.
                           [] { return !GameStateManager::Instance().IsPauseGame(); }},
                      // The intro that opens automatic merging opens it however it ends.
                      Skip{"AutoMergeIntro",
                           GuideBlock::AutoMergeTower,
                           G::KillAllEnemy,
                           {},
                           "Intro_1",
                           "BuyTurret_1",
                           "show_story_4",
                           [] { return GameStateManager::Instance().IsCanAutoMerge(); }},
                      // The replace button's step finishes the block: the video step after it
                      // belongs to another way through the window and is not shown.
                      Skip{"ReplaceOfTheCardExchange",
                           GuideBlock::ChangeSelecetCard,
                           G::On5CardUnlock,
                           {G::OnOpenCardView, G::OnClickMortalGloveCard,
                            G::OnClickMotralGloveUseBtn, G::OnChangeSelectCard},
                           "Click_5",
                           "",
                           "change_tower",
                           [] { return true; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guides_test
