// The box-opening window on the manual clock: the tap sequence, crediting once (at the layout, or
// when the window goes early), the reveal panel per reward kind, the new-card windows and the pass
// box's next level.

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/TurretCardDataManager.h"
#include "engine/resources.h"
#include "online/events/TrackedEvents.h"
#include "screens/OpenBoxModel.h"
#include "screens/box/OpenBoxView.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/common/ScreenUtils.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// The third field is the currency or card id and the fourth the amount, so coins and gems share
// PropType::Currency and differ only in the id.
BoxRewardModel CoinReward(int64_t n) {
  return {1, static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Coins), n};
}
BoxRewardModel Gems(int64_t n) {
  return {1, static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Diamonds), n};
}
BoxRewardModel Card(int id, int64_t n) {
  return {1, static_cast<int>(PropType::Card), id, n};
}
BoxRewardModel Attribute(int id, int64_t n) {
  return {1, static_cast<int>(PropType::AttributeCard), id, n};
}

// Each test starts with the main screen up, and all of them drive the window the same way: build a
// box with Box(), open it with Show(), then move the manual clock with Frames() and Seconds().
// Nothing advances between those calls, which is why the tests can state exact moments.
class BoxWindow : public ScreenTest {
 protected:
  BoxWindow() { ShowMain(); }

  // The journal entry is made from the rewards and the value CurOpeningBoxId has at this moment,
  // so a test that cares about the kind of box sets that id before calling Box(). With journaled
  // false, JournalId keeps its default and the journal is not touched.
  std::shared_ptr<OpenBoxModel> Box(std::vector<BoxRewardModel> rewards, bool journaled = true) {
    auto box = std::make_shared<OpenBoxModel>();
    for (auto& r : rewards) box->AddModel(r);
    if (journaled) {
      box->JournalId = PendingRewardJournal::Instance().AddBox(
          *box, GameStateManager::Instance().CurOpeningBoxId);
    }
    return box;
  }
  // The result comes from looking the window up after one frame, so it is null when the window did
  // not open. The pointer is good only while that window lives; after a close, call View() again.
  OpenBoxView* Show(std::shared_ptr<OpenBoxModel> box) {
    GameUIUtils::ShowWindow(WindowID::OpenBoxView, std::move(box));
    Frames(1);
    return View();
  }
  static OpenBoxView* View() {
    return GameUIUtils::GetGameShownWindow<OpenBoxView>(WindowID::OpenBoxView);
  }
  // A fatal assertion in a helper leaves only the helper: without a window the test is marked
  // failed, but its caller carries on.
  void Tap() {
    OpenBoxView* view = View();
    ASSERT_NE(view, nullptr);
    Click(*view->_BgTexture);
  }
  // Taps until the cards are laid out (each step waits for what it started).
  void TapToLayout() {
    // The limit of 20 rounds turns a window that never gets to its layout into a failed assertion
    // below instead of an endless loop. A tap is sent only when no card animation runs and the
    // layout is not done, because one tap too many would close the window.
    for (int i = 0; i < 20 && View() != nullptr && !View()->IsLayoutDone(); ++i) {
      Seconds(1.0);
      if (!View()->IsShowCardAnim() && !View()->IsLayoutDone()) Tap();
    }
    Seconds(2.0);
    ASSERT_TRUE(View() != nullptr && View()->IsLayoutDone());
  }
  // The handle is checked first, so a destroyed object counts as not shown.
  static bool Shown(const engine::Handle<engine::GameObject>& o) {
    return o.Alive() && o->ActiveInHierarchy();
  }
  TurretCardDataManager& Cards() { return *Registry().TurretCardDataManager(); }
};

TEST_F(BoxWindow, TapsRevealInTurnAndTheLayoutCreditsEachRewardOnce) {
  // Balances are read before the box is made and later checks use differences, so the test does
  // not depend on what the player starts with.
  const int64_t coins0 = Coins().CurrentUserCoins();
  const int cards0 = Cards().GetCardCount(1001);
  auto box = Box({CoinReward(50), Card(1001, 2)});
  // The id is kept so that the journal can be asked for this very entry after the layout.
  const int64_t entry = box->JournalId;
  OpenBoxView* view = Show(box);
  ASSERT_NE(view, nullptr);

  // During the box animation a tap changes nothing.
  Seconds(0.5);
  // CurRewardCardNum() counts the rewards still to be revealed. For this box of two it goes 2,
  // then 1 when the first reveal starts, then 0 after the next accepted tap.
  Tap();
  EXPECT_EQ(view->CurRewardCardNum(), 2);
  // 0.5 s and 0.6 s make 1.1 s, just past the 1 s start of the first reveal.
  Seconds(0.6);
  EXPECT_EQ(view->CurRewardCardNum(), 1) << "the first reveal starts by itself after 1 s";
  Tap();  // during the reveal
  EXPECT_EQ(view->CurRewardCardNum(), 1);
  Seconds(1.0);
  EXPECT_EQ(view->_InfoTitle->Text(), "COINS");
  // The label already counts the 50 coins in while the real balance, checked next, is still
  // coins0: the panel shows the total to come.
  EXPECT_EQ(view->_InfoAnima->_CurrencyLabel->Text(), ScreenUtils::CountText(coins0 + 50));
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0) << "nothing is credited during the reveal";

  Tap();
  EXPECT_EQ(view->CurRewardCardNum(), 0);
  Seconds(1.0);
  Tap();  // the layout starts
  // No time passes between the two taps, so this one lands while the layout is running. Were it
  // taken as the closing tap, the window would go before its cards had been laid out.
  Tap();  // and a tap during it does nothing
  Seconds(1.0);
  ASSERT_TRUE(view->IsLayoutDone());
  EXPECT_EQ(view->_CardShowRoom->ChildCount(), 2u);
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0 + 50);
  EXPECT_EQ(Cards().GetCardCount(1001), cards0 + 2);
  // The layout both credits the rewards and removes the entry, so the same box cannot be paid
  // again from the journal.
  EXPECT_EQ(PendingRewardJournal::Instance().Find(entry), nullptr);

  Tap();
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  // The same sums are checked again after closing, because closing is also a path that credits;
  // here it must find nothing left to pay.
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0 + 50);
  EXPECT_EQ(Cards().GetCardCount(1001), cards0 + 2);
  EXPECT_EQ(recorder.Count("msg:CloseOpenBoxView"), 1);
}

TEST_F(BoxWindow, AWindowGoneEarlyCreditsWhatItHadNotLaidOutOnce) {
  for (bool journaled : {true, false}) {
    SCOPED_TRACE(journaled ? "journaled" : "not journaled");
    // The balance is read anew in each pass, since the first pass has already added its 50 coins.
    const int64_t coins0 = Coins().CurrentUserCoins();
    Show(Box({CoinReward(30), CoinReward(20)}, journaled));
    // At 1.5 s the first reveal has begun but nothing is laid out, so the close has to credit both
    // rewards, 30 + 20 = 50.
    Seconds(1.5);
    GameUIUtils::CloseWindow(WindowID::OpenBoxView);
    Seconds(0.5);
    EXPECT_EQ(Coins().CurrentUserCoins(), coins0 + 50);
    EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
  }
}

TEST_F(BoxWindow, WithoutAPayloadItClosesCreditingNothingAndStaysOnTheLevel) {
  const int level = Chapter().ChapterDataModel()->LevelId;
  const int64_t coins0 = Coins().CurrentUserCoins();
  GameUIUtils::ShowWindow(WindowID::OpenBoxView);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  EXPECT_EQ(Chapter().ChapterDataModel()->LevelId, level);
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0);
}

TEST_F(BoxWindow, ThePassBoxQueuesTheNewCardWindowAndEntersTheNextLevelWhenItGoes) {
  // The last tap on the background and the close button close the same way.
  for (const bool closeButton : {false, true}) {
    SCOPED_TRACE(closeButton ? "close button" : "background");
    // The first pass gives the player card 1002, so the second needs another card that is still
    // unowned; the assertion on a count of 0 below guards this.
    const int card = closeButton ? 1003 : 1002;
    GameStateManager::Instance().CurOpeningBoxId = static_cast<int>(BoxType::wave_box);
    const int level = Chapter().ChapterDataModel()->LevelId;
    ASSERT_EQ(Cards().GetCardCount(card), 0);
    auto box = Box({Card(card, 1)});
    // The flag sits on the shared model and is set before the window gets it.
    box->OpenPassBoxReward = true;
    OpenBoxView* view = Show(box);
    Seconds(1.5);
    EXPECT_TRUE(Shown(view->_NewTag)) << "a first-ever tower card";
    TapToLayout();
    OpenBoxBottomCard* small =
        View()->_CardShowRoom->Children().front()->GetComponent<OpenBoxBottomCard>();
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(Shown(small->_NewObj));
    EXPECT_EQ(Chapter().ChapterDataModel()->LevelId, level) << "not before the window goes";
    if (closeButton) {
      ASSERT_TRUE(Shown(View()->_CloseBtn));
      Click(*View()->_CloseBtn);
    } else {
      Tap();
    }
    Seconds(0.5);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
    EXPECT_EQ(Chapter().ChapterDataModel()->LevelId, level + 1);
    EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::UnlockTurretView));
    // The new card waits in this queue while the box window is open. Once its own window is up,
    // the queue must be empty, or the card would be announced twice.
    EXPECT_TRUE(GameStateManager::Instance().WaitToShowCard().empty());
    // The card window is closed so that the next pass cannot mistake it for its own.
    GameUIUtils::CloseWindow(WindowID::UnlockTurretView);
    Seconds(0.5);
  }
}

TEST_F(BoxWindow, ABoxThatComesWhileABoxIsOpenOpensWhenThatOneCloses) {
  // A shop box is open when the boss box of a won boss level arrives: the boss box waits, then
  // opens, credits and passes the level.
  const int level = Chapter().ChapterDataModel()->LevelId;
  const int64_t coins0 = Coins().CurrentUserCoins();
  GameStateManager& state = GameStateManager::Instance();
  state.CurOpeningBoxId = static_cast<int>(BoxType::free_box);
  auto first = Box({CoinReward(10)});
  RewardWindows::Current().ShowOpenBox(first);
  Frames(1);
  ASSERT_NE(View(), nullptr);
  // The kind is switched to wave_box only while the second box is made and handed over, then set
  // back. The waiting box therefore has to remember its own kind and cannot read the current one
  // when it opens.
  state.CurOpeningBoxId = static_cast<int>(BoxType::wave_box);
  auto second = Box({CoinReward(20)});
  second->OpenPassBoxReward = true;
  RewardWindows::Current().ShowOpenBox(second);
  state.CurOpeningBoxId = static_cast<int>(BoxType::free_box);
  Seconds(1.0);
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0) << "the open box is not replaced";

  GameUIUtils::CloseWindow(WindowID::OpenBoxView);
  Frames(2);
  ASSERT_NE(View(), nullptr) << "the waiting box opens";
  // The picture folder is the kind's enum value plus one, so a view that used the restored
  // free_box would show a different folder here.
  EXPECT_EQ(View()->_BoxSprite->spriteName,
            "Box/" + std::to_string(static_cast<int>(BoxType::wave_box) + 1) + "/box_close")
      << "as the kind of box it came as";
  // Closing the first box early pays its 10 coins. The second has only just opened, so its 20
  // follow when it closes too, which gives 30 in all.
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0 + 10);
  GameUIUtils::CloseWindow(WindowID::OpenBoxView);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0 + 30);
  EXPECT_EQ(Chapter().ChapterDataModel()->LevelId, level + 1);
  EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
}

TEST_F(BoxWindow, TheRevealCardStartsFaceDownAndEndsFaceUp) {
  OpenBoxView* view = Show(Box({CoinReward(5), CoinReward(6)}));
  ASSERT_NE(view, nullptr);
  auto* faces = view->_CardAnima->GetComponent<CardAnimCtr>();
  ASSERT_NE(faces, nullptr);
  // Face up means the front has the greater depth. Each call also checks that the picture is
  // active exactly when the front is on top.
  auto faceUp = [faces] {
    const bool up = faces->_CardForward->depth > faces->_CardBack->depth;
    EXPECT_EQ(faces->_CardSprite->Owner().ActiveSelf(), up) << "the picture is on the front";
    return up;
  };
  // The first reveal starts at 1 s, so 1.02 s catches the card before it has turned.
  Seconds(1.02);  // the first reveal has just begun
  EXPECT_FALSE(faceUp());
  Seconds(1.0);
  EXPECT_TRUE(faceUp());
  Tap();
  Frames(1);
  EXPECT_FALSE(faceUp());
  Seconds(1.0);
  EXPECT_TRUE(faceUp()) << "every reveal turns the card over once";
}

TEST_F(BoxWindow, TheRevealPanelShowsEachKindWithTheCountsBeforeTheBox) {
  // A tower card at its top level has no next need.
  Cards().GetTurretCardDataState(1001).CardLevel = 10000;
  // INT_MAX is the cost given when there is no further level. The last case relies on it for its
  // "/MAX" counter and full bar.
  ASSERT_EQ(Cards().LevelUpCostCard(1001), INT_MAX);
  const int builderOwned = Cards().GetCardCount(101);
  const int builderNeed = Cards().LevelUpCostCard(101);
  // A new attribute card starts at level 1; the count-up aims at level 2.
  const int attributeNeed = AttributeCardUtils::GetAttributeCard("2001", 2)->CardLevelUpCost;
  // With a need of 1, a single card would already fill the bar, and the case could no longer tell
  // a new card from a full one.
  ASSERT_GT(attributeNeed, 1);
  const int topOwned = Cards().GetCardCount(1001);
  // Card counters are the number owned before the box plus the reward, over the need. Owning 4
  // with a need of 5, one more card would read "5/5" and count as full. The counts are read once
  // up front, which works because no card appears in two cases.
  struct Case {
    BoxRewardModel reward;
    std::string title, sprite, counter;
    bool cardInfo, currencyInfo, newTag, full;
  } cases[] = {
      {Gems(40), "GEMS", "Big/diamond", ScreenUtils::CountText(40), false, true, false, false},
      {Card(101, 1), "BUILDER CARD", "Big/builder",
       std::to_string(builderOwned + 1) + "/" + std::to_string(builderNeed), false, false, false,
       builderOwned + 1 >= builderNeed},
      {Attribute(2001, 1), AttributeCardUtils::GetCardName(2001), "AttributeCard/2001",
       "1/" + std::to_string(attributeNeed), true, false, true, 1 >= attributeNeed},
      {Card(1001, 3), "", "Big/" + ToString(TurretType::Doom_Cannon),
       std::to_string(topOwned + 3) + "/MAX", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    OpenBoxView* view = Show(Box({c.reward}));
    ASSERT_NE(view, nullptr);
    Seconds(2.5);
    // An empty title means the title is not checked for that case.
    if (!c.title.empty()) {
      EXPECT_EQ(view->_InfoTitle->Text(), c.title);
    }
    EXPECT_EQ(view->_CardSprite->spriteName, c.sprite);
    EXPECT_EQ(Shown(view->_CardInfoObj), c.cardInfo);
    EXPECT_EQ(Shown(view->_CurrencyInfoObj), c.currencyInfo);
    EXPECT_EQ(Shown(view->_NewTag), c.newTag);
    const InfoAnimCtr& info = *view->_InfoAnima;
    EXPECT_EQ(c.currencyInfo ? info._CurrencyLabel->Text() : info._CardNumLabel->Text(), c.counter);
    // The full and not-full bars belong to the card panel, so they are not checked for currency.
    if (!c.currencyInfo) {
      EXPECT_EQ(Shown(view->_FullObj), c.full);
      EXPECT_EQ(Shown(view->_UnFullObj), !c.full);
    }
    GameUIUtils::CloseWindow(WindowID::OpenBoxView);
    Seconds(0.5);
  }
}

TEST_F(BoxWindow, GemsOfABoxWithoutJournalEntryAreReportedWithTheBoxKindsReason) {
  const struct {
    BoxType box;
    const char* reason;
  } cases[] = {{BoxType::wave_box, "wave_up"},
               {BoxType::stage_box, "stage_up"},
               {BoxType::rare_box, "box_reward"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Events of the previous case are dropped, so the count below covers this box alone.
    TrackedEvents::Instance().Clear();
    GameStateManager::Instance().CurOpeningBoxId = static_cast<int>(c.box);
    Show(Box({Gems(7)}, false));
    TapToLayout();
    int found = 0;
    for (const auto& e : TrackedEvents::Instance().All()) {
      if (e.name == "obtain_gems") {
        ++found;
        EXPECT_EQ(e.Value("change_reason"), c.reason);
      }
    }
    // The count catches both a missing report, for which the loop would check nothing, and a
    // double one.
    EXPECT_EQ(found, 1);
    GameUIUtils::CloseWindow(WindowID::OpenBoxView);
    Seconds(0.5);
  }
}

// The game's resources with one card layout replaced, for as long as it lives.
class ReplacedCardLayout {
 public:
  // Builds a temporary resource root in which everything is a symbolic link to the real one except
  // the named layout. Config and Config/OpenBoxCard have to be real directories: were either a
  // link, the new file would be written into the real resources.
  ReplacedCardLayout(const std::string& name, const std::string& text)
      : before_(engine::Resources::Root()),
        root_(std::filesystem::temp_directory_path() /
              ("mergetd_box_layout_" + std::to_string(::getpid()))) {
    namespace fs = std::filesystem;
    const fs::path config = before_ / "Config";
    const fs::path cards = config / "OpenBoxCard";
    fs::create_directories(root_ / "Config/OpenBoxCard");
    for (const auto& e : fs::directory_iterator(before_)) {
      if (e.path().filename() != "Config")
        fs::create_symlink(e.path(), root_ / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(config)) {
      if (e.path().filename() != "OpenBoxCard")
        fs::create_symlink(e.path(), root_ / "Config" / e.path().filename());
    }
    for (const auto& e : fs::directory_iterator(cards)) {
      if (e.path().filename() != name)
        fs::create_symlink(e.path(), root_ / "Config/OpenBoxCard" / e.path().filename());
    }
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the root is switched.
    std::ofstream(root_ / "Config/OpenBoxCard" / name) << text;
    engine::Resources::SetRoot(root_);
  }
  ~ReplacedCardLayout() {
    // The old root comes back before the tree is deleted, so resources never point at a missing
    // directory. remove_all deletes the links themselves and does not follow them.
    engine::Resources::SetRoot(before_);
    std::filesystem::remove_all(root_);
  }

 private:
  std::filesystem::path before_;
  std::filesystem::path root_;
};

// A card layout whose places are not whole numbers is an error naming it; its cards are laid out
// (and credited) in the rows of four all the same, and the window closes as ever.
TEST_F(BoxWindow, ABrokenCardLayoutIsLoggedAndTheCardsAreStillLaidOutAndCredited) {
  // The file name matches the number of rewards in the box. Each entry has one bad place, a string
  // in the first and a fraction in the second, which accounts for the two errors expected below.
  ReplacedCardLayout layout(
      "2.json", R"({"OpenBoxCardPosInfoList":[{"Id":0,"Positon_X":"left","Positon_Y":150},)"
                R"({"Id":1,"Positon_X":115,"Positon_Y":150.5}]})");
  const int64_t coins0 = Coins().CurrentUserCoins();
  ASSERT_NE(Show(Box({CoinReward(30), CoinReward(20)})), nullptr);
  TapToLayout();
  EXPECT_EQ(View()->_CardShowRoom->ChildCount(), 2u);
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0 + 50);
  // This one is fatal because the next line reads the first error by index.
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_NE(log.Errors()[0].find("Config/OpenBoxCard/2"), std::string::npos) << log.Errors()[0];
  Tap();
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  // The window opens again for the next box.
  EXPECT_NE(Show(Box({CoinReward(5)})), nullptr);
}

}  // namespace
}  // namespace screens_test
