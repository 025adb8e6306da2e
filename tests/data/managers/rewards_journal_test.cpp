#include <gtest/gtest.h>

#include <filesystem>

#include "data/store/LocalDataManager.h"
#include "engine/prefs.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

// The player's data in a real preferences file, and a process that can be killed: the file is
// closed without saving what was not yet written to it.
class PendingRewards : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    dataDir_ = root_ / "data";
    Open();
  }
  void Open() {
    engine::OpenResult opened = engine::OpenSqlitePreferences(dataDir_);
    ASSERT_TRUE(opened.prefs) << opened.error;
    engine::SetPrefs(std::move(opened.prefs));
  }
  // The process stops: nothing more is saved, every manager is gone; then the game starts again.
  void KillAndStart(int level) {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
    Open();
    bus_.ListenAll();
    Start(level);
  }

  // A new player on an empty data folder at chapter level `level`.
  void StartFresh(int level) {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
    std::filesystem::remove_all(dataDir_);
    Open();
    Start(level);
  }

  // The same, but the game finds its levels where the store left them.
  void KillAndResume() {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
    Open();
    bus_.ListenAll();
    EconomyManagers::InstallFactories();
    RewardManagers::InstallFactories();
    Registry().InitGameData(1);
  }

  struct Purse {
    int64_t coins;
    int diamonds;
    int currency;
    int card2004, card2005, card2006;
  };
  Purse Read() {
    auto count = [this](const char* id) {
      return Attributes().GetAttributeCardLevelModel(id).CardCount;
    };
    return {CoinsManager().CurrentUserCoins(),
            Diamonds(),
            Cards().CurrencyCount(),
            count("2004"),
            count("2005"),
            count("2006")};
  }
  // The rare box holds 120 coins, 20 card currency and one card each of two of 2004-2006.
  void ExpectBoxCredited(const Purse& before, const Purse& after) {
    EXPECT_EQ(after.coins, before.coins + 120);
    EXPECT_EQ(after.currency, before.currency + 20);
    EXPECT_EQ(after.card2004 + after.card2005 + after.card2006,
              before.card2004 + before.card2005 + before.card2006 + 2);
    EXPECT_EQ(after.diamonds, before.diamonds);
  }

  std::filesystem::path dataDir_;
};

TEST_F(PendingRewards, ABoxPaidForIsCreditedOnceAtTheNextStart) {
  Start(3);
  Saved().SetFirstToOpenShopBox(false);
  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::debug, 100, false);
  engine::Prefs().Save();
  // The shop's box window pays, then opens the box.
  const ShopBoxModel rare = Shop().BoxModelList()[1];
  bool paid = false;
  DiamondDataManager::Instance().MinusUserDiamond(GemsChangeReason::rare_box, rare.BoxPrice, [&] {
    paid = true;
    Shop().GetDiamondBoxReward(rare);
  });
  ASSERT_TRUE(paid);
  ASSERT_EQ(windows_->boxes.size(), 1u);

  // Killed before the window laid the box out.
  KillAndStart(3);
  EXPECT_EQ(Diamonds(), 40);  // the payment reached the disk with the journal entry
  ASSERT_EQ(Journal().Entries().size(), 1u);
  const Purse before = Read();
  EXPECT_EQ(Journal().CreditPendingAtStart(), 1);
  const Purse after = Read();
  ExpectBoxCredited(before, after);
  EXPECT_TRUE(Journal().Entries().empty());

  // The next start finds nothing left to credit.
  KillAndStart(3);
  EXPECT_EQ(Journal().CreditPendingAtStart(), 0);
  const Purse again = Read();
  EXPECT_EQ(again.coins, after.coins);
  EXPECT_EQ(again.currency, after.currency);
  EXPECT_EQ(again.card2004 + again.card2005 + again.card2006,
            after.card2004 + after.card2005 + after.card2006);
}

TEST_F(PendingRewards, RecordsTheWindowCreditedAreNotCreditedAgain) {
  Start(3);
  Saved().SetFirstToOpenShopBox(false);
  const Purse start = Read();
  Shop().GetDiamondBoxReward(Shop().BoxModelList()[1]);
  const OpenBoxModel box = *windows_->boxes.at(0);
  // The window lays out the coins and the card currency, then the process is killed.
  EXPECT_TRUE(Journal().CreditRecord(box.JournalId, 0));
  EXPECT_TRUE(Journal().CreditRecord(box.JournalId, 1));
  EXPECT_FALSE(Journal().CreditRecord(box.JournalId, 1));
  KillAndStart(3);
  EXPECT_EQ(Journal().CreditPendingAtStart(), 1);
  ExpectBoxCredited(start, Read());
}

// The coins laid out may reach the disk by their store's own timer; the journal's note that they
// were credited goes with them, so a kill soon after does not pay them again. (A store that
// keeps only what was last saved: here no manager's destruction writes anything on the way.)
TEST_F(PendingRewards, CoinsTheWindowCreditedAreNotCreditedAgainAfterTheCoinStoreSaved) {
  auto disk = std::make_shared<DiskCopyPrefs::Disk>();
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
  Start(3);
  Saved().SetFirstToOpenShopBox(false);
  const Purse start = Read();
  Shop().GetDiamondBoxReward(Shop().BoxModelList()[1]);
  const OpenBoxModel box = *windows_->boxes.at(0);
  Seconds(21);                       // the coin store's last save lies past its 20 seconds
  Journal().AddCoins("offline", 1);  // the journal's own store has just saved
  EXPECT_TRUE(Journal().CreditRecord(box.JournalId, 0));

  engine::SetPrefs(engine::MakeMemoryPreferences());
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(std::make_unique<DiskCopyPrefs>(disk));
  Start(3);
  Journal().CreditPendingAtStart();
  Purse after = Read();
  after.coins -= 1;  // the other entry's coin
  ExpectBoxCredited(start, after);
}

// A boss level's box is written together with the win: however far its window got before the
// process stopped, the box pays once and the level is passed once.
TEST_F(PendingRewards, ABossBoxPaysOnceAndPassesItsLevelOnceWhereverTheRunStopped) {
  enum class Got { Nowhere, LaidOut, Closed };
  const struct {
    const char* what;
    Got got;
  } cases[] = {{"before the window laid the box out", Got::Nowhere},
               {"with the box laid out, the window still open", Got::LaidOut},
               {"once the window closed", Got::Closed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartFresh(5);
    const int gems = Diamonds();
    OpenBoxModel box;
    box.OpenPassBoxReward = true;
    box.AddModel(
        {1, static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Diamonds), 17});
    box.JournalId = Journal().AddBox(box, static_cast<int>(BoxType::wave_box), "box", 5);
    if (c.got != Got::Nowhere) LayOut(box);
    if (c.got == Got::Closed) {
      Journal().CreditEntry(box.JournalId);
      Chapter().GoToNextLevel();
      Journal().FinishPass(box.JournalId);
    }
    for (int start = 0; start < 2; ++start) {
      KillAndResume();
      Journal().CreditPendingAtStart();
      EXPECT_EQ(Diamonds(), gems + 17) << "start " << start;
      EXPECT_EQ(Chapter().CurrentLevel(), 6) << "start " << start;
      EXPECT_EQ(Chapter().MaxChapterLevel(), 6) << "start " << start;
      EXPECT_TRUE(Journal().Entries().empty());
    }
  }
}

// A boss win journals its box at once, not when the box window opens 3.1 s later: a stop in
// between still pays the box and passes the level at the next start, and without the stop the
// window shows that same journaled box.
TEST_F(PendingRewards, ABossWinOutlivesAStopBeforeItsBoxOpens) {
  std::string chapters = ChapterTable();
  const std::string plain = "5,1,4,5,3,12,FALSE,101,0,,,1,1\n";
  chapters.replace(chapters.find(plain), plain.size(), "5,1,4,5,3,12,TRUE,101,0,7,,1,1\n");
  WriteTable("ChapterInfo1", chapters);
  ChapterWindows::Install(nullptr);  // the game's own: they draw the box, the recorder shows it
  for (const bool stop : {false, true}) {  // the open case first: it runs the queued box
    SCOPED_TRACE(stop ? "stopped before the box opened" : "the box opened");
    windows_->boxes.clear();
    StartFresh(5);
    const int gems = Diamonds();
    Chapter().CompleteThisLevel();
    ASSERT_EQ(Journal().Entries().size(), 1u);
    const int64_t entry = Journal().Entries()[0].Id;
    if (stop) {
      KillAndResume();
      Journal().CreditPendingAtStart();
      EXPECT_EQ(Diamonds(), gems + 15);  // reward 7 is 15 gems
      EXPECT_EQ(Chapter().CurrentLevel(), 6);
      EXPECT_EQ(Chapter().MaxChapterLevel(), 6);
      EXPECT_TRUE(Journal().Entries().empty());
    } else {
      Seconds(2.0);
      EXPECT_TRUE(windows_->boxes.empty());
      Seconds(2.0);
      ASSERT_EQ(windows_->boxes.size(), 1u);
      EXPECT_EQ(windows_->boxes[0]->JournalId, entry);
      EXPECT_TRUE(windows_->boxes[0]->OpenPassBoxReward);
      EXPECT_EQ(Journal().Entries().size(), 1u);
      EXPECT_EQ(Chapter().CurrentLevel(), 5);  // the window's closing passes it
    }
  }
}

// The box of a finished chapter is journaled when the chapter changes, not when the map shows
// it: a stop before the map opens still pays it at the next start, and without the stop the map
// shows that same journaled box.
TEST_F(PendingRewards, AChapterBoxOutlivesAStopBeforeTheMapShowsIt) {
  // Levels 5 and 6 lie in chapters 4 and 5; chapter 4's box is reward 7, 15 gems.
  WriteTable("MapBoxReward",
             "ID,map_box_ID,theme_ID,chapter_ID,reward_ID\nr,m,t,c,r\n1,101,1,4,7\n");
  // The game's windows as far as the box goes; the map and the box window are recorded.
  struct MapWindows : economy_test::WindowRecorder {
    void DrawPassBox(PassBox& box) override {
      box.drawn = RewardManagers::DrawPassBox(box.rewardStr, 0, box.openingBoxId);
    }
    void ShowOpenBox(const PassBox& box) override { drawn.push_back(box.drawn); }
    std::vector<std::shared_ptr<OpenBoxModel>> drawn;
  };
  auto mapWindows = std::make_shared<MapWindows>();
  ChapterWindows::Install(mapWindows);
  for (const bool stop : {false, true}) {  // the open case first: it runs the queued map
    SCOPED_TRACE(stop ? "stopped before the map opened" : "the map opened");
    mapWindows->drawn.clear();
    StartFresh(5);
    const int gems = Diamonds();
    Chapter().GoToNextLevel();  // as the boss box's closing does
    ASSERT_EQ(Journal().Entries().size(), 1u);
    const int64_t entry = Journal().Entries()[0].Id;
    if (stop) {
      KillAndResume();
      Journal().CreditPendingAtStart();
      EXPECT_EQ(Diamonds(), gems + 15);
      EXPECT_EQ(Chapter().CurrentLevel(), 6);
      EXPECT_TRUE(Journal().Entries().empty());
    } else {
      Seconds(1.0);
      GameStateManager::Instance().IsShowMapBox = true;  // the map's box animation
      Seconds(0.1);
      ASSERT_EQ(mapWindows->drawn.size(), 1u);
      ASSERT_NE(mapWindows->drawn[0], nullptr);
      EXPECT_EQ(mapWindows->drawn[0]->JournalId, entry);
      EXPECT_EQ(Journal().Entries().size(), 1u);
    }
  }
}

TEST_F(PendingRewards, OfflineAndBonusCoinsWaitForTheirAnimation) {
  Start(3);
  const int64_t start = CoinsManager().CurrentUserCoins();
  const int64_t offline = Journal().AddCoins("offline", 500);
  const int64_t bonus = Journal().AddCoins("free_bonus", 120);
  // One flying piece of the bonus landed, then the store's periodic flush, then the stop.
  EXPECT_EQ(Journal().CreditCoins(bonus, 6), 6);
  engine::Prefs().Save();
  KillAndStart(3);
  EXPECT_EQ(Journal().Entries().size(), 2u);
  EXPECT_EQ(Journal().Find(bonus)->Rewards[0].RewardNum, 114);
  EXPECT_EQ(Journal().CreditPendingAtStart(), 2);
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), start + 500 + 120);
  // A doubled offline reward pays more than was journaled.
  const int64_t doubled = Journal().AddCoins("offline", 50);
  EXPECT_EQ(Journal().CreditCoins(doubled, 100), 100);
  EXPECT_EQ(Journal().Find(doubled), nullptr);
  EXPECT_EQ(Journal().Find(offline), nullptr);
}

TEST_F(PendingRewards, WithoutItsManagerARewardStaysPending) {
  // No data managers yet: nothing can be credited, nothing is lost.
  const int64_t id = Journal().AddCoins("offline", 70);
  engine::LogCapture log;
  EXPECT_EQ(Journal().CreditPendingAtStart(), 0);
  EXPECT_TRUE(log.HasError("no coin manager"));
  ASSERT_NE(Journal().Find(id), nullptr);
  Start(3);
  const int64_t coins = CoinsManager().CurrentUserCoins();
  EXPECT_EQ(Journal().CreditPendingAtStart(), 1);
  EXPECT_EQ(CoinsManager().CurrentUserCoins(), coins + 70);
}

// The journal writes only the entries that changed: after every kind of change the stored text is
// still the whole journal, as it has always been stored.
TEST_F(PendingRewards, EveryChangeReachesTheStoredText) {
  Start(3);
  auto stored = [] {
    LocalDataManager store;
    return store.GetValue<std::string>(PendingRewardJournal::KEY, std::string(), true);
  };
  auto coins = [](int64_t id, const char* source, std::initializer_list<int64_t> amounts) {
    std::string text =
        "{\"Id\":" + std::to_string(id) + ",\"Source\":\"" + source + "\",\"Rewards\":[";
    for (int64_t amount : amounts) {
      if (text.back() != '[') text += ',';
      text += R"({"RewardType":1,"RewardChildType":1,"RewardNum":)" + std::to_string(amount) +
              R"(,"Reason":0,"FromShop":false})";
    }
    return text + "]}";
  };
  auto journal = [](int next, const std::string& entries) {
    return "{\"NextId\":" + std::to_string(next) + ",\"Entries\":[" + entries + "]}";
  };
  const int64_t a = Journal().AddCoins("offline", 40);
  const int64_t b = Journal().AddCoins("free_bonus", 30);
  ASSERT_EQ(a, 1);
  ASSERT_EQ(b, 2);
  EXPECT_EQ(stored(), journal(3, coins(1, "offline", {40}) + "," + coins(2, "free_bonus", {30})));
  EXPECT_TRUE(Journal().AddCoinsTo(a, 5));
  EXPECT_EQ(stored(),
            journal(3, coins(1, "offline", {40, 5}) + "," + coins(2, "free_bonus", {30})));
  EXPECT_EQ(Journal().CreditCoins(b, 7), 7);
  EXPECT_EQ(stored(),
            journal(3, coins(1, "offline", {40, 5}) + "," + coins(2, "free_bonus", {23})));
  EXPECT_EQ(Journal().CreditCoins(a, 45), 45);
  EXPECT_EQ(stored(), journal(3, coins(2, "free_bonus", {23})));
  OpenBoxModel box;
  box.AddModel(
      {1, static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Diamonds), 9});
  box.AddModel({2, static_cast<int>(PropType::Currency), static_cast<int>(CurrencyType::Coins), 3});
  const int64_t boxId = Journal().AddBox(box, static_cast<int>(BoxType::wave_box), "box", 4);
  const std::string boxText =
      R"({"Id":3,"Source":"box","Rewards":[{"RewardType":1,"RewardChildType":2,"RewardNum":9,)"
      R"("Reason":%,"FromShop":false},{"RewardType":1,"RewardChildType":1,"RewardNum":%,)"
      R"("Reason":%,"FromShop":false}],"PassLevel":4})";
  auto boxWith = [&](int gems, int coinsLeft) {
    std::string text = boxText;
    const std::string reason = std::to_string(static_cast<int>(GemsChangeReason::wave_up));
    for (const std::string& value : {reason, std::to_string(coinsLeft), reason}) {
      text.replace(text.find('%'), 1, value);
    }
    if (gems == 0) text.replace(text.find("\"RewardNum\":9"), 13, "\"RewardNum\":0");
    return text;
  };
  EXPECT_EQ(stored(), journal(4, coins(2, "free_bonus", {23}) + "," + boxWith(9, 3)));
  EXPECT_TRUE(Journal().CreditRecord(boxId, 1));
  EXPECT_EQ(stored(), journal(4, coins(2, "free_bonus", {23}) + "," + boxWith(9, 0)));
  Journal().CreditEntry(boxId);
  EXPECT_EQ(stored(), journal(4, coins(2, "free_bonus", {23}) + "," + boxWith(0, 0)))
      << "credited, its level still to pass";
  Journal().FinishPass(boxId);
  EXPECT_EQ(Journal().CreditCoins(b, 23), 23);
  EXPECT_EQ(stored(), journal(4, ""));
}

TEST_F(PendingRewards, ABrokenSavedJournalIsLoggedAndIgnored) {
  LocalDataManager store;
  store.SaveValue<std::string>(PendingRewardJournal::KEY, std::string("{\"Entries\":7"), true);
  engine::LogCapture log;
  EXPECT_TRUE(Journal().Entries().empty());
  EXPECT_TRUE(log.HasError("the saved journal is not valid"));
}

}  // namespace
}  // namespace rewards_test
