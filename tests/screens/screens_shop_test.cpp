// The shop and its windows on the manual clock: the list's glide to its sections, the free box's
// daily, video and countdown states, buying boxes and leaves with diamonds, the collect particles,
// and the compensation, new-tower and new-monster windows.

#include <cmath>
#include <memory>
#include <string>

#include "ads/VideoAdsManager.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardManagers.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/ShopBoxManager.h"
#include "data/managers/SpecialDealManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/CSVModelManager.h"
#include "online/events/TrackedEvents.h"
#include "screens/ShopViewModel.h"
#include "screens/box/NoticeWindows.h"
#include "screens/shop/CollectParticleView.h"
#include "screens/shop/ShopInfoViews.h"
#include "screens/shop/ShopView.h"
#include "shell/ColorUtils.h"
#include "shell/ToastView.h"
#include "tests/data/managers/fake_client.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

// Shared ground for the shop tests: each one opens windows over the main screen, acts through
// clicks or messages, steps the frames by hand and then reads labels, balances, tracked events and
// guide records. Balances, events and clocks live in singletons, so a test sets or clears what it
// compares. Click is made public because the callbacks in the glide test call it through a Shop
// reference.
class Shop : public ScreenTest {
 public:
  using ScreenTest::Click;

 protected:
  Shop() {
    // The game's start installs the reward managers too (shop boxes, special deals): a second
    // container holds them beside the fixture's first.
    RewardManagers::InstallFactories();
    Registry().InitGameData(2);
    ShowMain();
  }
  // The transport is static, so a FakeServer put in by SyncClock would still answer in the next
  // test if it were not taken out here.
  ~Shop() override { Network::Client::SetTransport(nullptr); }

  // Steps no frames itself, so a caller can count frames from the very moment of opening. Tests
  // that click in the list run one frame first. Without a model the window opens with no payload.
  ShopView* ShowShop(std::shared_ptr<BaseWindowContextData> model = nullptr) {
    GameUIUtils::ShowWindow(WindowID::ShopView, std::move(model));
    return GameUIUtils::GetGameShownWindow<ShopView>(WindowID::ShopView);
  }
  template <class T>
  static T* Window(WindowID id) {
    return GameUIUtils::GetGameShownWindow<T>(id);
  }
  // The path is relative to the window's own object. A null window gives null, not a crash inside
  // the helper.
  static engine::GameObject* In(engine::Component* window, const std::string& path) {
    return window != nullptr ? window->Owner().FindChild(path) : nullptr;
  }
  // Tests Alive before dereferencing, so a handle whose object has been destroyed counts as not
  // shown. Being active in the hierarchy also requires every parent to be active.
  static bool Shown(const engine::Handle<engine::GameObject>& o) {
    return o.Alive() && o->ActiveInHierarchy();
  }
  // The offset grows as the list moves on from its top: near 0 at the top, about 720 at the leaves
  // and gems when no deal shows.
  static float ListY(ShopView* shop) { return shop->_ScrollView->Owner().LocalPosition().y; }
  // The order matters: the transport must be in place before SyncTime sends its request, and the
  // answer can only follow the request. The server answers with the local clock's own time, so
  // syncing brings in no offset between the two.
  void SyncClock() {
    auto server = std::make_shared<FakeServer>();
    Network::Client::SetTransport(server);
    CommonDataHanadler::Instance().SetUserID("user-1");
    GameTimeManager::Instance().SyncTime();
    server->AnswerMs(TimeUtils::GetCurrentUTCMilliSeconds());
    ASSERT_TRUE(GameTimeManager::Instance().HasSyncTimeSuccess());
  }
  int Diamonds() { return DiamondDataManager::Instance().DiamondCount(); }
  // The behaviour events' values of `key`.
  std::vector<std::string> EventValues(const std::string& name, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& e : TrackedEvents::Instance().All()) {
      // Another tracker may report an event of the same name, so only this source is counted. A
      // repeated event gives a repeated value, which is why comparing with a one-element vector
      // also proves that the event came once.
      if (e.name == name && e.source == "QeBehaviorEventTracker") out.push_back(e.Value(key));
    }
    return out;
  }
};

// ==== the list ===================================================================================

TEST_F(Shop, EveryWayToTheLeavesOrGemsGlidesToTheSameOffsetInTenFrames) {
  // A row without a start callback asks for the glide through the window's payload. The other rows
  // open the shop at its top and then trigger the glide by a message or a button.
  const struct {
    const char* how;
    std::function<void(Shop&, ShopView*)> start;
  } cases[] = {
      {"payload", nullptr},
      {"NoEnoughDiamond",
       [](Shop&, ShopView*) {
         Message::MessageManager::Instance().SendMessage(MessageName::NoEnoughDiamond);
       }},
      {"ClickAddBrush",
       [](Shop&, ShopView*) {
         Message::MessageManager::Instance().SendMessage(MessageName::ClickAddBrush);
       }},
      {"gems button", [](Shop& t, ShopView* s) { t.Click(*s->_GemsAddBtn); }},
      {"leaves button", [](Shop& t, ShopView* s) { t.Click(*s->_BrushAddBtn); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ShopView* shop = ShowShop(c.start ? nullptr : std::make_shared<ShopViewModel>(true));
    ASSERT_NE(shop, nullptr);
    if (c.start) {
      Frames(1);
      EXPECT_LT(ListY(shop), 10.0f) << "the shop opens at its top";
      c.start(*this, shop);
    }
    // The offset of 720 holds only while this addition is 0. A deal on show would add the height
    // of its section.
    EXPECT_FLOAT_EQ(shop->PlusScrollPosY(), 0.0f) << "no special deal on show";
    // The two checks fix the length of the glide: after nine frames the list is still short of
    // 715, and the tenth brings it within 5 of 720. A change of speed or easing in either
    // direction breaks one of them.
    Frames(9);
    EXPECT_LT(ListY(shop), 715.0f);
    Frames(1);
    EXPECT_NEAR(ListY(shop), 720.0f, 5.0f);
    Frames(5);
    EXPECT_NEAR(ListY(shop), 720.0f, 5.0f) << "it stops there";
    // The half second lets the closing finish, so the next case opens a fresh shop and doesn't
    // meet one that is still fading.
    GameUIUtils::CloseWindow(WindowID::ShopView);
    Seconds(0.5);
  }
}

TEST_F(Shop, WhileADealShowsTheListGoesFurtherByItsSectionAndBackWhenTheDealEnds) {
  SyncClock();
  Chapter().JumpLevel(41);  // chapter 2 has the first deal
  SpecialDealManager& deals = *Registry().SpecialDealManager();
  // The check comes after the jump, because which deal is on offer depends on the chapter reached.
  deals.CheckSpecialDeal();
  ASSERT_TRUE(deals.ShowSpecialDeal());
  ShopView* shop = ShowShop(std::make_shared<ShopViewModel>(true));
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(Shown(shop->_SpecialDealContent));
  auto* deal = shop->_SpecialDealContent->GetComponent<ShopSpecialDealItem>();
  const int hours = deals.SpecialDealConfigModel()->Duration;
  // No game time has passed since the deal began, so the label shows the whole duration: a
  // duration of 24 hours would read 24:00:00.
  EXPECT_EQ(deal->_CountDown->Text(), std::to_string(hours) + ":00:00");
  Frames(10);
  // 720 for the usual offset plus 630 for the deal's section above the leaves and gems.
  EXPECT_NEAR(ListY(shop), 1350.0f, 5.0f);

  GameUIUtils::ShowWindow(WindowID::SpecialDealView);
  auto* view = Window<SpecialDealView>(WindowID::SpecialDealView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_DiamondLabel->Text(),
            "D: " + std::to_string(deals.SpecialDealConfigModel()->Diamond));
  EXPECT_EQ(view->_BoxTypeLabel->Text(),
            ToString(static_cast<BoxType>(deals.SpecialDealConfigModel()->BoxType)));
  EXPECT_EQ(view->_CountDown->Text(), deal->_CountDown->Text());
  Click(*view->_CloseBtn);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::SpecialDealView));

  // The deal runs out while the shop is open: its section goes, the offsets drop by 630.
  TimeUtils::SetUtcClock([hours] { return int64_t{1'700'000'000'000} + hours * 3'600'000; });
  // The clock now stands exactly the deal's duration after its start, hours times 3,600,000 ms, so
  // this also tests the boundary itself. UpdateTime carries the new clock into the game time;
  // without it the open shop would go on using the old one.
  GameTimeManager::Instance().UpdateTime();
  Seconds(1.1);
  EXPECT_FALSE(Shown(shop->_SpecialDealContent));
  EXPECT_FLOAT_EQ(shop->PlusScrollPosY(), 0.0f);
  Message::MessageManager::Instance().SendMessage(MessageName::ClickAddBrush);
  Frames(10);
  EXPECT_NEAR(ListY(shop), 720.0f, 5.0f);
}

// The deal button of the battle screen shows the box of the deal on offer, also when entering a
// chapter puts the next deal on offer while the button is still up for the last one.
TEST_F(Shop, TheDealButtonShowsTheBoxOfTheDealOnOfferAcrossChapters) {
  SyncClock();
  ShowMain();
  // The button is looked up once and kept for both chapters, so the same object has to change its
  // picture when the next deal replaces the last.
  engine::GameObject* button = Main("HUD/SpecialDealContent/DealBtn");
  ASSERT_NE(button, nullptr);
  const auto* box = Main("HUD/SpecialDealContent/DealBtn/Box")->GetComponent<engine::Sprite>();
  SpecialDealManager& deals = *Registry().SpecialDealManager();
  // Chapters start 40 levels apart here: 41 opens chapter 2, 81 chapter 3, 121 chapter 4 and 161
  // chapter 5.
  for (const int level : {121, 161}) {  // chapter 4 (the second deal), chapter 5 (the third)
    SCOPED_TRACE(level);
    Chapter().JumpLevel(level);
    // The test doesn't call CheckSpecialDeal itself. The running game has to put the new deal on
    // offer within this time.
    Seconds(1.1);
    ASSERT_TRUE(deals.ShowSpecialDeal());
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_EQ(box->spriteName,
              "specialDeal_" + std::to_string(deals.SpecialDealConfigModel()->BoxType));
  }
}

TEST_F(Shop, WithoutADiamondPackListTheNoticeShowsAndWithOneEachPackGetsARow) {
  // No pack source has been set yet, so the shop shows the network notice and builds no rows.
  ShopView* shop = ShowShop();
  EXPECT_TRUE(Shown(shop->_NetworkLabel));
  EXPECT_EQ(shop->_GemsItemTable->Owner().ChildCount(), 0u);
  GameUIUtils::CloseWindow(WindowID::ShopView);
  Seconds(0.5);

  ShopView::SetDiamondPackSource([] {
    std::vector<DiamondPackModel> packs;
    // Pack i costs i dollars and holds i * 100 diamonds, and only the second has a discount. A row
    // that mixes up its pack, or a badge on the wrong row, therefore shows.
    for (int i = 1; i <= 5; ++i)
      packs.push_back(
          {"Pack", std::string("$").append(std::to_string(i)), i * 100, i == 2 ? 20 : 0});
    return std::optional(packs);
  });
  shop = ShowShop();
  // The rows were built while the window opened, so the source can go at once. It is static and
  // would otherwise feed its packs to later tests.
  ShopView::SetDiamondPackSource(nullptr);
  EXPECT_FALSE(Shown(shop->_NetworkLabel));
  const auto& rows = shop->_GemsItemTable->Owner().Children();
  ASSERT_EQ(rows.size(), 5u);
  const int windowOrder = shop->Owner().GetComponent<engine::Panel>()->sortingOrder;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    ShopItem* item = rows[i]->GetComponent<ShopItem>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->_DiamondSpr->spriteName, "diamond_" + std::to_string(i + 1));
    EXPECT_EQ(item->_DiamondLabel->Text(), std::to_string((i + 1) * 100));
    EXPECT_EQ(Shown(item->_DisCountObj), i == 1);
    // Packs from the fourth on light their effect above the window.
    for (std::size_t e = 0; e < item->_ParticleList.size(); ++e) {
      // Row index 3 lights effect 0, index 4 lights effect 1, and the first three rows light none.
      // Testing i >= 3 first keeps the unsigned i - 3 from wrapping round.
      const bool lit = i >= 3 && e == i - 3;
      EXPECT_EQ(Shown(item->_ParticleList[e]), lit);
      if (lit) {
        EXPECT_EQ(item->_ParticleList[e]->GetComponent<engine::Panel>()->sortingOrder,
                  windowOrder + 10);
      }
    }
  }
}

// ==== the free box ===============================================================================

TEST_F(Shop, TheFreeBoxGoesFromDailyToVideoToACountdownAndAFailedVideoGrantsNothing) {
  SyncClock();
  // Set by hand so that the check below proves that opening the shop clears the dot.
  GameStateManager::Instance().ShowShopDot = true;
  ShopView* shop = ShowShop();
  Frames(1);
  auto* free = In(shop, "ScrollView/Content/FreeBox")->GetComponent<FreeShopBoxItem>();
  ASSERT_NE(free, nullptr);
  EXPECT_FALSE(GameStateManager::Instance().ShowShopDot);
  EXPECT_TRUE(Shown(free->_FreeLabelObj));
  EXPECT_FALSE(Shown(free->_VideoLabelObj));

  // The daily box needs no video: the box window opens within the click, and the row turns to its
  // video offer while that window is still up.
  Click(*free->_BoxCollider);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  EXPECT_EQ(recorder.Count("guide:OnClickFreeBoxBtn"), 1);
  EXPECT_EQ(EventValues("click_free_box", "reward_type"), std::vector<std::string>{"box"});
  EXPECT_FALSE(Shown(free->_FreeLabelObj));
  EXPECT_TRUE(Shown(free->_VideoLabelObj));
  GameUIUtils::CloseWindow(WindowID::OpenBoxView);
  Seconds(0.5);

  Videos(ads_test::VideoNetwork::Viewer::Skips);
  // The skipped video must neither open a box nor use up the offer, so the same button can be
  // tried again below.
  Click(*free->_BoxCollider);
  Frames(3);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  EXPECT_TRUE(Shown(free->_VideoLabelObj)) << "a failed video leaves the video box offered";

  Videos(ads_test::VideoNetwork::Viewer::Watches);
  Seconds(0.5);  // the next video loads
  Click(*free->_BoxCollider);
  Frames(3);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  // Two videos were started but only one was watched to its end, so a single completion event is
  // expected.
  EXPECT_EQ(EventValues("complete_video_box", "reward_type").size(), 1u);
  EXPECT_FALSE(Shown(free->_VideoLabelObj));
  EXPECT_TRUE(free->_CountDownLabel->Owner().ActiveInHierarchy());
  Seconds(1.1);  // the countdown is polled once a second
  EXPECT_EQ(free->_CountDownLabel->Text(), "24:00:00");
  // With its collider off the box can't be tapped during the countdown. It must come back on when
  // the day is over, as checked at the end.
  EXPECT_FALSE(free->_BoxCollider->GetComponent<engine::Collider>()->Enabled());

  // A day later both free boxes are back, and the daily one is offered first.
  TimeUtils::SetUtcClock([] { return int64_t{1'700'000'000'000} + 86'400'000; });
  // The clock has moved by 86,400,000 ms, exactly the 24 hours of the countdown, so the box has to
  // be free again at the boundary and not only after it.
  GameTimeManager::Instance().UpdateTime();  // the game manager's per-frame step
  Seconds(1.1);
  EXPECT_FALSE(free->_CountDownLabel->Owner().ActiveInHierarchy());
  EXPECT_TRUE(Shown(free->_FreeLabelObj));
  EXPECT_TRUE(free->_BoxCollider->GetComponent<engine::Collider>()->Enabled());
}

// ==== buying with diamonds =======================================================================

TEST_F(Shop, ABoxIsBoughtWithExactlyItsPriceAndItsKindsReason) {
  // The index points into the table of shop boxes. Row 0 costs nothing, so the two rows with a
  // price of their own are 1 and 2.
  const struct {
    const char* row;
    int index;
    const char* reason;
  } cases[] = {{"RareBox", 1, "rare_box"}, {"EpicBox", 2, "epic_box"}};
  const auto rows = Registry().CSVModelManager()->ShopBoxModelList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    TrackedEvents::Instance().Clear();
    const ShopBoxModel& row = (*rows)[static_cast<std::size_t>(c.index)];
    // The purse holds exactly the price: the purchase must be accepted when the two are equal, and
    // the balance must end at 0.
    DiamondDataManager::Instance().SetDiamondCount(row.BoxPrice);
    ShopView* shop = ShowShop();
    Frames(1);
    Click(*In(shop, std::string("ScrollView/Content/Boxes/") + c.row));
    auto* info = Window<ShopBoxInfoView>(WindowID::ShopBoxInfoView);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->_DiamonLabel->Text(), std::to_string(row.BoxPrice));
    EXPECT_EQ(info->_BrushLabel->Text(), ShopBoxInfoView::BrushRangeText(row.RewardBrush));
    Click(*info->_DiamondBtn);
    EXPECT_EQ(Diamonds(), 0);
    EXPECT_EQ(EventValues("reduce_gems", "change_reason"), std::vector<std::string>{c.reason});
    // The opened box appears within the click while the shop stays open beneath it. Only the info
    // window gets time to fade before it is checked.
    EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
    EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::ShopView));
    Seconds(0.5);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::ShopBoxInfoView));
    GameUIUtils::CloseWindow(WindowID::OpenBoxView);
    GameUIUtils::CloseWindow(WindowID::ShopView);
    Seconds(0.5);
  }
}

TEST_F(Shop, APriceThePlayerCannotPayIsRedUntilTheGemsArrive) {
  DiamondDataManager::Instance().SetDiamondCount(0);
  ShopView* shop = ShowShop();
  Frames(1);
  auto* rare = In(shop, "ScrollView/Content/Boxes/RareBox")->GetComponent<ShopBoxItem>();
  // The named colour is stored in bytes and the label's in fractions, so each channel is divided
  // by 255 before comparing.
  constexpr ColorUtils::Color32 red = ColorUtils::NoEnoughGemColor;
  EXPECT_EQ(rare->_DiamonLabel->color,
            (engine::Color{red.r / 255.0f, red.g / 255.0f, red.b / 255.0f, red.a / 255.0f}));
  DiamondDataManager::Instance().AddUserDiamond(GemsChangeReason::debug, rare->Model().BoxPrice,
                                                false);
  // No frame runs between the credit and this check, so the label must change colour as part of
  // the credit itself.
  EXPECT_EQ(rare->_DiamonLabel->color, engine::Color{});
}

TEST_F(Shop, AnEmptyPurseRefusesEvenAFreeRowWithTheToastAndTheGlideToTheGems) {
  DiamondDataManager::Instance().SetDiamondCount(0);
  ShopView* shop = ShowShop();
  Frames(1);
  const auto rows = Registry().CSVModelManager()->ShopBoxModelList();
  ASSERT_EQ((*rows)[0].BoxPrice, 0);
  // Opened directly with the first row's model, whose price is 0. A plain comparison of purse and
  // price would let 0 pay for 0, so this fixes the separate rule that an empty purse is refused.
  GameUIUtils::ShowWindow(WindowID::ShopBoxInfoView,
                          std::make_shared<ShopBoxViewModel>((*rows)[0]));
  Click(*Window<ShopBoxInfoView>(WindowID::ShopBoxInfoView)->_DiamondBtn);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  EXPECT_EQ(recorder.Count("msg:NoEnoughDiamond"), 1);
  auto* toast = Window<ToastView>(WindowID::ToastView);
  ASSERT_NE(toast, nullptr);
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::ShopBoxInfoView));
  // The shop underneath hears the same NoEnoughDiamond message and glides to the gems. Half a
  // second covers both its ten frames and the info window's fade.
  EXPECT_NEAR(ListY(shop), 720.0f, 5.0f);
}

TEST_F(Shop, LeavesAreBoughtWithTheirPacksReasonAndCreditedOnceWhenTheParticlesLand) {
  const auto packs = Registry().CSVModelManager()->ShopBrushModelList();
  ASSERT_EQ(packs->size(), 3u);
  const char* reasons[] = {"cardcurrency_1", "cardcurrency_2", "cardcurrency_3"};
  TurretCardDataManager& cards = *Registry().TurretCardDataManager();
  for (std::size_t i = 0; i < packs->size(); ++i) {
    SCOPED_TRACE(i);
    TrackedEvents::Instance().Clear();
    const ShopBrushModel& pack = (*packs)[i];
    // Five diamonds more than the price, so the 5 left over proves that exactly the price was
    // taken, once.
    DiamondDataManager::Instance().SetDiamondCount(pack.Price + 5);
    const int leaves0 = cards.CurrencyCount();
    ShopView* shop = ShowShop();
    Frames(1);
    // The rows in the window count from 1 and the table from 0, so index 0 clicks Brush1.
    Click(*In(shop, "ScrollView/Content/Brushes/Brush" + std::to_string(i + 1)));
    auto* info = Window<ShopBrushInfoView>(WindowID::ShopBrushInfoView);
    ASSERT_NE(info, nullptr);
    Click(*info->_GemsBtn);
    EXPECT_EQ(Diamonds(), 5);
    EXPECT_EQ(EventValues("reduce_gems", "change_reason"), std::vector<std::string>{reasons[i]});
    // The event names a pack by the box type one below its Id, so a pack with Id 3 would be
    // reported as the type of value 2.
    EXPECT_EQ(EventValues("success_buy_box", "box_type"),
              std::vector<std::string>{ToString(static_cast<BoxType>(pack.Id - 1))});
    EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::CollectParticleView));
    EXPECT_EQ(cards.CurrencyCount(), leaves0) << "credited when the particles land";
    Seconds(4.0);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CollectParticleView));
    EXPECT_EQ(cards.CurrencyCount(), leaves0 + pack.RewardNum);
    // The journal must be empty once the leaves are credited, as an entry left behind would be
    // credited again at the next start.
    EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
    GameUIUtils::CloseWindow(WindowID::ShopView);
    Seconds(0.5);
  }
}

TEST_F(Shop, ASecondPackBoughtWhileTheFirstPacksParticlesFlyIsCreditedToo) {
  const auto packs = Registry().CSVModelManager()->ShopBrushModelList();
  ASSERT_GE(packs->size(), 2u);
  TurretCardDataManager& cards = *Registry().TurretCardDataManager();
  // Enough for both packs and nothing more, so a balance of 0 shows that each was paid for once.
  DiamondDataManager::Instance().SetDiamondCount((*packs)[0].Price + (*packs)[1].Price);
  const int leaves0 = cards.CurrencyCount();
  ShopView* shop = ShowShop();
  Frames(1);
  for (int i : {1, 2}) {
    Click(*In(shop, "ScrollView/Content/Brushes/Brush" + std::to_string(i)));
    auto* info = Window<ShopBrushInfoView>(WindowID::ShopBrushInfoView);
    ASSERT_NE(info, nullptr) << i;
    Click(*info->_GemsBtn);
    // Three frames are far less than the flight takes, so the second purchase lands while the
    // first pack's window is still busy. Its reward must be neither dropped nor put in place of
    // the first.
    Frames(3);
  }
  EXPECT_EQ(Diamonds(), 0);
  // Twice the four seconds allowed for one pack, in case the two flights run one after the other.
  Seconds(8.0);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CollectParticleView));
  EXPECT_EQ(cards.CurrencyCount(), leaves0 + (*packs)[0].RewardNum + (*packs)[1].RewardNum);
  EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
}

TEST_F(Shop, TheBrushRangeIsShownWithATilde) {
  // The table separates the two ends of a range with a bar. Text without a bar, such as 15, comes
  // back unchanged.
  const std::pair<const char*, const char*> cases[] = {{"10|20", "10~20"}, {"15", "15"}, {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ShopBoxInfoView::BrushRangeText(in), out) << in;
}

// ==== collect particles ==========================================================================

TEST_F(Shop, CollectedGemsAreCreditedOnceAndAnUnknownCurrencyClosesWithNothing) {
  const int gems0 = Diamonds();
  auto gems = std::make_shared<CollectCurrencyModel>();
  gems->CurrencyType = CurrencyType::Diamonds;
  gems->RewardNum = 25;
  gems->Reason = GemsChangeReason::buy_specialdeal;
  GameUIUtils::ShowWindow(WindowID::CollectParticleView, gems);
  ASSERT_TRUE(GameUIUtils::IsShowWindow(WindowID::CollectParticleView));
  Seconds(4.0);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CollectParticleView));
  EXPECT_EQ(Diamonds(), gems0 + 25);
  EXPECT_EQ(EventValues("obtain_gems", "change_reason"),
            std::vector<std::string>{"buy_specialdeal"});

  auto coins = std::make_shared<CollectCurrencyModel>();
  coins->CurrencyType = CurrencyType::Coins;
  coins->RewardNum = 25;
  const int64_t coins0 = Coins().CurrentUserCoins();
  GameUIUtils::ShowWindow(WindowID::CollectParticleView, coins);
  // One frame is enough here, because the window can't collect coins and closes itself without a
  // flight. Neither balance may move, so the reward isn't paid out in another currency either.
  Frames(1);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CollectParticleView));
  Seconds(0.5);
  EXPECT_EQ(Coins().CurrentUserCoins(), coins0);
  EXPECT_EQ(Diamonds(), gems0 + 25);
}

TEST_F(Shop, AParticleThatOvershootsTheTargetWithinCheckDistanceHasArrived) {
  engine::GameObject* object = engine.CreateObject("Path");
  ParticlePath* path = object->AddComponent<ParticlePath>();
  // The target lies at x = 0.5 and the particle comes from the left.
  path->BeginParticlePath({0.5f, 0.0f, 0.0f}, nullptr);
  const struct {
    float x;
    bool arrived;
  } cases[] = {{0.52f, true}, {0.48f, true}, {0.58f, true}, {0.42f, false}, {0.7f, false}};
  // The tolerance isn't the same on both sides. At 0.58 the particle is 0.08 past the target and
  // has arrived, while at 0.42 it is 0.08 short and must fly on. At 0.02 off either side counts,
  // and 0.2 past is too far.
  for (const auto& c : cases) {
    EXPECT_EQ(path->HasArrived({c.x, 0.0f, 0.0f}), c.arrived) << c.x;
  }
}

// ==== small windows ==============================================================================

TEST_F(Shop, TheCompensationBoxIsJournaledWhenShownAndCreditedThroughItsWindow) {
  GameStateManager::Instance().CompensationBeforeLevel = 5;
  const auto rows = Registry().CSVModelManager()->CompensationModelList();
  // Levels count from 1 and rows from 0, so level 5 takes its diamonds from row 4.
  const int gems = (*rows)[4].Diamond;
  ASSERT_GT(gems, 0);
  const int gems0 = Diamonds();
  GameUIUtils::ShowWindow(WindowID::CompensationView);
  auto* view = Window<CompensationView>(WindowID::CompensationView);
  ASSERT_NE(view, nullptr);
  // Read before the button is clicked: the entry must exist as soon as the window shows, so that
  // leaving the game here doesn't lose the reward.
  const auto& entries = PendingRewardJournal::Instance().Entries();
  ASSERT_EQ(entries.size(), 1u) << "a game left now credits it at the next start";
  EXPECT_EQ(entries.front().Source, "compensation");
  Click(*view->_OpenBtn);
  EXPECT_TRUE(GameUIUtils::IsShowWindow(WindowID::OpenBoxView));
  Seconds(0.5);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::CompensationView));
  GameUIUtils::CloseWindow(WindowID::OpenBoxView);
  Seconds(0.5);
  // Exactly one credit: the box window pays the diamonds and the journal entry goes with it, so
  // the next start has nothing to pay again.
  EXPECT_EQ(Diamonds(), gems0 + gems);
  EXPECT_TRUE(PendingRewardJournal::Instance().Entries().empty());
}

TEST_F(Shop, TheNewTowerWindowNamesTheFirstFourTypesAndKeepsTheLaidOutTextOtherwise) {
  GameUIUtils::ShowWindow(WindowID::RewardView, nullptr, true);
  Frames(1);
  EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::RewardView)) << "no payload";
  const char* names[] = {"SINGLE TARGET TOWER", "POISON TOWER", "FROST TOWER", "ARCANE TOWER",
                         "NEW TOWER",           "NEW TOWER",    "NEW TOWER",   "NEW TOWER"};
  for (int type = 1; type <= 8; ++type) {
    SCOPED_TRACE(type);
    auto model = std::make_shared<RewardViewModel>();
    model->RewardNumber = type;
    GameUIUtils::ShowWindow(WindowID::RewardView, model, true);
    auto* view = Window<RewardView>(WindowID::RewardView);
    ASSERT_NE(view, nullptr);
    // The picture follows the type for all eight, while the name changes only for types 1 to 4 and
    // stays at NEW TOWER from 5 on.
    EXPECT_EQ(view->_NewTurretItem->_TurretSprite->spriteName, "Normal/" + std::to_string(type));
    EXPECT_EQ(view->_NewTurretItem->_TurretName->Text(), names[type - 1]);
    Click(*view->_ConfirmBtn);
    Seconds(0.5);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::RewardView));
  }
}

TEST_F(Shop, TheNewMonsterWindowNamesTheTowerTheColourResists) {
  const struct {
    const char* colour;
    const char* text;
  } cases[] = {
      {"green", "This monster has damage reduction against Poison Tower!"},
      {"red", "This monster has damage reduction against Single Target Tower!"},
      {"blue", "This monster has damage reduction against Frost Tower!"},
      {"violet", "This monster has damage reduction against Arcane Tower!"},
      {"pink", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    auto model = std::make_shared<NewMonsterViewModel>();
    model->monsterStr = c.colour;
    GameUIUtils::ShowWindow(WindowID::NewMonsterView, model);
    auto* view = Window<NewMonsterView>(WindowID::NewMonsterView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_des->Text(), c.text);
    // The first character of the expected text decides: a row with text expects the pictures of
    // its own colour, a row without it the red ones.
    const std::string shown = *c.text ? c.colour : "red";  // the laid-out pictures
    EXPECT_EQ(view->_EnemySprite->spriteName, "enemy_" + shown);
    EXPECT_EQ(view->_TurretSprite->spriteName, "tower_" + shown);
    Click(*view->_ConfirmBtn);
    Seconds(0.5);
    EXPECT_FALSE(GameUIUtils::IsShowWindow(WindowID::NewMonsterView));
  }
}

}  // namespace
}  // namespace screens_test
