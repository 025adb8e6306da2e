// The guide window, its presenters, the spotlight's touch holes and the idle hints, driven
// through the input router like a player.

#include <filesystem>

#include "battle/Emplacement.h"
#include "battle/EmplacementContent.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "guides/CustomNav.h"
#include "guides/WeakGuides.h"
#include "online/events/TrackedEvents.h"
#include "shell/SoundManager.h"
#include "tests/guides/guides_fixture.h"

namespace guides_test {
namespace {

using G = GuideTrigger;

class GuideWindow : public GuideTest {
 protected:
  // The object of a merge or battle slot.
  engine::GameObject* Slot(int pos) {
    MainView* main = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
    IEmplacement* e = main ? main->EmplacementContent()->Find(pos) : nullptr;
    return e ? &e->Owner() : nullptr;
  }
  engine::GameObject* TowerDrag(int pos) {
    engine::GameObject* slot = Slot(pos);
    auto* e = slot ? slot->GetComponent<IEmplacement>() : nullptr;
    TowerItem* item = e ? e->_TowerItem.Get() : nullptr;
    return item ? item->_DragTower.Get() : nullptr;
  }
  void Drag(const engine::GameObject& a, const engine::GameObject& b) {
    const engine::Vec3 p = engine::UiSystem::ScreenPointOf(a);
    const engine::Vec3 q = engine::UiSystem::ScreenPointOf(b);
    ui.Input().InjectDrag(p.x, p.y, q.x, q.y, 6);
    Frames(1);
  }
  engine::GameObject* HitAt(const engine::GameObject& o) {
    const engine::Vec3 p = engine::UiSystem::ScreenPointOf(o);
    return ui.HitTest(p.x, p.y);
  }
  int Intros() const { return recorder.Count("guide:OnClickGuideIntro"); }
};

TEST_F(GuideWindow, AFreshPlayerIsLedThroughTheFirstGameByRealTapsAndDrags) {
  ShowMain();
  InitGuides();
  Send(G::EnterGame);
  ASSERT_NE(View(), nullptr);
  // A tap during the pop-in does nothing; the first tap after it continues.
  Frames(20);
  auto* intro = dynamic_cast<BaseIntro*>(View()->CurrentExpression());
  ASSERT_NE(intro, nullptr);
  EXPECT_FALSE(intro->CanTap());
  Click(*intro->_Mask);
  EXPECT_EQ(Intros(), 0);
  for (const char* step : {"Intro_1", "Intro_2", "Intro_3"}) {
    EXPECT_EQ(CurrentStepName(), step);
    auto* shown = dynamic_cast<BaseIntro*>(WaitForStep());
    ASSERT_NE(shown, nullptr) << step;
    Click(*shown->Mask());
  }
  EXPECT_EQ(Intros(), 3);
  EXPECT_TRUE(dynamic_cast<DragTowerIntro*>(View()->CurrentExpression()) == nullptr ||
              CurrentStepName() == "BuyTurret_1");

  // The buy step: only the buy button takes touches; its hook gave 8 coins.
  auto* click = dynamic_cast<BaseClick*>(WaitForStep());
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(Coins().CurrentUserCoins(), 108);
  engine::GameObject* buy = click->Target();
  ASSERT_NE(buy, nullptr);
  EXPECT_EQ(buy->Name(), "BuyBtn");
  EXPECT_EQ(HitAt(*buy), buy);
  engine::GameObject* towerBtn = Main("HUD/BottomContent/TowerBtn");
  ASSERT_NE(towerBtn, nullptr);
  EXPECT_EQ(HitAt(*towerBtn)->Name(), "Nav");
  Click(*towerBtn);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::TurretCardView));
  Click(*buy);
  EXPECT_EQ(CurrentStepName(), "BuyTurret_2");
  ASSERT_NE(WaitForStep(), nullptr);
  Click(*buy);

  // The merge step: a drag between the two spotlit slots.
  auto* drag = dynamic_cast<BaseDrag*>(WaitForStep());
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->_From.Get(), Slot(2));
  EXPECT_EQ(drag->_To.Get(), Slot(1));
  CustomNav* nav = drag->_GuideMask.Get();
  EXPECT_EQ(nav->Mask1(), Slot(2));
  EXPECT_EQ(nav->Mask2(), Slot(1));
  ASSERT_NE(TowerDrag(2), nullptr);
  Drag(*TowerDrag(2), *Slot(1));
  EXPECT_EQ(CurrentStepName(), "MoveTurret_1");

  drag = dynamic_cast<BaseDrag*>(WaitForStep());
  ASSERT_NE(drag, nullptr);
  ASSERT_NE(TowerDrag(1), nullptr);
  Drag(*TowerDrag(1), *drag->_To);
  EXPECT_TRUE(Finished(GuideBlock::FirstGame));
  Seconds(2);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
  EXPECT_NE(InstanceDataManager::Instance().TurretDataManager()->GetTurret(101), nullptr);
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(GuideWindow, AStepWhoseTargetIsMissingEndsWithAWarning) {
  ShowMain();
  Main("HUD/ChapterContent/BossFightBtn")->SetActive(false);
  InitGuides();
  Send(G::OnSuccessInClearanceToBoss);
  ASSERT_NE(WaitForStep(), nullptr);
  Send(G::OnClickGuideIntro);
  EXPECT_EQ(CurrentStepName(), "Click_BossFlight");
  Seconds(3);
  EXPECT_TRUE(Finished(GuideBlock::RetryBoss));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
  bool warned = false;
  for (const auto& line : log.Lines()) {
    warned = warned || (line.level == engine::LogLevel::Warning &&
                        line.text.find("Click_BossFlight") != std::string::npos);
  }
  EXPECT_TRUE(warned);
}

int Logged(const std::string& name, const std::string& value) {
  int n = 0;
  for (const auto& e : TrackedEvents::Instance().All()) {
    for (const auto& [k, v] : e.pairs) n += e.name == name && v == value;
  }
  return n;
}

// The first game while the card window (which does not pause play) lies over the battle screen:
// the buy button and the slots keep their places under the guide's holes, but no tap reaches
// them, so after the intros every step is skipped. Skipped steps report no act of the player, the
// skipped merge still lets play run a moment before the move step, and the skipped last step gives
// play back with the normal music instead of leaving the game paused for good.
TEST_F(GuideWindow, SkippedStepsOfTheFirstGameStillGivePlayBack) {
  ShowMain();
  InitGuides();
  GameUIUtils::ShowWindow(WindowID::TurretCardView);
  Frames(1);
  ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::TurretCardView));
  Send(G::EnterGame);
  for (const char* step : {"Intro_1", "Intro_2", "Intro_3"}) {
    auto* shown = dynamic_cast<BaseIntro*>(WaitForStep());
    ASSERT_NE(shown, nullptr) << step;
    Click(*shown->Mask());
  }
  EXPECT_TRUE(GameStateManager::Instance().IsPauseGame());
  for (int i = 0; i < 30 * 60 && CurrentStepName() != "MoveTurret_1"; ++i) Frames(1);
  ASSERT_EQ(CurrentStepName(), "MoveTurret_1");
  Seconds(2);
  EXPECT_TRUE(GameStateManager::Instance().IsPauseGame());  // paused again for the move
  EXPECT_EQ(CurrentStepName(), "MoveTurret_1");
  Seconds(GuideGesture::kReachSeconds + 2);
  EXPECT_TRUE(Finished(GuideBlock::FirstGame));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
  EXPECT_TRUE(SoundManager::Instance().PlayNormalBGM);
  for (const char* funnel :
       {"buy_tower_1", "buy_tower_2", "darg_tower_merge", "drag_tower_attack"}) {
    EXPECT_EQ(Logged("lose_funnel", funnel), 0) << funnel;
  }
  EXPECT_EQ(Logged("lose_funnel", "show_story_3"), 1);
  int skipped = 0;
  for (const auto& line : log.Lines()) {
    skipped += line.level == engine::LogLevel::Warning &&
               line.text.find("the step is skipped") != std::string::npos;
  }
  EXPECT_EQ(skipped, 4);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Two hole rectangles (centre x, y, width, height) -> the table the blocker uses.
struct Holes {
  float a[4];
  float b[4];
  bool upAndDown;
  bool oneInTwoLeft;
};
class GuideMaskHoles : public GuideTest, public ::testing::WithParamInterface<Holes> {};
TEST_P(GuideMaskHoles, OnlyTheHolesLetTouchesThrough) {
  engine::GameObject* root = engine.Find("UIRoot");
  ASSERT_NE(root, nullptr);
  auto make = [&](const char* name, const float r[4]) {
    engine::GameObject* o = engine.CreateObject(name, root);
    o->SetLocalPosition({r[0], r[1], 0});
    auto* w = o->AddComponent<engine::Widget>();
    w->width = r[2];
    w->height = r[3];
    return w;
  };
  const Holes& c = GetParam();
  engine::GameObject* blocker = engine.CreateObject("Blocker", root);
  auto* mask = blocker->AddComponent<UIMaskWidget>();
  mask->_Masks1 = make("A", c.a);
  mask->_Masks2 = make("B", c.b);
  mask->RebuildMesh();
  EXPECT_EQ(mask->isUpAndDown, c.upAndDown);
  EXPECT_EQ(mask->isOneInTowLeft, c.oneInTwoLeft);
  for (const float* r : {c.a, c.b}) {
    EXPECT_FALSE(mask->IsCaught({r[0], r[1], 0}));
    EXPECT_FALSE(mask->IsCaught({r[0] + r[2] * 0.45f, r[1] - r[3] * 0.45f, 0}));
    EXPECT_TRUE(mask->IsCaught({r[0] + r[2] * 0.55f, r[1], 0}));
    EXPECT_TRUE(mask->IsCaught({r[0], r[1] + r[3] * 0.55f, 0}));
  }
  EXPECT_TRUE(mask->IsCaught({(c.a[0] + c.b[0]) / 2, (c.a[1] + c.b[1]) / 2, 0}));
  for (float x : {-530.0f, 530.0f}) {
    for (float y : {-950.0f, 950.0f}) EXPECT_TRUE(mask->IsCaught({x, y, 0}));
  }
}
INSTANTIATE_TEST_SUITE_P(Arrangements, GuideMaskHoles,
                         ::testing::Values(
                             // A 200 x 100 button at the bottom and the no-touch corner.
                             Holes{{0, -800, 200, 100}, {600, 1100, 10, 10}, true, true},
                             // A drag from the bottom left to a battle position above it.
                             Holes{{-200, -600, 130, 130}, {200, 300, 130, 130}, true, true},
                             // A start wholly right of and below its end.
                             Holes{{300, -600, 130, 130}, {-200, 300, 130, 130}, true, false},
                             // Side by side.
                             Holes{{-300, 0, 130, 130}, {300, 50, 130, 130}, false, true}));

TEST_F(GuideWindow, TheSpotlightZoomsToItsRadiusAndFollowsTheTarget) {
  ShowMain();
  InitGuides();
  Send(G::EnterGame);
  ASSERT_NE(WaitForStep(), nullptr);  // the intro has opened the mask
  CustomNav* nav = View()->Owner().GetComponent<CustomNav>();
  ASSERT_NE(nav, nullptr);
  engine::GameObject* buy = Main("HUD/OperationContent/TurretBtn/QuickBuyContent/BuyBtn");
  nav->SetGuideMask(buy, 500.0f, buy, nullptr, false);
  EXPECT_EQ(nav->curRadius, 1500.0f);
  Seconds(3);
  EXPECT_TRUE(nav->IsZoomDone());
  EXPECT_LE(std::fabs(nav->curRadius - 500.0f), 1.0f);
  engine::Material m;
  nav->UpdateMaterial(m);
  EXPECT_EQ(m.GetFloat("_Silder"), nav->curRadius);
  const engine::Vec3 centre = m.GetVector("_Center");
  const engine::Vec3 expected = engine.Find("UIRoot")->InverseTransformPoint(buy->Position());
  EXPECT_NEAR(centre.x, expected.x, 0.01f);
  EXPECT_NEAR(centre.y, expected.y, 0.01f);
  nav->FullMask();
  EXPECT_TRUE(nav->IsStatic());
  EXPECT_EQ(HitAt(*buy)->Name(), "Nav");
}

// Play is paused so that no level ends and no pop-up interrupts the idle time, which counts also
// while paused.
class IdleHint : public GuideWindow {
 protected:
  void ShowPausedMain() {
    ShowMain();
    Frames(10);
    GameStateManager::Instance().SetIsPauseGame(true);
  }
  WeakGuidesContent* Content() {
    engine::GameObject* o = Main("HUD/WeakGuidesContent");
    return o ? o->GetComponent<WeakGuidesContent>() : nullptr;
  }
  bool HandShown() {
    engine::GameObject* o = Main("HUD/WeakGuidesContent/WeakDrag");
    return o != nullptr && o->ActiveSelf();
  }
};

TEST_F(IdleHint, ShowsAfterMoreThanThirtyIdleSecondsAndHidesOnTouch) {
  ShowPausedMain();
  InstanceDataManager::Instance().TurretDataManager()->QuickBuyTurret(-1);
  WeakGuidesContent* content = Content();
  ASSERT_NE(content, nullptr);
  for (int i = 0; i < 4000 && content->TotalTime() < 29.99f; ++i) Frames(1);
  ASSERT_GE(content->TotalTime(), 29.99f);
  EXPECT_FALSE(HandShown());
  EXPECT_FALSE(content->IsShowWeakGuide());
  Seconds(0.1);
  EXPECT_TRUE(HandShown());
  EXPECT_EQ(recorder.Count("guide:EnterGame"), 0);
  // A finger held down hides it and keeps the idle time at zero.
  ui.Input().Inject({engine::PointerEvent::Type::Down, 20, 20, 1, true});
  Frames(2);
  EXPECT_FALSE(HandShown());
  Seconds(40);
  EXPECT_FALSE(HandShown());
  EXPECT_EQ(content->TotalTime(), 0.0f);
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(IdleHint, WithoutATowerNothingShowsAndNoRetryComesBeforeATouch) {
  ShowPausedMain();
  WeakGuidesContent* content = Content();
  ASSERT_NE(content, nullptr);
  Seconds(31);
  EXPECT_TRUE(content->IsShowWeakGuide());
  EXPECT_FALSE(HandShown());
  InstanceDataManager::Instance().TurretDataManager()->QuickBuyTurret(-1);
  Seconds(40);
  EXPECT_FALSE(HandShown());
  EXPECT_EQ(content->TotalTime(), 0.0f);
}

}  // namespace
}  // namespace guides_test

namespace guides_test {
namespace {

// A boss button the player's tap cannot reach: the step ends with a warning after its grace
// time, the block finishes and no mask is left up.
struct Unreachable {
  const char* name;
  void (*make)(engine::GameObject& boss);
};
class GuideUnreachableTarget : public GuideWindow,
                               public ::testing::WithParamInterface<Unreachable> {};
TEST_P(GuideUnreachableTarget, EndsItsStepWithAWarning) {
  ShowMain();
  InitGuides();
  engine::GameObject* boss = Main("HUD/ChapterContent/BossFightBtn");
  boss->SetActive(true);
  GetParam().make(*boss);
  Send(G::OnSuccessInClearanceToBoss);
  ASSERT_NE(WaitForStep(), nullptr);
  Send(G::OnClickGuideIntro);
  Seconds(1);
  EXPECT_EQ(CurrentStepName(), "Click_BossFlight");  // waits while windows may still settle
  Seconds(GuideGesture::kReachSeconds + 1);
  EXPECT_TRUE(Finished(GuideBlock::RetryBoss));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::GuideView));
  bool warned = false;
  for (const auto& line : log.Lines()) {
    warned = warned || (line.level == engine::LogLevel::Warning &&
                        line.text.find("no tap reaches \"BossFightBtn\"") != std::string::npos);
  }
  EXPECT_TRUE(warned);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, GuideUnreachableTarget,
    ::testing::Values(Unreachable{"Inert",
                                  [](engine::GameObject& boss) {
                                    boss.GetComponent<engine::Collider>()->SetEnabled(false);
                                  }},
                      // The card window lies over the battle screen, the button under it.
                      Unreachable{"CoveredByAWindow",
                                  [](engine::GameObject&) {
                                    GameUIUtils::ShowWindow(WindowID::TurretCardView);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guides_test

namespace guides_test {
namespace {

// A picture of the buy step (spotlight.png beside the tests): the screen dimmed but for the
// circle around the buy button.
TEST_F(GuideWindow, TheSpotlightIsDrawnAsADimLayerWithACircleAroundTheTarget) {
  ShowMain();
  InitGuides();
  Send(G::EnterGame);
  for (int i = 0; i < 3; ++i) Send(G::OnClickGuideIntro);
  auto* click = dynamic_cast<BaseClick*>(WaitForStep(5));
  ASSERT_NE(click, nullptr);
  Seconds(2);  // the zoom is done
  engine::DrawList frame;
  ui.BuildDrawList(frame);
  const engine::DrawItem* spot = nullptr;
  for (const auto& item : frame.items) {
    if (item.kind == engine::DrawItem::Kind::Spotlight) spot = &item;
  }
  ASSERT_NE(spot, nullptr);
  const engine::Vec3 buy = engine::UiSystem::ScreenPointOf(*click->Target());
  EXPECT_NEAR(spot->holeCenterX, buy.x, 1.0f);
  EXPECT_NEAR(spot->holeCenterY, buy.y, 1.0f);
  EXPECT_NEAR(spot->holeRadius, click->Step().maskRadius, 1.5f);
  const std::filesystem::path png = std::filesystem::current_path() / "spotlight.png";
  ASSERT_TRUE(ui.Screenshot(png));
  EXPECT_GT(std::filesystem::file_size(png), 10'000u);
}

}  // namespace
}  // namespace guides_test

namespace guides_test {
namespace {

// The card blocks, led through the real card windows: at each step the spotlit target is the
// tagged card button the step names, and a real tap on it (through the hole) moves the block on
// until it is saved finished.
struct CardBlock {
  const char* name;
  GuideBlock block;
  GuideTrigger enter;
  std::vector<TurretType> owned;  // cards added to the fresh player's Doom_Cannon
  std::vector<std::string> targets;
};
class GuideCardBlocks : public GuideWindow, public ::testing::WithParamInterface<CardBlock> {};
TEST_P(GuideCardBlocks, TapTheTaggedCardButtonsToTheirEnd) {
  TurretCardDataManager& cards = *Registry().TurretCardDataManager();
  cards.AddCard(TurretType::Doom_Cannon, TurretRarity::Normal, 50);
  cards.AddCurrency(100000, false);
  for (TurretType t : GetParam().owned) cards.AddCard(t, TurretRarity::Normal, 1);
  ShowMain();
  InitGuides();
  Send(GetParam().enter);
  for (const std::string& expected : GetParam().targets) {
    auto* click = dynamic_cast<BaseClick*>(WaitForStep(5));
    ASSERT_NE(click, nullptr) << expected;
    ASSERT_NE(click->Target(), nullptr) << expected;
    EXPECT_EQ(click->Target()->Name(), expected);
    const std::string step = CurrentStepName();
    Click(*click->Target());
    // The window's answer may come after an animation (a card flying to its slot).
    for (int i = 0; i < 180 && CurrentStepName() == step; ++i) Frames(1);
  }
  EXPECT_TRUE(Finished(GetParam().block));
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find("Guide step"), std::string::npos) << line.text;
  }
}
INSTANTIATE_TEST_SUITE_P(
    Blocks, GuideCardBlocks,
    ::testing::Values(CardBlock{"LevelUpCard",
                                GuideBlock::LevelUpCard,
                                GuideTrigger::OnCardCanLevelUp,
                                {},
                                {"TowerBtn", "Doom_Cannon", "UpgradeBtn", "LevelUpBtn"}},
                      CardBlock{"ChangeSelecetCard",
                                GuideBlock::ChangeSelecetCard,
                                GuideTrigger::On5CardUnlock,
                                {TurretType::Poison_Bottle, TurretType::Ice_Pot,
                                 TurretType::Arcane_Jewelry, TurretType::Magnet_Sunflower},
                                {"TowerBtn", "NewCard", "UseBtn", "Btn", "ReplaceBtn"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace guides_test
