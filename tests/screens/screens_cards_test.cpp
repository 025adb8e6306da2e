// The card windows: the grouping and layout of the tower card list, opening and closing cards,
// the unlock notices' delays and texts, the attribute level-up window's walk through its list and
// the consumed-card countdown, and the number texts the cards show.

#include <algorithm>
#include <memory>
#include <string>

#include "ads/VideoAdsManager.h"
#include "app/autoplay.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "online/events/TrackedEvents.h"
#include "screens/CardLevelUpViewModel.h"
#include "screens/UnlockViewModels.h"
#include "screens/cards/AttributeCardViews.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/cards/CardViewModels.h"
#include "screens/cards/FunctionCards.h"
#include "screens/cards/ReplaceCardViews.h"
#include "screens/cards/TurretCardInfoView.h"
#include "screens/cards/TurretCardView.h"
#include "screens/cards/UnlockViews.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Drives the card windows in simulated time: a test gives cards or currency through the managers,
// opens a window with a view model as payload, lets frames pass, clicks, and then reads labels,
// manager state and the recorded messages. The main window comes up first, in the constructor, and
// lines logged as errors fail the test at teardown. Tests that run several cases close the window
// and wait between rounds, and clear the recorder or the tracked events where they count them,
// since managers and singletons carry over from one round to the next. The number formatting test
// at the end needs no window and does without the fixture.
class CardScreens : public ScreenTest {
 protected:
  CardScreens() { ShowMain(); }
  // The card layouts build without a broken reference, and nothing fails on the way.
  ~CardScreens() override {
    // Uses a non-fatal failure, so one run reports all the logged lines. The log comes from the
    // base fixture, which is destroyed after this destructor and is therefore still usable here.
    for (const std::string& line : log.Errors()) ADD_FAILURE() << line;
  }

  // Two frames pass between the request and the lookup, so the caller sees the window after its
  // first updates. The result can be null, which is why tests assert on it before use.
  template <class T>
  T* Show(WindowID id, std::shared_ptr<BaseWindowContextData> payload = nullptr) {
    GameUIUtils::ShowWindow(id, std::move(payload));
    Frames(2);
    return GameUIUtils::GetGameShownWindow<T>(id);
  }
  // Passes a null window through as a null result, so a window lookup can be chained straight into
  // it, as the loop over two boxes does while no level-up window is shown.
  static engine::GameObject* Child(engine::Component* window, const std::string& path) {
    return window != nullptr ? window->Owner().FindChild(path) : nullptr;
  }
  static std::string Text(engine::Component* window, const std::string& path) {
    engine::GameObject* o = Child(window, path);
    const auto* label = o != nullptr ? o->GetComponent<engine::Label>() : nullptr;
    return label != nullptr ? label->Text() : "<none>";
  }
  TurretCardDataManager& Cards() { return *Registry().TurretCardDataManager(); }
  // Dereferences the view at once, so it must not be null.
  CardsItemView* CardList(TurretCardView* view) {
    return view->Owner().GetComponentInChildren<CardsItemView>();
  }
};

TEST_F(CardScreens, ANewPlayersListHasOneSelectedCardAndTwoRowsOfLockedOnes) {
  auto* view = Show<TurretCardView>(WindowID::TurretCardView);
  ASSERT_NE(view, nullptr);
  CardsItemView* list = CardList(view);
  ASSERT_NE(list, nullptr);
  // A fatal check, because the next line indexes the first element.
  ASSERT_EQ(list->SelectedCards().size(), 1u);
  EXPECT_EQ(list->SelectedCards()[0]->turretType, TurretType::Doom_Cannon);
  EXPECT_TRUE(list->UnusedCards().empty());
  EXPECT_FALSE(list->_UnUsedRoot->ActiveSelf());
  const auto locked = list->LockedCards();
  ASSERT_EQ(locked.size(), 5u);
  // Types 5 and 6 have no card.
  for (CardItem* card : locked) {
    EXPECT_NE(card->turretType, TurretType::Mortal_Glove);
    EXPECT_NE(card->turretType, TurretType::Purple_Chomper);
  }
  // With no unused cards between the selected and the locked group, the locked root is expected at
  // y = 61 - 568 = -507.
  EXPECT_FLOAT_EQ(list->_LockedRoot->LocalPosition().y, 61.0f - 568.0f);
  // Columns are 266 apart and start at x = -400, so the card at index 3 stands at 398. Index 4 is
  // back at -400 and one row lower, at y = -519, which shows four cards to a row.
  EXPECT_FLOAT_EQ(locked[3]->Owner().LocalPosition().x, 266.0f * 3 - 400.0f);
  EXPECT_FLOAT_EQ(locked[4]->Owner().LocalPosition().x, -400.0f);
  EXPECT_FLOAT_EQ(locked[4]->Owner().LocalPosition().y, -432.0f - 87.0f);
  // Searching for the prefix at position 0 only makes this a "starts with" test; the wave number
  // itself is left open.
  EXPECT_EQ(Text(locked[0], "NormalBody/NotFound").rfind("Unlock in wave ", 0), 0u);
  EXPECT_EQ(recorder.Count("guide:OnOpenCardView"), 1);
}

TEST_F(CardScreens, OpeningACardClosesTheOpenOneAndTheBackgroundClosesAll) {
  // The Doom Cannon is already selected for a new player, so this card becomes the second selected
  // one and gives the test a pair to switch between.
  Cards().AddCard(TurretType::Poison_Bottle, TurretRarity::Normal, 1);
  auto* view = Show<TurretCardView>(WindowID::TurretCardView);
  ASSERT_NE(view, nullptr);
  CardsItemView* list = CardList(view);
  ASSERT_EQ(list->SelectedCards().size(), 2u);
  CardItem* first = list->SelectedCards()[0];
  CardItem* second = list->SelectedCards()[1];
  first->OnClickCard();
  EXPECT_TRUE(first->IsOpen());
  second->OnClickCard();
  EXPECT_TRUE(second->IsOpen());
  EXPECT_FALSE(first->IsOpen());
  list->CloseOpenCards();
  EXPECT_FALSE(second->IsOpen());
}

TEST_F(CardScreens, ACardWonWhileTheListWasClosedShowsItsNewMarkUntilItsNextRefresh) {
  Cards().AddCard(TurretType::Ice_Pot, TurretRarity::Normal, 1);
  // The mark must be in the list before the window opens, because the card items are built from
  // the state they find then.
  GameStateManager::Instance().NewCard().push_back(TurretType::Ice_Pot);
  auto* view = Show<TurretCardView>(WindowID::TurretCardView);
  CardItem* ice = nullptr;
  for (CardItem* card : CardList(view)->SelectedCards()) {
    if (card->turretType == TurretType::Ice_Pot) ice = card;
  }
  ASSERT_NE(ice, nullptr);
  EXPECT_TRUE(ice->IsNewTagShown());
  Cards().AddCurrency(5, false);  // any refresh consumes the mark
  EXPECT_FALSE(ice->IsNewTagShown());
}

// The Doom Cannon and the first three added cards fill the selection; the fourth added card,
// Magnet Sunflower, finds it full and becomes the one unused card.
TEST_F(CardScreens, ASwappedSelectionExchangesTheTwoCardsInPlace) {
  for (TurretType t : {TurretType::Poison_Bottle, TurretType::Ice_Pot, TurretType::Arcane_Jewelry,
                       TurretType::Magnet_Sunflower}) {
    Cards().AddCard(t, TurretRarity::Normal, 1);
  }
  auto* view = Show<TurretCardView>(WindowID::TurretCardView);
  CardsItemView* list = CardList(view);
  ASSERT_EQ(list->SelectedCards().size(), 4u);
  ASSERT_EQ(list->UnusedCards().size(), 1u);
  CardItem* used = list->SelectedCards()[0];
  CardItem* unused = list->UnusedCards()[0];
  // Taken before the swap, to show that the item objects stay where they are and only exchange the
  // types they display. That is why the old pointers are still valid below and now carry each
  // other's type.
  const engine::Vec3 usedPlace = used->Owner().LocalPosition();
  Cards().SelectCard(TurretType::Magnet_Sunflower, TurretType::Doom_Cannon, false, false);
  EXPECT_EQ(used->turretType, TurretType::Magnet_Sunflower);
  EXPECT_EQ(unused->turretType, TurretType::Doom_Cannon);
  EXPECT_EQ(used->Owner().LocalPosition(), usedPlace);
  EXPECT_EQ(Text(unused, "LongBody/UseBtn/Label"), "USE");
  EXPECT_EQ(Text(used, "LongBody/UseBtn/Label"), "EQUIPPED");
}

TEST_F(CardScreens, TheBuiltInPlayerTapsThroughTheQueuedCardNotices) {
  auto levelUps = std::make_shared<CardLevelUpViewModels>();
  // The four values are the attribute card's id, the level before, the level after and the number
  // of cards consumed, as the level-up tests below show by their labels.
  levelUps->CardLevelUpViewModelList = std::vector<CardLevelUpViewModel>{{2001, 1, 2, 2}};
  GameUIUtils::ShowWindow(WindowID::CardLevelUpView, levelUps);
  GameUIUtils::ShowWindow(WindowID::UnlockAttributeCardView,
                          std::make_shared<UnlockAttributeCardViewModel>("2003"));
  GameUIUtils::ShowWindow(WindowID::UnlockTurretView,
                          std::make_shared<UnlockTurretViewModel>(TurretType::Doom_Cannon));
  AutoPlayer* player = engine.CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
  // Keeps the built-in player on the windows, so the notices are the work it has to do.
  player->playBattle = false;
  // Has to cover three windows in turn, including the two seconds in which an unlock notice
  // ignores taps and the level-up animation before its button appears.
  Seconds(20);
  for (WindowID id :
       {WindowID::UnlockTurretView, WindowID::UnlockAttributeCardView, WindowID::CardLevelUpView}) {
    EXPECT_FALSE(GameUIUtils::IsShowWindow(id)) << ToString(id) << "\n" << player->Journal();
  }
  // Closing the last notice must also leave the game unpaused.
  EXPECT_FALSE(GameStateManager::Instance().IsPauseGame());
}

// The built-in player spends what it owns on the cards screen, as far as it goes and no further:
// it levels a card whose bar is full while it can pay, and never taps its way into the shop.
struct CardSpend {
  const char* name;
  // Copies of the Doom Cannon card handed out before the visit; like the builder copies below,
  // zero is a valid amount.
  int towerCards;
  int builderCards;
  // Added on top of what a new player already has, not set as the total.
  int currency;
  int towerLevel;    // Doom Cannon's card level after the visit
  int builderLevel;  // the builder card's level after it
};
class AutoPlayerCards : public CardScreens, public testing::WithParamInterface<CardSpend> {};

// Traced for "TwoLevels": 7 cards pay 2 and then 4, leaving 1, which is short of the 8 for level
// 4, so the tower stops at level 3. In "CurrencyForOneOfTwo" the 30 added pays the first 20, and
// the rest does not reach 36. In "BuilderFirstThenTower" the 70 is exactly 50 for the builder plus
// 20 for the tower.
TEST_P(AutoPlayerCards, LevelsTheCardsItCanPayFor) {
  const CardSpend& c = GetParam();
  TurretCardDataManager& cards = Cards();
  // Read before anything is added, so the check below can tell whether the level-ups cost more
  // than the test gave.
  const int start = cards.CurrencyCount();
  cards.AddCurrency(c.currency, false);
  cards.AddCard(TurretType::Doom_Cannon, TurretRarity::Normal, c.towerCards);
  cards.AddTurretBuilderCard(c.builderCards);
  AutoPlayer* player = engine.CreateObject("AutoPlayer")->AddComponent<AutoPlayer>();
  player->playBattle = false;
  Seconds(30);
  EXPECT_EQ(cards.GetTurretCardLevel(1001), c.towerLevel) << player->Journal();
  EXPECT_EQ(cards.BuilderCardLevel(), c.builderLevel) << player->Journal();
  // Both cards start at level 1, so the number of level-ups is each final level minus one;
  // "TwoLevels" expects 3 - 1 + 1 - 1 = 2.
  EXPECT_EQ(player->CardLevelUps(), c.towerLevel - 1 + c.builderLevel - 1);
  EXPECT_GE(cards.CurrencyCount(), start);
  for (WindowID id : {WindowID::TurretCardView, WindowID::TurretCardInfoView,
                      WindowID::FuncCardInfoView, WindowID::ShopView}) {
    EXPECT_FALSE(GameUIUtils::IsShowWindow(id)) << ToString(id) << "\n" << player->Journal();
  }
}

// Levels 2, 3 and 4 of a tower card cost 2, 4 and 8 cards and 20, 36 and 65 card currency;
// builder level 2 costs 3 cards and 50.
INSTANTIATE_TEST_SUITE_P(Spends, AutoPlayerCards,
                         testing::Values(CardSpend{"TwoLevels", 7, 0, 1000, 3, 1},
                                         CardSpend{"CurrencyForOneOfTwo", 7, 0, 30, 2, 1},
                                         CardSpend{"BuilderFirstThenTower", 2, 3, 70, 2, 2},
                                         CardSpend{"NoCurrency", 7, 3, 0, 1, 1},
                                         CardSpend{"NoCards", 0, 0, 1000, 1, 1}),
                         [](const testing::TestParamInfo<CardSpend>& info) {
                           // The name becomes part of the test's name, so GoogleTest needs it to
                           // be unique within the suite and made of letters, digits and
                           // underscores.
                           return std::string(info.param.name);
                         });

TEST_F(CardScreens, UnlockNoticesIgnoreClosingTapsForTwoSeconds) {
  auto* tower = Show<UnlockTurretView>(
      WindowID::UnlockTurretView, std::make_shared<UnlockTurretViewModel>(TurretType::Doom_Cannon));
  ASSERT_NE(tower, nullptr);
  engine::GameObject* close = Child(tower, "Panel/CloseBtn");
  ASSERT_NE(close, nullptr);
  // This tap falls within the first two seconds and must leave the notice open. The wait of 2.1 s
  // then steps just past the limit, so the same tap on the same button closes it.
  Click(*close);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::UnlockTurretView));
  Seconds(2.1);
  Click(*close);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::UnlockTurretView));
  const auto& marked = GameStateManager::Instance().NewCard();
  // Counts rather than just searches, so that the ignored tap cannot have left a second mark.
  EXPECT_EQ(std::count(marked.begin(), marked.end(), TurretType::Doom_Cannon), 1);
  // One tower card unlocked: no fifth-card trigger.
  EXPECT_EQ(recorder.Count("guide:On5CardUnlock"), 0);
}

// The sign follows the kind of bonus: card 2005 makes towers cheaper and reads "-3%", while the
// other two raise a value and read with a plus.
TEST_F(CardScreens, AttributeUnlockNoticeShowsTheSignedLevelOneBonus) {
  struct Case {
    const char* id;
    const char* number;
  };
  for (const Case& c : {Case{"2004", "+6%"}, Case{"2005", "-3%"}, Case{"2001", "+5%"}}) {
    SCOPED_TRACE(c.id);
    auto* view = Show<UnlockAttributeCardView>(
        WindowID::UnlockAttributeCardView, std::make_shared<UnlockAttributeCardViewModel>(c.id));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_CardNumber->Text(), c.number);
    engine::GameObject* panel = Child(view, "ClosePanel");
    Click(*panel);
    EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::UnlockAttributeCardView));
    Seconds(2.1);
    Click(*panel);
    // Lets the closing finish before the next round opens the same window id with another card.
    Seconds(0.5);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::UnlockAttributeCardView));
  }
}

TEST_F(CardScreens, LevelUpWindowPlaysEachEntryAndEmptiesTheWaitingList) {
  std::vector<CardLevelUpViewModel> waiting = {{2001, 1, 2, 2}, {2005, 1, 2, 2}};
  // The entries exist twice: in the game state as waiting, and in the payload as what the window
  // walks through. Playing the payload must also empty the waiting list, which the last line
  // checks.
  GameStateManager::Instance().SetWaitToShowAttributeCardLevelUp(waiting);
  auto payload = std::make_shared<CardLevelUpViewModels>();
  payload->CardLevelUpViewModelList = waiting;
  GameUIUtils::ShowWindow(WindowID::CardLevelUpView, payload);
  Frames(2);
  auto* view = GameUIUtils::GetGameShownWindow<PropCardLevelUpView>(WindowID::CardLevelUpView);
  ASSERT_NE(view, nullptr);
  engine::GameObject* next = Child(view, "Panel/ContinueBtn");
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->ActiveSelf());  // only once the animation has ended
  // Card 2001 goes from level 1 to level 2, so the window shows +5% as the start and +10% as the
  // target.
  EXPECT_EQ(view->_StartInfoNumber->Text(), "+5%");
  EXPECT_EQ(view->_TargetInfoNumber->Text(), "+10%");
  Seconds(3);
  ASSERT_TRUE(next->ActiveInHierarchy());
  Click(*next);
  Click(*next);  // a second tap while the next entry plays does nothing
  Seconds(0.2);
  // The index counts from zero, so 1 is the second entry. Had the double tap counted twice, the
  // window would have moved past it.
  EXPECT_EQ(view->CurrentIndex(), 1);
  EXPECT_EQ(view->_StartInfoNumber->Text(), "-3%");
  Seconds(3);
  Click(*next);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CardLevelUpView));
  // One message for each entry played, not one for the window.
  EXPECT_EQ(recorder.Count("msg:AttributeCardLevelUp"), 2);
  EXPECT_TRUE(GameStateManager::Instance().WaitToShowAttributeCardLevelUp().empty());
}

// Two boxes in a row, the second opened while the first one's level-up still waits in the pop-up
// queue: every level-up plays once, in the order it was won.
TEST_F(CardScreens, LevelUpsOfTwoBoxesInARowPlayOnceEach) {
  GameStateManager& state = GameStateManager::Instance();
  // Written through the returned reference, so the entry lands in the game state's own list.
  state.WaitToShowAttributeCardLevelUp().push_back({2001, 1, 2, 2});
  CardScreenUtils::ShowWaitingCardWindows();
  // No frame has run since the first call, so the first level-up is still pending when the second
  // is queued. Queuing the whole list again without regard to that would play 2001 twice.
  state.WaitToShowAttributeCardLevelUp().push_back({2005, 1, 2, 2});
  CardScreenUtils::ShowWaitingCardWindows();
  // Sixty rounds of half a second bound the wait to 30 simulated seconds, so a queue that never
  // empties ends in a failed check and not in a hang.
  for (int i = 0; i < 60 && !UIPopWindowsDefine::Instance().Entries().empty(); ++i) {
    Seconds(0.5);
    auto* view = GameUIUtils::GetGameShownWindow<PropCardLevelUpView>(WindowID::CardLevelUpView);
    engine::GameObject* next = Child(view, "Panel/ContinueBtn");
    if (next != nullptr && next->ActiveInHierarchy()) Click(*next);
  }
  Seconds(0.5);
  std::vector<int> played;
  // The first value in the message body is the card id, so the bodies give the order of play and
  // not only the number of level-ups.
  for (const auto& body : recorder.bodies) {
    if (body.name != MessageName::AttributeCardLevelUp) continue;
    if (const int* id = body.Get<int>(0)) played.push_back(*id);
  }
  EXPECT_EQ(played, (std::vector<int>{2001, 2005}));
  EXPECT_TRUE(state.WaitToShowAttributeCardLevelUp().empty());
}

TEST_F(CardScreens, ConsumedCardsCountDownOverTheCountdownAndFasterAfterATap) {
  for (bool tap : {false, true}) {
    SCOPED_TRACE(tap);
    auto payload = std::make_shared<CardLevelUpViewModels>();
    payload->CardLevelUpViewModelList = std::vector<CardLevelUpViewModel>{{2001, 1, 2, 20}};
    GameUIUtils::ShowWindow(WindowID::CardLevelUpView, payload);
    Frames(1);
    auto* view = GameUIUtils::GetGameShownWindow<PropCardLevelUpView>(WindowID::CardLevelUpView);
    ASSERT_NE(view, nullptr);
    CardLevelUpViewAnimCtr* ctr = view->animCtr.Get();
    // The clip starts the countdown; from there it takes 1.1 s (55 fixed steps) untouched.
    int frames = 0;
    while (ctr->_consumeLabel->Text() != "20" && frames++ < 120) Frames(1);
    ASSERT_EQ(ctr->_consumeLabel->Text(), "20");
    if (tap) ctr->Accelerate();
    // Restarted here so that the time the clip needs before the countdown is not measured.
    frames = 0;
    // The limit of 200 lies far above both accepted ranges, so a countdown that never ends fails
    // the checks that follow.
    while (ctr->_consumeLabel->Text() != "0/20" && frames < 200) {
      Frames(1);
      ++frames;
    }
    if (tap) {
      EXPECT_LE(frames, 7);  // five fixed steps of 0.02 s
    } else {
      // At 60 frames a second 1.1 s is 66 frames, and the range allows two either way. After a
      // tap, five steps of 0.02 s make 0.1 s, or six frames, with one to spare.
      EXPECT_GE(frames, 64);
      EXPECT_LE(frames, 68);
    }
    // The label rounds; the bar empties with the last step.
    Frames(3);
    EXPECT_FLOAT_EQ(ctr->_consumeSliderSprite->width, 0.0f);
    GameUIUtils::CloseWindow(WindowID::CardLevelUpView);
    Seconds(0.5);
  }
}

TEST_F(CardScreens, InfoRowsApplyTheBonusesAndTheRealDataButtonUsesTheFieldLevel) {
  // Reads the four number labels from top to bottom: attack, attack per second, cooldown and
  // range. For the level 1 Doom Cannon the second is 10 / 0.4 = 25.
  auto rows = [this](TurretCardInfoView* view) {
    std::vector<std::string> out;
    for (int i = 0; i < 4; ++i)
      out.push_back(Text(view, "Panel/Rows/Row" + std::to_string(i) + "/Bg/Slide/Number"));
    return out;
  };
  auto* view = Show<TurretCardInfoView>(WindowID::TurretCardInfoView,
                                        std::make_shared<CardInfoViewModel>(1001));
  ASSERT_NE(view, nullptr);
  // Doom cannon, level 1: attack 10, cooldown 0.4 s, range 0.42; no attribute card.
  EXPECT_EQ(rows(view), (std::vector<std::string>{"10 ", "25 ", "0.400 sec", "0.420 "}));
  EXPECT_EQ(recorder.Count("guide:OnClickItemLevalUpNormalCardBtn"), 1);
  // No doom cannon on the field: level 0, so the attack is divided by 2.1.
  view->OnPress_ShowRealDataBtn(true);
  // 10 / 2.1 is about 4.76 and shows as 5. The attack per second comes from the unrounded value:
  // 4.76 / 0.4 is about 11.9 and shows as 12, whereas 5 / 0.4 would give 12.5.
  EXPECT_EQ(rows(view)[0], "5 ");
  EXPECT_EQ(rows(view)[1], "12 ");
  Seconds(1.0);  // every row has slid in
  view->OnPress_ShowRealDataBtn(false);
  EXPECT_EQ(rows(view)[0], "10 ");
  // Releasing the button has to leave the cooldown and range rows visible too, though the test saw
  // no change in their numbers.
  for (int i : {2, 3}) {
    engine::GameObject* number =
        Child(view, "Panel/Rows/Row" + std::to_string(i) + "/Bg/Slide/Number");
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->ActiveInHierarchy()) << "row " << i << " is not written again";
  }
  GameUIUtils::CloseWindow(WindowID::TurretCardInfoView);
  Seconds(0.5);

  Registry().AttributeCardManager()->AddCard("2002", 1);  // fire rate +4%
  view = Show<TurretCardInfoView>(WindowID::TurretCardInfoView,
                                  std::make_shared<CardInfoViewModel>(1001));
  // A fire rate bonus divides the cooldown: 0.4 / 1.04 is about 0.385, where taking 4% off would
  // give 0.384. The attack per second follows as 10 x 1.04 / 0.4 = 26.
  EXPECT_EQ(rows(view)[1], "26 ");
  EXPECT_EQ(rows(view)[2], "0.385 sec");
}

TEST_F(CardScreens, InfoWindowRefreshesOnlyForItsOwnCardAfterADelay) {
  auto* view = Show<TurretCardInfoView>(WindowID::TurretCardInfoView,
                                        std::make_shared<CardInfoViewModel>(1001));
  ASSERT_NE(view, nullptr);
  const std::string before = Text(view, "Panel/CardBody/Bar/Number");
  // The count changes without a message: only a refresh shows it.
  Cards().GetTurretCardDataState(TurretType::Doom_Cannon, TurretRarity::Normal).CardCount = 7;
  // A message about another card. Half a second is longer than the window's refresh delay, so the
  // unchanged label shows that the message was ignored and not merely still waiting.
  Cards().AddCard(TurretType::Ice_Pot, TurretRarity::Normal, 1);
  Seconds(0.5);
  EXPECT_EQ(Text(view, "Panel/CardBody/Bar/Number"), before);
  // Adding zero copies leaves the count at 7 but still announces a change to this card. The label
  // must be old after 0.1 s and new after 0.3 s, which brackets the delay.
  Cards().AddCard(TurretType::Doom_Cannon, TurretRarity::Normal, 0);
  Seconds(0.1);
  EXPECT_EQ(Text(view, "Panel/CardBody/Bar/Number"), before);
  Seconds(0.2);
  // Compares only the count owned; the number needed after the slash is left open.
  EXPECT_EQ(Text(view, "Panel/CardBody/Bar/Number").substr(0, 2), "7/");
}

// The same call has two outcomes: without enough currency it opens the info window and leaves the
// level alone, and with both costs covered it levels up on the spot and opens nothing.
TEST_F(CardScreens, FunctionCardLevelsUpWhenAffordableElseOpensItsInfoWindow) {
  auto* view = Show<TurretCardView>(WindowID::TurretCardView);
  ASSERT_NE(view, nullptr);
  auto* builder =
      Child(view, "Scroll/Content/FuncCards/BuilderCard")->GetComponent<FunctionCardItem>();
  ASSERT_NE(builder, nullptr);
  Cards().AddTurretBuilderCard(3);
  builder->LevelUp();  // cards enough, card currency short
  EXPECT_EQ(Cards().BuilderCardLevel(), 1);
  Frames(1);
  auto* info = GameUIUtils::GetGameShownWindow<FuncCardInfoView>(WindowID::FuncCardInfoView);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->_Des->Text(), "You tower builder can produce level 1 towers directly.");
  GameUIUtils::CloseWindow(WindowID::FuncCardInfoView);
  Seconds(0.5);

  Cards().AddCurrency(50, false);
  builder->LevelUp();
  EXPECT_EQ(Cards().BuilderCardLevel(), 2);
  Frames(1);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::FuncCardInfoView));
  // Counted over both calls, so the attempt that could not be paid must not have told the
  // tutorial.
  EXPECT_EQ(recorder.Count("guide:OnClickLevelUpBuilderCard"), 1);
  // The card follows the level-up through the messages.
  EXPECT_EQ(Text(builder, "Body/Level"), "2");
}

TEST_F(CardScreens, SpaceCardInfoNamesTheMergePositionsOfItsLevel) {
  // Set before the window opens, since the text is made for the level the card has then. Payload
  // id 102 is the space card; the shop test uses 101 for the builder card.
  Cards().SetSpaceCardLevel(3);
  auto* info = Show<FuncCardInfoView>(WindowID::FuncCardInfoView,
                                      std::make_shared<FuncCardInfoViewModel>(102));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->_Des->Text(), "Your merging space can contain 11 towers.");
  // The label's text is compared with its colour markup included.
  EXPECT_EQ(info->_LevelLabel->Text(), "Lv: [F9D03D]3[-]");
}

TEST_F(CardScreens, ReplacingASelectedCardSwapsTheSelection) {
  for (TurretType t : {TurretType::Poison_Bottle, TurretType::Ice_Pot, TurretType::Arcane_Jewelry,
                       TurretType::Magnet_Sunflower}) {
    Cards().AddCard(t, TurretRarity::Normal, 1);
  }
  // Guards the setup: the four earlier cards must have filled the selection, or there would be
  // nothing to replace.
  ASSERT_FALSE(Cards().IsCardSelected(TurretType::Magnet_Sunflower));
  auto* view = Show<ReplaceCardView>(
      WindowID::ReplaceCardView,
      std::make_shared<ReplaceCardViewModel>(TurretType::Magnet_Sunflower, engine::Vec3()));
  ASSERT_NE(view, nullptr);
  // Slot 0 holds the first selected card. The ready card is the one outside the selection, and a
  // tap on a slot exchanges the types these two show.
  SelectedCardItem* first = view->cardItems[0].Get();
  SelectedCardItem* ready = view->_ReadyCard.Get();
  EXPECT_EQ(first->ShowType(), TurretType::Doom_Cannon);
  // The ready card is still flying in: the tap is ignored.
  first->OnClickSlot();
  // Still the new card, which means the early tap chose nothing.
  EXPECT_EQ(GameStateManager::Instance().BottomTurretType, TurretType::Magnet_Sunflower);
  Seconds(1.5);
  view->Confirm();  // nothing chosen yet
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::ReplaceCardView));
  first->OnClickSlot();
  Seconds(1.5);
  EXPECT_EQ(first->ShowType(), TurretType::Magnet_Sunflower);
  EXPECT_EQ(ready->ShowType(), TurretType::Doom_Cannon);
  // The button's sprite tells whether a choice is pending: green with one, grey without. The
  // confirm above, made with nothing chosen, therefore left the window open.
  EXPECT_EQ(view->_Confirm->spriteName, "btn_green_2");
  // Tapping the slot that shows the new card takes the choice back.
  first->OnClickSlot();
  Seconds(1.5);
  EXPECT_EQ(ready->ShowType(), TurretType::Magnet_Sunflower);
  EXPECT_EQ(view->_Confirm->spriteName, "btn_gray");
  first->OnClickSlot();
  Seconds(1.5);
  view->Confirm();
  EXPECT_EQ(recorder.Count("msg:ChangeTurretCardSelectedShow"), 1);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::ReplaceCardView));
  // The message goes out when the choice is confirmed; the selection itself is checked only after
  // a further second.
  Seconds(1);
  EXPECT_TRUE(Cards().IsCardSelected(TurretType::Magnet_Sunflower));
  EXPECT_FALSE(Cards().IsCardSelected(TurretType::Doom_Cannon));
}

TEST_F(CardScreens, AttributeListOfANewPlayerShowsEveryCardLockedInIdOrder) {
  Registry().AttributeCardManager()->AddCard("2005", 1);
  auto* view = Show<AttributeCardView>(WindowID::AttributeCardView);
  ASSERT_NE(view, nullptr);
  auto* list = view->Owner().GetComponentInChildren<AttriibuteCardItemListManager>();
  ASSERT_NE(list, nullptr);
  // The owned card 2005 comes first although its id is not the lowest; the locked ones follow in
  // id order.
  EXPECT_EQ(list->Cards(), (std::vector<int>{2005, 2001, 2002, 2003, 2004, 2006, 2007, 2008}));
  auto items = list->Owner().GetComponentsInChildren<AttributeCardItem>();
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(Text(items[0], "Des"), "Towers cost some less.[86E407] -3%");
  EXPECT_EQ(Text(items[1], "Des"), "To be unlocked");
  EXPECT_EQ(Text(items[1], "Level"), "Lv.[86E407]0");
  // A locked card has neither copies nor a target, so its bar reads zero on both sides.
  EXPECT_EQ(Text(items[1], "Bar/Number"), "0/0");
}

TEST_F(CardScreens, ShortCardsLeadToTheShopOnceItIsUnlocked) {
  struct Case {
    const char* what;
    WindowID window;
    bool giveCards;  // cards enough, card currency short
    const char* from;
  };
  // A builder card without cards, one with cards but without card currency, and a tower card
  // without cards. The shop stays unlocked once it is: the locked round goes first.
  const Case cases[] = {Case{"no cards", WindowID::FuncCardInfoView, false, "need_card"},
                        Case{"no currency", WindowID::FuncCardInfoView, true, "need_leaves"},
                        Case{"tower card", WindowID::TurretCardInfoView, false, "need_card"}};
  for (bool unlocked : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (unlocked ? ", unlocked" : ", locked"));
      // Adds the difference to the wanted count, so each round starts from exactly 3 or 0 cards
      // whatever the last one left. After the "no currency" round the difference is -3.
      Cards().AddTurretBuilderCard((c.giveCards ? 3 : 0) - Cards().BuilderCardCount());
      std::shared_ptr<BaseWindowContextData> payload;
      if (c.window == WindowID::FuncCardInfoView) {
        payload = std::make_shared<FuncCardInfoViewModel>(101);
      } else {
        payload = std::make_shared<CardInfoViewModel>(1001);
      }
      // Level 11 unlocks the shop and level 1 does not. The flag is captured by value, so the
      // source stays valid after the loop variable has gone.
      GameStateManager::SetCurrentLevelIdSource([unlocked] { return unlocked ? 11 : 1; });
      // Without this, the events of earlier rounds would be counted below.
      TrackedEvents::Instance().Clear();
      GameUIUtils::ShowWindow(c.window, payload);
      Frames(2);
      engine::GameObject* button =
          Child(GameUIUtils::GetShownWindowBase(c.window),
                c.window == WindowID::FuncCardInfoView ? "Panel/UpgradeBtn" : "Panel/LevelUpBtn");
      ASSERT_NE(button, nullptr);
      Click(*button);
      EXPECT_EQ(GameUIUtils::IsShowWindow(WindowID::ShopView), unlocked);
      // Going to the shop replaces the card window; while the shop is locked, the tap must leave
      // the card window where it is.
      EXPECT_EQ(GameUIUtils::IsShowWindow(c.window), !unlocked);
      int opened = 0;
      for (const auto& e : TrackedEvents::Instance().All()) {
        // The behaviour event with its origin (the shop itself also logs "open_shop" times).
        if (e.name == "open_shop" && e.source == "QeBehaviorEventTracker") {
          ++opened;
          EXPECT_EQ(e.Value("from"), c.from);
        }
      }
      EXPECT_EQ(opened, unlocked ? 1 : 0);
      GameUIUtils::CloseWindow(c.window);
      GameUIUtils::CloseWindow(WindowID::ShopView);
      Seconds(0.5);
    }
  }
}

TEST_F(CardScreens, TheRetainChoiceKeepsTheTowersForAVideoAndRemovesThemOtherwise) {
  for (bool video : {true, false}) {
    SCOPED_TRACE(video);
    GameStateManager& state = GameStateManager::Instance();
    state.ReplaceTurretType = TurretType::Magnet_Sunflower;
    state.BottomTurretType = TurretType::Doom_Cannon;
    // Both rounds expect exactly one message, so the records of the first must not reach the
    // second.
    recorder.Clear();
    TrackedEvents::Instance().Clear();
    auto* view = Show<ReplaceConfirmView>(
        WindowID::ReplaceConfirmView, std::make_shared<ReplaceConfirmViewModel>(
                                          TurretType::Magnet_Sunflower, TurretType::Doom_Cannon));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(state.IsReplacing);
    // Keeps track of the view while it closes, so the test can check that the object still exists
    // before calling into it.
    engine::Handle<ReplaceConfirmView> fading(view);
    Click(*Child(view, video ? "Panel/VideoBtn" : "Panel/NormalBtn"));
    EXPECT_EQ(state.IsHighReplace, video);
    if (!video) {
      // A late video result during the closing fade changes nothing.
      ASSERT_TRUE(fading.Alive() && view->IsClosing());
      // Even a success must not turn the plain replacement into the one that keeps the towers,
      // because the choice has already been made.
      view->OnVideoResult(AdResult::AD_SUCCESS, "sim", "replace_card", "p1");
      EXPECT_FALSE(state.IsHighReplace);
    }
    EXPECT_FALSE(state.IsReplacing);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::ReplaceConfirmView));
    EXPECT_EQ(recorder.Count("msg:ChangeTurretCardSelectedShow"), 1);
    std::string closed;
    for (const auto& e : TrackedEvents::Instance().All()) {
      // Later events overwrite earlier ones, so the action compared is that of the last event with
      // this name.
      if (e.name == "show_retain_page") closed = e.Value("action");
    }
    EXPECT_EQ(closed, video ? "ad" : "close");
    Seconds(1);
  }
}

TEST_F(CardScreens, RecommendedCardsFillTheSlotsAndJoinTheSelection) {
  auto* view = Show<RecommendCardsView>(WindowID::RecommendCardsView);
  ASSERT_NE(view, nullptr);
  // Chapter 1 recommends the doom cannon, the poison bottle and the ice pot.
  EXPECT_EQ(view->_CardInfoList[1]->_CardName->Text(), "Poison Bottle");
  EXPECT_EQ(view->_CardInfoList[2]->_CardSprite->spriteName, "Ice_Pot");
  EXPECT_EQ(view->_CardInfoList[3]->_CardName->Text(), "");
  // The unused fourth slot shows no blank card; the three sit in a row about the middle.
  EXPECT_FALSE(view->_CardInfoList[3]->Owner().ActiveSelf());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(view->_CardInfoList[i]->Owner().ActiveSelf()) << i;
    // Slots are 220 apart around the middle one, which puts the three cards at -220, 0 and 220.
    EXPECT_FLOAT_EQ(view->_CardInfoList[i]->Owner().LocalPosition().x, (i - 1) * 220.0f) << i;
  }
  Click(*Child(view, "Panel/UserSelectBtn"));
  // Choosing by hand hands over to the card list and sets this flag, which must last as long as
  // that list is open.
  EXPECT_TRUE(GameStateManager::Instance().IsNewMapReplace);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::TurretCardView));
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::RecommendCardsView));
  // The card list clears the flag when it closes.
  GameUIUtils::CloseWindow(WindowID::TurretCardView);
  EXPECT_FALSE(GameStateManager::Instance().IsNewMapReplace);
}

// The Doom Cannon counts as the first card, so the four added here make five. The notice test
// above has one card and expects no trigger.
TEST_F(CardScreens, TheFifthUnlockedTowerCardTellsTheTutorialWhenItsNoticeCloses) {
  for (TurretType t : {TurretType::Poison_Bottle, TurretType::Ice_Pot, TurretType::Arcane_Jewelry,
                       TurretType::Threepeater}) {
    Cards().AddCard(t, TurretRarity::Normal, 1);
  }
  auto* view = Show<UnlockTurretView>(
      WindowID::UnlockTurretView, std::make_shared<UnlockTurretViewModel>(TurretType::Threepeater));
  ASSERT_NE(view, nullptr);
  Seconds(2.1);
  Click(*Child(view, "Panel/CloseBtn"));
  EXPECT_EQ(recorder.Count("guide:On5CardUnlock"), 1);
}

TEST(CardTexts, NumbersReadAsTheCardsShowThem) {
  EXPECT_EQ(CardScreenUtils::FormatGrouped(1500.0f), "1,500");
  EXPECT_EQ(CardScreenUtils::FormatGrouped(1234567.4f), "1,234,567");
  EXPECT_EQ(CardScreenUtils::FormatGrouped(0.4f), "0");
  // 0.05 has no exact float form, but the product rounds to 5 in single precision, so no stray
  // decimals appear. This format drops unneeded decimals, while the one with three places keeps
  // its zeros.
  EXPECT_EQ(CardScreenUtils::FormatGeneral(0.05f * 100.0f), "5");
  EXPECT_EQ(CardScreenUtils::FormatGeneral(12.5f), "12.5");
  EXPECT_EQ(CardScreenUtils::FormatF3(1.5f), "1.500");
}

}  // namespace
}  // namespace screens_test
