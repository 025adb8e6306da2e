// The bars, the trash swap, the presents and the notices of the main view, and its enemy counter
// over chapter changes.

#include <string>
#include <vector>

#include "battle/PositionManager.h"
#include "battle/TurretDataManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/ui/collider.h"
#include "screens/BuilderLevelUpViewModel.h"
#include "screens/main/BottomContent.h"
#include "screens/main/OperationContent.h"
#include "screens/main/TopContent.h"
#include "shell/DevelopmentBuild.h"
#include "shell/PoolManager.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Puts the main view into a state through the managers or a bus message sent with Send, steps
// frames, and reads the outcome from scene objects found by path. Some effects are there as soon
// as Send returns and are checked without a frame in between; others hang on a once-a-second
// refresh, a clip or a timer, and the tests step just short of the moment and then just past it.
// The paths and object names are those of the layouts, so renaming an object there breaks the
// lookups here.
void Send(MessageName name, std::vector<std::any> payload = {}) {
  Message::MessageManager::Instance().SendMessage(name, std::move(payload));
}

class MainViewItems : public ScreenTest {};

TEST_F(MainViewItems, ChapterChangeMakesExactlyOneNewEnemyCounterAndShowsItsBackground) {
  MainView* view = ShowMain();
  // A handle can be asked whether its object still lives, which a plain pointer to the destroyed
  // counter could not answer.
  engine::Handle<engine::GameObject> first = view->EnemyCounter();
  ASSERT_TRUE(first.Alive());
  EXPECT_EQ(view->_BgTexture->textureName, "Textures/Bg/1");
  Chapter().JumpLevel(41);  // chapter 2; the jump announces the chapter itself below
  Send(MessageName::ChapterChange);
  Frames(1);
  EXPECT_FALSE(first.Alive());
  // Counting by name among the view's children catches both an old counter that outlived the
  // change and a second new one.
  int counters = 0;
  for (engine::GameObject* child : view->Owner().Children())
    counters += child->Name() == "MonsterContent";
  EXPECT_EQ(counters, 1);
  EXPECT_NE(view->EnemyCounter(), nullptr);
  EXPECT_EQ(view->_BgTexture->textureName, "Textures/Bg/2");
  // The pool layers are the window's own.
  EXPECT_EQ(PoolManager::Instance().CoinsAnimContent.Get(), view->_CoinsAnimContent.Get());
}

TEST_F(MainViewItems, GmButtonExistsOnlyInADevelopmentBuild) {
  for (const bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    DevelopmentBuild::SetEnabled(dev);
    // The view is closed and shown anew after the switch has changed, so each pass judges a button
    // set up under its own setting.
    GameUIUtils::CloseWindow(WindowID::MainView);
    Frames(3);
    ShowMain();
    engine::GameObject* gm = Main("HUD/TopContent/GMBtn");
    EXPECT_EQ(gm->ActiveSelf(), dev);
    if (dev) {
      // It covers nothing else a player taps or reads: not the strip of level nodes, no other
      // button, shown now or later (the boss-fight button).
      const engine::ScreenRect mine = gm->GetComponent<engine::Widget>()->ScreenBounds();
      // The strip is compared by its clip region, the part of it that can be seen, and not by the
      // bounds of the nodes scrolling inside it.
      auto strip = Main("HUD/ChapterContent/Strip")->GetComponent<engine::Panel>()->ScreenClip();
      ASSERT_TRUE(strip);
      EXPECT_FALSE(strip->Intersect(mine)) << "the level nodes";
      // The true argument brings in inactive objects too, so a button that is hidden now still
      // counts.
      for (engine::Collider* c : Main("HUD")->GetComponentsInChildren<engine::Collider>(true)) {
        const auto* w = c->GetComponent<engine::Widget>();
        if (&c->Owner() == gm || w == nullptr) continue;
        EXPECT_FALSE(w->ScreenBounds().Intersect(mine)) << c->Owner().Name();
      }
    }
    // Calling the handler directly reaches the window even while the button is hidden, so the
    // window's own refusal is tested as well.
    Main("HUD/TopContent")->GetComponent<TopContent>()->ShowGMView();
    Frames(1);
    EXPECT_EQ(GameUIUtils::IsShowWindow(WindowID::GMView), dev);
    GameUIUtils::CloseWindow(WindowID::GMView);
  }
  // The switch outlives the test, as the fixture does not reset it.
  DevelopmentBuild::SetEnabled(false);
}

TEST_F(MainViewItems, BoostButtonsShowTheirTimeLeftOrTheirOffer) {
  ShowMain();
  EXPECT_EQ(LabelText("HUD/BottomContent/ProfitBtn/Time"), "COINS X2");
  EXPECT_EQ(LabelText("HUD/BottomContent/SpeedUpBtn/Time"), "DAMAGE X2");
  EXPECT_FALSE(Main("HUD/BottomContent/ProfitBtn/CoinEffect")->ActiveSelf());
  Registry().ProfitUpManager()->AddProfitUpTime();
  Registry().FireRateUpManager()->AddFireRateUpTime(true);
  EXPECT_TRUE(Main("HUD/BottomContent/ProfitBtn/CoinEffect")->ActiveSelf());
  Seconds(1.2);  // the once-a-second refresh
  // The full four hours and quarter of an hour are expected although 72 frames have run, because
  // the fixture's UTC clock stands still.
  EXPECT_EQ(LabelText("HUD/BottomContent/ProfitBtn/Time"), "04:00:00");
  EXPECT_EQ(LabelText("HUD/BottomContent/SpeedUpBtn/Time"), "00:15:00");
}

TEST_F(MainViewItems, ShopButtonWaitsForTheUnlockAndWindowButtonsOpenOnce) {
  ShowMain();
  engine::GameObject* shop = Main("HUD/BottomContent/ShopIcon");
  EXPECT_FALSE(shop->ActiveSelf());
  Send(MessageName::UnlockShop);
  EXPECT_TRUE(shop->ActiveSelf());
  Click(*Main("HUD/BottomContent/ShopIcon/ShopBtn"));
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::ShopView));
  GameUIUtils::CloseWindow(WindowID::ShopView);

  auto* bar = Main("HUD/BottomContent")->GetComponent<BottomContent>();
  // The second call comes with no frame in between, like a double tap, and must not build another
  // window. The count below goes over all objects of the engine, so a duplicate is found wherever
  // it hangs.
  bar->OnClick_TowerBtn();
  bar->OnClick_TowerBtn();
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::TurretCardView));
  int windows = 0;
  for (engine::GameObject* o : engine.AllObjects()) windows += o->Name() == "TurretCardView";
  EXPECT_EQ(windows, 1);
}

TEST_F(MainViewItems, NewCardDotFollowsTheListOfUnseenCards) {
  ShowMain();
  engine::GameObject* dot = Main("HUD/BottomContent/TowerBtn/CardTag");
  GameStateManager::Instance().NewCard() = {TurretType::Poison_Bottle, TurretType::Ice_Pot};
  // The dot follows the list on a once-a-second refresh, so 1.2 seconds are sure to contain one.
  Seconds(1.2);
  EXPECT_TRUE(dot->ActiveSelf());
  EXPECT_EQ(LabelText("HUD/BottomContent/TowerBtn/CardTag/Number"), "2");
  GameStateManager::Instance().NewCard().clear();
  Seconds(1.2);
  EXPECT_FALSE(dot->ActiveSelf());
}

TEST_F(MainViewItems, TrashReplacesTheBuyButtonWhileDraggingOrWhenTheGridIsFull) {
  ShowMain();
  engine::GameObject* buy = Main("HUD/OperationContent/TurretBtn");
  engine::GameObject* trash = Main("HUD/OperationContent/Trash");
  EXPECT_TRUE(buy->ActiveSelf());
  EXPECT_EQ(trash->Tag(), "Trash");
  Send(MessageName::DragTurretStart);
  EXPECT_FALSE(buy->ActiveSelf());
  EXPECT_TRUE(trash->ActiveSelf());
  Send(MessageName::DragTurretRelease);
  EXPECT_TRUE(buy->ActiveSelf());
  EXPECT_FALSE(trash->ActiveSelf());

  // Places per chapter; a chapter beyond the table keeps where the pair stands.
  auto* operation = Main("HUD/OperationContent")->GetComponent<OperationContent>();
  EXPECT_EQ(operation->Owner().LocalPosition(), (engine::Vec3{238.0f, -406.0f, 0.0f}));
  // Level 41 opens chapter 2 and level 201 chapter 6, which fits 40 levels a chapter: 5 * 40 + 1 =
  // 201.
  Chapter().JumpLevel(201);  // chapter 6
  operation->UpdateTransform();
  EXPECT_EQ(operation->Owner().LocalPosition(), (engine::Vec3{0.0f, -400.0f, 0.0f}));
}

TEST_F(MainViewItems, BuilderLevelUpClipEndsByShowingTheNewLevel) {
  ShowMain();
  Registry().TurretCardDataManager()->SaveBuilderCardLevel(3);
  Send(MessageName::CloseBuilderLevelUpView);
  Seconds(0.3);
  // Nothing may be reported at 0.3 seconds and exactly one trigger by 0.7, so the clip's end event
  // has to fall between the two.
  EXPECT_EQ(recorder.Count("guide:OnBuilderAnimFinished"), 0);
  Seconds(0.4);  // the clip's end event
  EXPECT_EQ(recorder.Count("guide:OnBuilderAnimFinished"), 1);
  EXPECT_EQ(LabelText("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Level"), "3");
}

// The buy button's level tag follows a builder card levelled up in the card list at once; a level
// that the builder window brings in waits for the window's clip to reveal it.
TEST_F(MainViewItems, BuyButtonLevelFollowsTheBuilderCard) {
  ShowMain();
  const std::string tag = "HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn/Level";
  Registry().TurretCardDataManager()->SetBuilderCardLevel(2);  // the card list's level-up
  Frames(1);
  EXPECT_EQ(LabelText(tag), "2");

  auto model = std::make_shared<BuilderLevelUpViewModel>();
  model->TargetBuilderLevel = 3;
  GameUIUtils::ShowWindow(WindowID::BuilderLevelUpView, model);
  Seconds(0.5);
  auto* view = GameUIUtils::GetShownWindowBase(WindowID::BuilderLevelUpView);
  ASSERT_NE(view, nullptr);
  Click(*view->Owner().FindChild("Panel/CloseBtn"));
  EXPECT_EQ(Registry().TurretCardDataManager()->BuilderCardLevel(), 3);
  // The card is at level 3 from the tap on, yet the tag must still read 2: showing the new level
  // early would spoil the reveal at the end of the clip.
  EXPECT_EQ(LabelText(tag), "2");
  Seconds(0.8);  // the clip's end event
  EXPECT_EQ(LabelText(tag), "3");
}

TEST_F(MainViewItems, WaitingPresentsAreGivenOneATenthOfASecondWhilePositionsAreFree) {
  ShowMain();
  // Only three merge positions are free; then ten towers wait.
  PositionManager* positions = Registry().PositionManager();
  // Each purchase has to fill a position, or this loop would not end.
  while (positions->NormalEmptyPositionList().size() > 3) {
    Registry().TurretDataManager()->QuickBuyTurret(-1);
  }
  GameStateManager::Instance().SetWaitToPresentBox(std::vector<int>(10, 1));
  // Forgets what the purchases above put on the bus, so that the counts below are of presents
  // alone.
  recorder.Clear();
  // 0.35 seconds hold three tenths, enough for three presents, which leaves 10 - 3 = 7 waiting.
  // The half second after it would be time for more, but no position is free.
  Seconds(0.35);
  EXPECT_EQ(recorder.Count("msg:AddTurret"), 3);
  EXPECT_EQ(GameStateManager::Instance().WaitToPresentBox().size(), 7u);
  Seconds(0.5);
  EXPECT_EQ(recorder.Count("msg:AddTurret"), 3);
  // The waiting ones are saved: a restart finds them.
  GameStateManager::Instance().LoadWaitToPresentBox();
  EXPECT_EQ(GameStateManager::Instance().WaitToPresentBox().size(), 7u);
}

TEST_F(MainViewItems, NoticesShowForTheirTimeAndHide) {
  ShowMain();
  engine::GameObject* tip = Main("HUD/ReTryTip/Dialog");
  engine::GameObject* tag = Main("HUD/FailTagPlay/Dialog");
  Send(MessageName::Vectory3TimesInBoss);
  Send(MessageName::FailInClearance);
  Frames(1);
  EXPECT_TRUE(tip->ActiveSelf());
  EXPECT_TRUE(tag->ActiveSelf());
  // With the single frame before it this makes 235 frames, just under the tip's 4 seconds; the
  // next 12 pass them.
  Seconds(3.9);
  EXPECT_TRUE(tip->ActiveSelf());
  Seconds(0.2);
  EXPECT_FALSE(tip->ActiveSelf());
  // The tag: 0.3 s opening, then 1 + 6 + 0.3 s.
  Seconds(3.3);
  // The tag lasts 0.3 + 1 + 6 + 0.3 = 7.6 seconds. By now 445 frames have run, about 7.4 seconds,
  // and the 24 that follow bring it to about 7.8.
  EXPECT_TRUE(tag->ActiveSelf());
  Seconds(0.4);
  EXPECT_FALSE(tag->ActiveSelf());
}

TEST_F(MainViewItems, BossChestPlaysWhereTheBossDiedUnlessTheGameIsCompleted) {
  ShowMain();
  engine::GameObject* chest = Main("HUD/BossBoxContent/Chest");
  engine::GameObject* box = Main("HUD/BossBoxContent/FlyBox");
  const engine::Vec3 at{0.2f, 0.4f, 0.0f};
  // The payload is positional and held in std::any: an int first, then the place of death as a
  // Vec3, so a value of another type would not be read back.
  Send(MessageName::BossDie, {1, at});
  EXPECT_TRUE(chest->ActiveSelf());
  // The chest stands 0.05 below the place of death: 0.4 - 0.05 = 0.35.
  EXPECT_NEAR(chest->Position().y, 0.35f, 1e-5f);
  Seconds(2.8);  // 0.233 + 2.5 s, then the box flies
  EXPECT_FALSE(chest->ActiveSelf());
  EXPECT_TRUE(box->ActiveSelf());
  Seconds(1.0);
  EXPECT_FALSE(box->ActiveSelf());

  CommonDataHanadler::Instance().SetCompletedMaxLevel(true);
  Send(MessageName::BossDie, {1, at});
  // No frame is needed before this check, since in the first half the chest appeared as soon as
  // the message was sent.
  EXPECT_FALSE(chest->ActiveSelf());
}

}  // namespace
}  // namespace screens_test
