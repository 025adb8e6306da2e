// The boost, offline-earnings and free-bonus windows, the free-bonus barrel and the settings
// window, on their real layouts.

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "ads/mediation/DebugEventLogView.h"
#include "ads/mediation/VexoAdDebug.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/FreeBonusManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "guides/GuideManager.h"
#include "online/events/TrackedEvents.h"
#include "screens/OfflineModel.h"
#include "screens/bonus/BoostViews.h"
#include "screens/bonus/FreeBonusView.h"
#include "screens/bonus/OfflineView.h"
#include "screens/settings/DebugManager.h"
#include "screens/settings/DebugView.h"
#include "screens/settings/SettingView.h"
#include "shell/DevelopmentBuild.h"
#include "shell/SoundManager.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Tests open a window through Open, press its buttons with Click, let frames run, and compare
// labels, manager state and tracked events. Two kinds of time are at work: Frames and Seconds run
// the engine and its animations, while the UTC clock stands still until Advance moves it. The
// fixtures derived from this one add ways to grant boosts, journal offline coins, offer a free
// bonus or reopen the settings.
class BonusTest : public ScreenTest {
 protected:
  BonusTest() {
    // The clock reads the member each time it is asked, so later changes to nowMs_ take effect.
    // The member already has its start value here, since default initialisers run before the
    // constructor body.
    TimeUtils::SetUtcClock([this] { return nowMs_; });
    GameTimeManager::Instance().UpdateTime();
  }
  // Moves the clock, then has GameTimeManager take the new time over; it runs no frames, so labels
  // that refresh on a timer still show the old value afterwards.
  void Advance(int64_t seconds) {
    nowMs_ += seconds * 1000;
    GameTimeManager::Instance().UpdateTime();
  }
  // One frame runs between showing and fetching. The pointer is borrowed from the UI and may be
  // null, and it has to be fetched anew after the window was closed and opened again.
  template <class W>
  W* Open(WindowID id, std::shared_ptr<BaseWindowContextData> payload = nullptr) {
    GameUIUtils::ShowWindow(id, std::move(payload));
    Frames(1);
    return GameUIUtils::GetGameShownWindow<W>(id);
  }
  // The value of `key` of the last event `name`; "<none>" when there is none.
  static std::string Last(const std::string& name, const std::string& key = "action") {
    const auto& all = TrackedEvents::Instance().All();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (it->name == name) return it->Value(key);
    }
    return "<none>";
  }
  // Gives 0 both for a missing entry and for one without rewards, so tests that care whether the
  // entry is gone ask Find() directly.
  int64_t Journaled(int64_t id) const {
    const PendingRewardEntry* entry = PendingRewardJournal::Instance().Find(id);
    if (entry == nullptr) return 0;
    int64_t sum = 0;
    for (const PendingReward& r : entry->Rewards) sum += r.RewardNum;
    return sum;
  }

  // In milliseconds, whereas Advance takes seconds. A fixed start makes every run see the same
  // times.
  int64_t nowMs_ = 1'700'000'000'000;
};

// --- boosts
// ------------------------------------------------------------------------------------------

struct BoostCase {
  const char* name;
  WindowID id;
  // Path of the button below the window's own object.
  const char* videoPath;
  // Sent when the video button is pressed: "fill" if a video was ready, "nofill" if not.
  const char* tryEvent;
  // Sent only once a video has been rewarded; a skipped one leaves no trace of it.
  const char* watchEvent;
  // Its action is "ad" if the video button was pressed during this opening, rewarded or not, and
  // "close" otherwise.
  const char* closeEvent;
  // Appears twice in the value of "watch_video", as in speed_up_speed_up_editor_test_placement_id.
  const char* place;
};

const BoostCase kBoosts[] = {
    {"attack speed", WindowID::SpeedUpView, "Panel/VideoBtn", "try_show_speedup",
     "watch_video_speedup", "open_speedup_page", "speed_up"},
    {"double coins", WindowID::MoneyUpView, "Panel/VideoBtn", "try_show_doublecoins",
     "watch_video_doublecoins", "open_doublecoins_page", "money_up"},
};

class BoostWindows : public BonusTest, public ::testing::WithParamInterface<BoostCase> {
 protected:
  // Each grant is worth four hours: one grant less two hours leaves 02:00:00, and four less two
  // hours leave 14 h.
  void Grant(int times) {
    for (int i = 0; i < times; ++i) {
      // Anything but the speed window counts as the coin boost, here and in Left(), so a third row
      // in kBoosts would need its own branch.
      if (GetParam().id == WindowID::SpeedUpView) {
        Registry().FireRateUpManager()->AddFireRateUpTime(false);
      } else {
        Registry().ProfitUpManager()->AddProfitUpTime();
      }
    }
  }
  // In seconds, where a full bar is 57600, or 16 hours.
  int64_t Left() {
    return GetParam().id == WindowID::SpeedUpView
               ? Registry().FireRateUpManager()->FireUpLeftTime()
               : Registry().ProfitUpManager()->ProfitUpLeftTime();
  }
  BoostViewBase* OpenBoost() { return Open<BoostViewBase>(GetParam().id); }
};

TEST_P(BoostWindows, OpeningRunsTheBarUpToTheTimeLeft) {
  // 4 h granted less 2 h gone leaves 7200 s, an eighth of the full bar. The label shows this at
  // once, while the bar has to climb to it.
  Grant(1);
  Advance(2 * 3600);
  BoostViewBase* view = OpenBoost();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_CountDownLabel->Text(), "02:00:00");
  Frames(3);
  EXPECT_TRUE(view->IsAnim());
  EXPECT_LT(view->_TimeSlider->fillAmount, 7200.0f / 57600.0f);
  Seconds(1.0);  // ten steps of 720 s
  EXPECT_FALSE(view->IsAnim());
  EXPECT_FLOAT_EQ(view->_TimeSlider->fillAmount, 7200.0f / 57600.0f);
  // The countdown follows the clock once a second.
  Advance(5);
  // Long enough to include one refresh of the label. These frames don't move the UTC clock, so
  // exactly the 5 s from Advance are missing.
  Seconds(1.1);
  EXPECT_EQ(view->_CountDownLabel->Text(), "01:59:55");
}

TEST_P(BoostWindows, AVideoNearTheCapFillsTheBarToSixteenHoursAndTheWindowStays) {
  Grant(4);
  Advance(2 * 3600);  // 14 h left
  BoostViewBase* view = OpenBoost();
  ASSERT_NE(view, nullptr);
  // Lets the opening run of the bar end at 0.875, so that the animation checked after the press
  // can only come from the video.
  Seconds(2.0);
  ASSERT_FLOAT_EQ(view->_TimeSlider->fillAmount, 50400.0f / 57600.0f);
  Click(*view->Owner().FindChild(GetParam().videoPath));
  // The time left and the label jump within the click itself; only the bar lags behind.
  EXPECT_EQ(Left(), 57600);
  EXPECT_EQ(view->_CountDownLabel->Text(), "16:00:00");
  EXPECT_TRUE(view->IsAnim());
  Seconds(0.1);  // the bar waits 0.2 s, then runs at half speed from 14 h
  EXPECT_FLOAT_EQ(view->_TimeSlider->fillAmount, 50400.0f / 57600.0f);
  Seconds(1.0);
  EXPECT_FALSE(view->IsAnim());
  EXPECT_FLOAT_EQ(view->_TimeSlider->fillAmount, 1.0f);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(GetParam().id));
  EXPECT_EQ(Last(GetParam().tryEvent), "fill");
  EXPECT_EQ(Last(GetParam().watchEvent), "times");
  EXPECT_EQ(Last("watch_video"),
            std::string(GetParam().place) + "_" + GetParam().place + "_editor_test_placement_id");
  Click(*view->_ClsoeBtn);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(GetParam().id));
  EXPECT_EQ(Last(GetParam().closeEvent), "ad");
}

// Two ways to get no reward: with no video ready the press opens the waiting window, and with a
// viewer who skips, the video plays but pays nothing. Both must leave the time and the boost
// window as they were.
TEST_P(BoostWindows, AVideoThatFailsOrIsNotReadyChangesNothing) {
  struct Case {
    const char* name;
    bool ready;
    const char* tryAction;
  };
  for (const Case& c : {Case{"not ready", false, "nofill"}, Case{"failed", true, "fill"}}) {
    SCOPED_TRACE(c.name);
    if (c.ready) {
      Videos(ads_test::VideoNetwork::Viewer::Skips);
    } else {
      NoVideos();
    }
    BoostViewBase* view = OpenBoost();
    ASSERT_NE(view, nullptr);
    // The UTC clock stands still during the round, so the time left can be compared exactly after
    // the frames below.
    const int64_t before = Left();
    Click(*view->Owner().FindChild(GetParam().videoPath));
    Frames(3);
    EXPECT_EQ(Left(), before);
    EXPECT_TRUE(GameUIUtils::IsShowWindow(GetParam().id));
    EXPECT_EQ(GameUIUtils::IsShowWindow(WindowID::LoadingView), !c.ready);
    EXPECT_EQ(Last(GetParam().tryEvent), c.tryAction);
    // Events pile up over both rounds, so this also shows that the earlier round sent none.
    EXPECT_EQ(Last(GetParam().watchEvent), "<none>");
    Click(*view->_ClsoeBtn);
    EXPECT_EQ(Last(GetParam().closeEvent), "ad");
    // The first round leaves the waiting window open. It has to go before the second, which
    // expects not to see it.
    GameUIUtils::CloseWindow(WindowID::LoadingView);
    Frames(2);
  }
  // Without a video press the close event says so.
  BoostViewBase* view = OpenBoost();
  Click(*view->_ClsoeBtn);
  EXPECT_EQ(Last(GetParam().closeEvent), "close");
}

// GoogleTest allows only letters, digits and underscores in these suffixes, so the `name` field
// with its spaces can't serve.
INSTANTIATE_TEST_SUITE_P(Boosts, BoostWindows, ::testing::ValuesIn(kBoosts), [](const auto& info) {
  return std::string(info.param.id == WindowID::SpeedUpView ? "SpeedUp" : "MoneyUp");
});

TEST_F(BonusTest, TheGuideButtonGivesAQuarterHourAndClosesTheSpeedWindow) {
  GameUIUtils::ShowWindow(WindowID::GuideView);
  // The block has to be current before the speed window opens, as the window is expected to come
  // up with the guide's button in place of the usual one.
  GuideManager::Instance().SetCurrentBlock(GuideUtils::GetGuideBlockByType(GuideBlock::SpeedUp));
  auto* view = Open<SpeedUpView>(WindowID::SpeedUpView);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->_GuideSpeedUpBtn->ActiveSelf());
  EXPECT_FALSE(view->_SpeedUpBtn->ActiveSelf());
  EXPECT_EQ(recorder.Count("guide:OnOpenSpeedUpView"), 1);
  Click(*view->_GuideSpeedUpBtn);
  // Nothing was granted before, so the 900 s come from this button alone.
  EXPECT_EQ(Registry().FireRateUpManager()->FireUpLeftTime(), 900);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::SpeedUpView));
  EXPECT_EQ(recorder.Count("guide:OnClickSpeedUpBtn"), 1);
  // The guide's button is no video press, so the close event doesn't say "ad".
  EXPECT_EQ(Last("open_speedup_page"), "close");
}

TEST_F(BonusTest, TowerIconsUseThreeSlotsForOneOrThreeTowersAndFourOtherwise) {
  using T = TurretType;
  const std::vector<T> owned = {T::Poison_Bottle, T::Ice_Pot, T::Arcane_Jewelry};
  // Positions in list order. The first icon takes the middle slot, so a single tower is centred
  // and three towers spread around it.
  const float threeX[] = {7.6f, -133.0f, 130.0f};
  // Two towers use the first pair and sit on either side of the middle; the third and fourth go
  // outside them.
  const float fourX[] = {-64.0f, 66.0f, -197.0f, 199.0f};
  // The player starts with one tower, so the rounds show one, two, three and four icons.
  for (std::size_t extra = 0; extra <= owned.size(); ++extra) {
    if (extra > 0)
      Registry().TurretCardDataManager()->AddCard(static_cast<int>(owned[extra - 1]) + 1000, 1);
    const auto& selected = Registry().TurretCardDataManager()->TurretCardUserSelected();
    // A hard stop, because the expected positions below are chosen by this count and threeX has
    // only three entries.
    ASSERT_EQ(selected.size(), extra + 1);
    SCOPED_TRACE(selected.size());
    auto* view = Open<SpeedUpView>(WindowID::SpeedUpView);
    ASSERT_NE(view, nullptr);
    const bool three = selected.size() == 1 || selected.size() == 3;
    // Runs over all icon slots, not just the used ones, so those beyond the selected towers are
    // proved hidden.
    for (std::size_t i = 0; i < view->_CountDownList.size(); ++i) {
      engine::Sprite* icon = view->_CountDownList[i].Get();
      EXPECT_EQ(icon->Owner().ActiveSelf(), i < selected.size());
      if (i >= selected.size()) continue;
      EXPECT_FLOAT_EQ(icon->Owner().LocalPosition().x, three ? threeX[i] : fourX[i]);
      EXPECT_EQ(icon->spriteName, "speed/" + ToString(selected[i]));
    }
    GameUIUtils::CloseWindow(WindowID::SpeedUpView);
    Frames(2);
  }
}

// --- offline earnings
// --------------------------------------------------------------------------------

TEST(OfflineCoins, ABurstSplitsTheAmountWithTheRemainderOnTheLastCoin) {
  struct Case {
    int64_t amount;
    std::size_t coins;
  };
  // An amount below the number of coins gives empty pieces: 5 in 20 coins is nineteen zeros and a
  // 5. 7 in 5 coins is 1, 1, 1, 1, 3, and 57 in 10 is nine 5s and a 12. The largest amount doesn't
  // fit in 32 bits and ends with a coin of 150,000,007.
  for (const Case& c : {Case{0, 20}, Case{1, 1}, Case{3, 3}, Case{5, 20}, Case{7, 5}, Case{10, 20},
                        Case{57, 10}, Case{100, 20}, Case{150, 20}, Case{3'000'000'007, 20}}) {
    SCOPED_TRACE(c.amount);
    const std::vector<int64_t> pieces = OfflineView::CoinPieces(c.amount);
    ASSERT_EQ(pieces.size(), c.coins);
    // The int64_t start value sets the type of the running sum; a plain 0 would add up in int and
    // overflow on the largest case.
    EXPECT_EQ(std::accumulate(pieces.begin(), pieces.end(), int64_t{0}), c.amount);
    // Leaves out the last piece, which the sum above already pins down.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_EQ(pieces[i], c.amount / c.coins);
  }
}

class OfflineWindow : public BonusTest {
 protected:
  // Journals the coins first and hands the entry's id to the window, so that paying out settles
  // this very entry. The id is also kept in journalId, which therefore refers to the latest
  // opening only.
  OfflineView* OpenOffline(int64_t coins) {
    auto model = std::make_shared<OfflineModel>();
    model->OfflineCoins = coins;
    model->JournalId = PendingRewardJournal::Instance().AddCoins("offline", coins);
    journalId = model->JournalId;
    return Open<OfflineView>(WindowID::OfflineView, model);
  }
  int64_t journalId = 0;
};

TEST_F(OfflineWindow, EachButtonPaysItsAmountAsTheCoinsLand) {
  struct Case {
    const char* name;
    const char* button;
    int64_t paid;
  };
  for (const Case& c :
       {Case{"claim", "Panel/ClaimBtn", 150}, Case{"video", "Panel/VideoBtn", 300}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(ShowMain(), nullptr);
    OfflineView* view = OpenOffline(150);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_CoinsLabel->Text(), "150");
    EXPECT_EQ(view->_VideoCoinsLabel->Text(), "300");
    // Read anew in each round, since the second starts with the coins the first one paid.
    const int64_t before = Coins().CurrentUserCoins();
    Click(*view->Owner().FindChild(c.button));
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OfflineView));
    // Until the coins land the whole amount waits in the journal.
    EXPECT_EQ(Journaled(journalId), c.paid);
    // Less than the full amount rather than unchanged, which leaves room for coins that are
    // credited already.
    EXPECT_LT(Coins().CurrentUserCoins(), before + c.paid);
    Seconds(4.0);
    EXPECT_EQ(Coins().CurrentUserCoins(), before + c.paid);
    // The entry goes once the coins are credited, so the same earnings can't be paid a second time
    // from the journal.
    EXPECT_EQ(PendingRewardJournal::Instance().Find(journalId), nullptr);
  }
  EXPECT_EQ(Last("watch_video_offline"), "times");
  // The events hold the last round, the video one, hence the doubled 300.
  EXPECT_EQ(Last("get_reward_offline", "reward_money_amount"), "300");
  EXPECT_EQ(Last("watch_video"), "offline_offline_editor_test_placement_id");
}

TEST_F(OfflineWindow, AFailedVideoKeepsTheWindowAndTheClaimStillPays) {
  ASSERT_NE(ShowMain(), nullptr);
  Videos(ads_test::VideoNetwork::Viewer::Skips);
  OfflineView* view = OpenOffline(40);
  const int64_t before = Coins().CurrentUserCoins();
  Click(*view->_VideoBtn);
  Frames(3);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::OfflineView));
  // The skipped video must not have doubled the entry.
  EXPECT_EQ(Journaled(journalId), 40);
  // The close button pays the single amount, so the player loses nothing by the failed video.
  Click(*view->_CloseBtn);
  Seconds(4.0);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 40);
}

// No main screen is shown here and only two frames run, so the credit can't depend on flying
// coins.
TEST_F(OfflineWindow, AWindowClosedByNeitherButtonCreditsTheCoinsAtOnce) {
  OpenOffline(70);
  const int64_t before = Coins().CurrentUserCoins();
  GameUIUtils::CloseWindow(WindowID::OfflineView);
  Frames(2);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 70);
  EXPECT_EQ(PendingRewardJournal::Instance().Find(journalId), nullptr);
}

TEST_F(OfflineWindow, TheBadgeShowsTheOfflineCard) {
  OfflineView* view = OpenOffline(10);
  EXPECT_FALSE(view->_TipObj->ActiveSelf());
  GameUIUtils::CloseWindow(WindowID::OfflineView);
  Frames(2);
  // Added between two openings; the window is opened afresh to show the badge.
  Registry().AttributeCardManager()->AddCard("2006", 1);
  view = OpenOffline(10);
  EXPECT_TRUE(view->_TipObj->ActiveSelf());
  EXPECT_EQ(view->_TipLabelNumber->Text(), "+10%");
}

// --- free bonus
// -------------------------------------------------------------------------------------

class FreeBonus : public BonusTest {
 protected:
  // Type 1 is the tower barrel and 2 the money barrel. The bonus is stored before the message goes
  // out, because the message carries no data and a receiver has to find the bonus in
  // GameStateManager.
  void Offer(int type) {
    FreeBonusSaveModel bonus;
    bonus.StartTime = static_cast<int>(GameTimeManager::Instance().CurrentUTCTimeSeconds());
    bonus.Type = type;
    GameStateManager::Instance().SetCurrentFreeBonus(bonus);
    Message::MessageManager::Instance().SendMessage(MessageName::CreateFreeBonus);
  }
  // Without a child it returns the barrel item itself, whose scale the pop-in animates.
  engine::GameObject* Bag(const std::string& child = "") {
    return Main("HUD/FreeBonusContent/FreeBonusItem" + (child.empty() ? "" : "/" + child));
  }
};

TEST_F(FreeBonus, TheMoneyBarrelPopsInAndItsVideoPaysTenTowerPrices) {
  ASSERT_NE(ShowMain(), nullptr);
  ASSERT_NE(Bag(), nullptr);
  EXPECT_FALSE(Bag("FreebonusBtn")->ActiveSelf());
  Offer(2);
  Seconds(0.6);  // pops in, shrinks, pops in again
  EXPECT_TRUE(Bag("FreebonusBtn")->ActiveSelf());
  EXPECT_TRUE(Bag("MoneybonusBag")->ActiveSelf());
  EXPECT_FALSE(Bag("TurretbonusBag")->ActiveSelf());
  // Checks that the pop-in ends at full size and doesn't stop at one of its intermediate scales.
  EXPECT_FLOAT_EQ(Bag()->LocalScale().x, 1.0f);

  Click(*Bag("FreebonusBtn"));
  auto* view = GameUIUtils::GetGameShownWindow<FreeBonusView>(WindowID::FreeBonusView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_TitleLabel->Text(), "MONEY BARREL");
  EXPECT_EQ(view->_RewardCoinNumber->Text(), "$ 100");  // tower price 10
  EXPECT_TRUE(view->_RewardCoin->ActiveSelf());
  EXPECT_FALSE(view->_RewardTurret->ActiveSelf());
  EXPECT_FALSE(view->_TipObj->ActiveSelf());
  EXPECT_EQ(Last("show_freebouns_page"), "coins");

  const int64_t before = Coins().CurrentUserCoins();
  // Drops what was recorded while the barrel appeared and the window opened, so the count below
  // belongs to the press alone.
  recorder.Clear();
  Click(*view->_ADRewardBtn);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::FreeBonusView));
  EXPECT_EQ(recorder.Count("msg:RewardFreeBonus"), 1);
  // The bonus is used up by the press, well before the coins arrive.
  EXPECT_FALSE(GameStateManager::Instance().CurrentFreeBonus().IsValid());
  EXPECT_EQ(Last("watch_video_freebouns"), "coins");
  EXPECT_EQ(Last("watch_video"), "free_bonus_free_bonus_editor_test_placement_id");
  Seconds(0.2);  // the barrel leaves within 0.15 s
  EXPECT_FALSE(Bag("FreebonusBtn")->ActiveSelf());
  Seconds(4.0);
  EXPECT_EQ(Coins().CurrentUserCoins(), before + 100);
}

TEST_F(FreeBonus, TheCardsRaiseTheRewardsAndTheBadgeSaysBy) {
  // This card raises the money barrel by a tenth, from 100 to 110. The next one acts on the tower
  // barrel, so each badge must show its own card's figure.
  Registry().AttributeCardManager()->AddCard("2007", 1);
  Registry().AttributeCardManager()->AddCard("2008", 11);  // level 4: +40%
  Offer(2);
  auto* view = Open<FreeBonusView>(WindowID::FreeBonusView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_RewardCoinNumber->Text(), "$ 110");
  EXPECT_TRUE(view->_TipObj->ActiveSelf());
  EXPECT_EQ(view->_TipLabelNumber->Text(), "+10%");
  EXPECT_EQ(view->_TipSprite->spriteName, "bag/additive_tip_money");
  GameUIUtils::CloseWindow(WindowID::FreeBonusView);
  Frames(2);

  Offer(1);
  view = Open<FreeBonusView>(WindowID::FreeBonusView);
  EXPECT_EQ(view->_TitleLabel->Text(), "TOWER BARREL");
  EXPECT_TRUE(view->_RewardTurret->ActiveSelf());
  EXPECT_EQ(view->_TipLabelNumber->Text(), "+40%");
  EXPECT_EQ(view->_TipSprite->spriteName, "bag/additive_tip_tower");
  // The bonus ends while the window is open; the video still pays it.
  GameStateManager::Instance().SetCurrentFreeBonus({});
  Click(*view->_ADRewardBtn);
  EXPECT_EQ(GameStateManager::Instance().WaitToPresentBox().size(), 7u);  // int(1.4 x 5)
  // The event still names the tower barrel although the stored bonus is empty by now, so the
  // window goes by what it read at opening.
  EXPECT_EQ(Last("watch_video_freebouns"), "turret");
}

TEST_F(FreeBonus, WithoutABonusTheWindowSaysSoAndItsVideoButtonDoesNothing) {
  auto* view = Open<FreeBonusView>(WindowID::FreeBonusView);
  ASSERT_NE(view, nullptr);
  // Stops the test if the log is empty, since the next line reads the first entry.
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "FreeBonusView :  model is {\"StartTime\":0,\"Type\":0}");
  // From here only the effects of the press count, and there must be none: no message, no towers,
  // and the window stays.
  recorder.Clear();
  Click(*view->_ADRewardBtn);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::FreeBonusView));
  EXPECT_EQ(recorder.Count("msg:RewardFreeBonus"), 0);
  EXPECT_TRUE(GameStateManager::Instance().WaitToPresentBox().empty());
  Click(*view->_CloseBtn);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::FreeBonusView));
}

// --- settings
// ---------------------------------------------------------------------------------------

class Settings : public BonusTest {
 protected:
  // The flag is static and outlives the fixture, so it is reset here to keep it from leaking into
  // later tests.
  ~Settings() override { DevelopmentBuild::SetEnabled(false); }
  SettingView* OpenSettings() { return Open<SettingView>(WindowID::SettingView); }
  // Only closes the window and lets two frames pass; the caller opens it again and must take the
  // new pointer.
  void Reopen() {
    GameUIUtils::CloseWindow(WindowID::SettingView);
    Frames(2);
  }
};

TEST_F(Settings, SwitchesShowTheSavedStateAndSaveTheirFlip) {
  // Set before the opening, so that one switch starts off and the other on, and both looks are
  // checked.
  SoundManager::Instance().ChangeMusicState(false);
  SettingView* view = OpenSettings();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_MusicLabel->Text(), "OFF");
  EXPECT_EQ(view->_MusicSprite->spriteName, SettingView::RED_BTN);
  EXPECT_EQ(view->_EffectSoundLabel->Text(), "ON");
  EXPECT_EQ(view->_EffectSoundSprite->spriteName, SettingView::BLUE_BTN);
  Click(*view->_MusicBtn);
  Click(*view->_EffectSoundBtn);
  EXPECT_TRUE(SoundManager::Instance().MusicState());
  EXPECT_FALSE(SoundManager::Instance().SoundState());
  EXPECT_EQ(view->_MusicLabel->Text(), "ON");
  EXPECT_EQ(view->_EffectSoundLabel->Text(), "OFF");
  // The SFX switch changes only its look and starts on at every opening.
  Click(*view->_SFXBtn);
  EXPECT_EQ(view->_SFXLabel->Text(), "OFF");
  Reopen();
  view = OpenSettings();
  EXPECT_EQ(view->_SFXLabel->Text(), "ON");
  EXPECT_EQ(view->_EffectSoundLabel->Text(), "OFF");
  // The feedback window opens on top, and the settings stay open beneath it.
  Click(*view->_FeedbackBtn);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::FeedbackView));
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::SettingView));
}

TEST_F(Settings, TheDebugEntranceNeedsMoreThanTenMusicTapsInOneOpeningOfADevelopmentBuild) {
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    DevelopmentBuild::SetEnabled(dev);
    SettingView* view = OpenSettings();
    // Exactly the threshold, one tap short of enough, so the entrance stays shut in both kinds of
    // build.
    for (int i = 0; i < SettingView::DEBUG_TAP_THRESHOLD; ++i) Click(*view->_MusicBtn);
    Click(*view->_DebugEntrance);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::DebugView));
    // A new opening counts from 0 again.
    Reopen();
    view = OpenSettings();
    // The <= makes one tap more than above. If the first opening's taps still counted, this round
    // couldn't tell, but the check before the reopening shows where the limit lies.
    for (int i = 0; i <= SettingView::DEBUG_TAP_THRESHOLD; ++i) Click(*view->_MusicBtn);
    Click(*view->_DebugEntrance);
    // With enough taps the result depends on the build alone.
    EXPECT_EQ(GameUIUtils::IsShowWindow(WindowID::DebugView), dev);
    GameUIUtils::CloseWindow(WindowID::DebugView);
    Reopen();
  }
}

TEST_F(Settings, TheServerSwitchClearsTheUserIdAndTwoFlipsReturnToProduction) {
  CommonDataHanadler::Instance().SetUserID("player-1");
  auto* view = Open<DebugView>(WindowID::DebugView);
  ASSERT_NE(view, nullptr);
  // The mark is taken as the button's first child, so the order of children in the layout matters
  // here.
  engine::GameObject* mark = view->_DevServerBtn->Children().front();
  EXPECT_FALSE(mark->ActiveSelf());
  Click(*view->_DevServerBtn);
  EXPECT_TRUE(DebugManager::Instance().IsDevServer());
  EXPECT_TRUE(mark->ActiveSelf());
  EXPECT_EQ(CommonDataHanadler::Instance().UserID(), "");
  // A fresh id lets the second flip prove that it clears the id too, whichever direction the
  // switch goes.
  CommonDataHanadler::Instance().SetUserID("player-2");
  Click(*view->_DevServerBtn);
  EXPECT_FALSE(DebugManager::Instance().IsDevServer());
  EXPECT_EQ(CommonDataHanadler::Instance().UserID(), "");
  Click(*view->_DebugBtn);
  EXPECT_TRUE(DebugManager::Instance().IsDebug());
  // The whole saved text is compared, so field names, their order and the descriptions are part of
  // the format. The server entry reads false because it was flipped twice.
  EXPECT_EQ(CommonDataHanadler::Instance().DebugSaveModelListStr(),
            "[{\"description\":\"Debug mode\",\"debugName\":0,\"isDebug\":true},"
            "{\"description\":\"Development server\",\"debugName\":1,\"isDebug\":false}]");
}

TEST_F(Settings, TheDebugWindowOpensTheAdDebugLogThatFollowsTheMediation) {
  auto* window = Open<DebugView>(WindowID::DebugView);
  ASSERT_NE(window, nullptr);
  Click(*window->_AdLogBtn);
  DebugEventLogView* view = DebugEventLogController::View();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(VexoAdsHelper::DebugEventLogManager::isDebugLogEnabled());
  // Hides the fixture's own `log` for the rest of this test.
  auto& log = VexoAdsHelper::DebugEventLogManager::Instance();
  // Reported under the video format, which the log view shows first.
  log.DidResponse(VexoMonetizationAdsFormat::video, VexoMonetizationAdsPlatform::admob, "a1",
                  "no fill");
  EXPECT_NE(view->ShownText().find("LoadFailed, admob, a1\nno fill[-]"), std::string::npos)
      << view->ShownText();
  Click(*view->_toggleTypeButton);
  EXPECT_EQ(view->adTypeText->GetComponent<engine::Label>()->Text(), "Type:interstitials");
  // The only entry belongs to the video format, so switching to interstitials leaves nothing to
  // show.
  EXPECT_EQ(view->ShownText(), "");
  Click(*view->_closeButton);
  EXPECT_EQ(DebugEventLogController::View(), nullptr);
  // Closing has to remove the object from the scene as well as the controller's reference to it.
  EXPECT_TRUE(engine.Find("UIRoot/DebugEventLogView") == nullptr);
}

TEST_F(Settings, SavedSwitchesAreReadOnlyWhenTheirCountMatches) {
  struct Case {
    const char* saved;
    bool dev;
  };
  // The list has two switches and the second is the development server. The text with two entries
  // is taken over, while those with three or one are ignored and leave the server switch off.
  for (const Case& c : {Case{"[{\"isDebug\":false},{\"isDebug\":true}]", true},
                        Case{"[{\"isDebug\":true},{\"isDebug\":true},{\"isDebug\":true}]", false},
                        Case{"[{\"isDebug\":true}]", false}}) {
    SCOPED_TRACE(c.saved);
    // The order matters: the singletons are dropped, a new empty store is set, the text is saved,
    // and only then is DebugManager first used, so that it reads this round's text.
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    CommonDataHanadler::Instance().SetDebugSaveModelListStr(c.saved);
    EXPECT_EQ(DebugManager::Instance().IsDevServer(), c.dev);
    // The list keeps its two switches whatever number was saved.
    EXPECT_EQ(DebugManager::Instance().List().size(), 2u);
    // An ignored text stays until the next change.
    EXPECT_EQ(CommonDataHanadler::Instance().DebugSaveModelListStr(), c.saved);
  }
}

}  // namespace
}  // namespace screens_test
