#pragma once
// Shared set-up of the reward tests: the economy fixture (resource root, fresh singletons,
// in-memory preferences, bus recorder) with reward tables of our own, every data manager of the
// first scene level, an engine on the manual clock whose frames move the device clock and the
// synchronised clock, seeded random draws and a recorder of the windows the rewards open.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardManagers.h"
#include "data/managers/RewardWindows.h"
#include "data/managers/ShopBoxManager.h"
#include "data/managers/SpecialDealManager.h"
#include "economy_fixture.h"
#include "fake_client.h"
#include "online/events/TrackedEvents.h"
#include "screens/OfflineModel.h"
#include "screens/OpenBoxModel.h"
#include "shell/RandomUtil.h"

namespace rewards_test {

// The player store as a kill leaves it: the values of its last save, not the later writes.
class DiskCopyPrefs : public engine::Preferences {
 public:
  struct Value {
    bool isInt = false;
    std::string text;
    int number = 0;
  };
  using Disk = std::map<std::string, Value, std::less<>>;

  explicit DiskCopyPrefs(std::shared_ptr<Disk> disk) : disk_(std::move(disk)) {
    for (const auto& [key, value] : *disk_) {
      if (value.isInt) {
        inner_->SetInt(key, value.number);
      } else {
        inner_->SetString(key, value.text);
      }
      isInt_[key] = value.isInt;
    }
  }
  std::string GetString(std::string_view key, std::string_view def) const override {
    return inner_->GetString(key, def);
  }
  void SetString(std::string_view key, std::string_view value) override {
    isInt_[std::string(key)] = false;
    inner_->SetString(key, value);
  }
  int GetInt(std::string_view key, int def) const override { return inner_->GetInt(key, def); }
  void SetInt(std::string_view key, int value) override {
    isInt_[std::string(key)] = true;
    inner_->SetInt(key, value);
  }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void Save() override {
    inner_->Save();  // runs the store's before-save writes, which come back through here
    disk_->clear();
    for (const auto& [key, isInt] : isInt_) {
      if (!inner_->HasKey(key)) continue;
      (*disk_)[key] =
          isInt ? Value{true, {}, inner_->GetInt(key)} : Value{false, inner_->GetString(key), 0};
    }
  }

 private:
  std::shared_ptr<Disk> disk_;
  std::unique_ptr<engine::Preferences> inner_ = engine::MakeMemoryPreferences();
  std::map<std::string, bool, std::less<>> isInt_;
};

using economy_test::MessageName;

// Records what the reward managers asked to show; "shown" windows are set by the test.
class WindowsRecorder : public RewardWindows {
 public:
  void ShowOpenBox(std::shared_ptr<OpenBoxModel> box) override { boxes.push_back(box); }
  void ShowOffline(std::shared_ptr<OfflineModel> model) override { offline.push_back(model); }
  void ShowCollectCurrency(std::shared_ptr<JournaledCollectCurrencyModel> model) override {
    collects.push_back(model);
  }
  bool IsShowWindow(WindowID id) const override { return shown.count(id) > 0; }
  void FlyCoins(const FlyingCoinsPiece& piece) override { pieces.push_back(piece); }

  std::vector<std::shared_ptr<OpenBoxModel>> boxes;
  std::vector<std::shared_ptr<OfflineModel>> offline;
  std::vector<std::shared_ptr<JournaledCollectCurrencyModel>> collects;
  std::vector<FlyingCoinsPiece> pieces;
  std::set<WindowID> shown;
};

// Levels 1-7 of theme 1: level n is in chapter max(1, n - 1); tower prices by level.
inline std::string ChapterTable() {
  return "ID,theme_ID,chapter_ID,level_ID,unlock_pedestal_ID,buy_tower_cost,if_boss,"
         "monster_order0,pass_reward_type,reward_ID,vip_reward_ID,base_tower_level,"
         "tower_space_level\n"
         "row,theme,chapter,level,pos,price,boss,wave,unused,reward,unused,builder,space\n"
         "1,1,1,1,3,10,FALSE,101,0,,,1,1\n"
         "2,1,1,2,3,100,FALSE,101,0,,,1,1\n"
         "3,1,2,3,3,12,FALSE,101,0,,,1,1\n"
         "4,1,3,4,3,12,FALSE,101,0,,,1,1\n"
         "5,1,4,5,3,12,FALSE,101,0,,,1,1\n"
         "6,1,5,6,3,12,FALSE,101,0,,,1,1\n"
         "7,1,6,7,3,12,FALSE,101,0,,,1,1\n";
}

class RewardsTest : public economy_test::EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    WriteTable("ChapterInfo1", ChapterTable());
    WriteTable("ShopBox",
               "ID,box_ID,box_name,box_price,box_reward_coins,box_reward_cardcurrency,"
               "box_reward_num,reward_pool_ID,box_reward_range\nr,b,n,p,c,c,n,p,k\n"
               "1,101,Free,0,5,5|10,10,1,3\n"
               "2,102,Rare,60,10,20,5,2,2\n"
               "3,103,Epic,200,30,0,6,3,2|3\n");
    WriteTable("RewardInfo",
               "ID,reward_ID,reward_info,reward_weight\nr,g,t,w\n"
               "1,1,2:1002:2|4,1\n"
               "2,2,3:5:1,1\n"
               "3,3,1:2:0,1\n"
               "4,4,1:2:7,0\n"
               "5,5,1:1:9,1\n"
               "6,5,1:3:4,3\n"
               "7,6,3:6:2,1\n"
               "8,7,1:2:15,1\n");
    WriteTable("RewardPool",
               "ID,reward_pool_ID,card_ID,card_num_range,card_weight,map_condition,"
               "tower_condition\nr,p,c,n,w,m,t\n"
               "1,1,2001,1|3,5,1,\n"
               "2,1,2002,1|2,5,1,0\n"
               "3,1,2003,1|4,5,1,1003\n"
               "4,2,2004,1,5,1,\n"
               "5,2,2005,1,5,1,\n"
               "6,2,2006,1,5,1,\n"
               "7,3,2007,1|5,3,1,\n"
               "8,3,2008,1|5,7,1,\n");
    WriteTable("CardPool",
               "ID,card_pool_ID,card_ID,weight,tower_condition,map_condition\nr,p,c,w,t,m\n"
               "1,5,2003,10,1003,1\n"
               "2,6,2001,10,,1\n"
               "3,6,2002,10,0,9\n");
    WriteTable("CardInfo",
               "card_ID,card_level,card_level_cost,card_dec,effect_atk,effect_fpq,effect_sd,"
               "effect_atk_radius,effect_buy_tower_cost,effect_offline_earning,"
               "effect_freebonus_coins,effect_freebonus_tower_num\nid,l,c,d,a,b,c,d,e,f,g,h\n"
               "2001,1,0,x,0.05,0,0,0,0,0,0,0\n"
               "2002,1,0,x,0,0.04,0,0,0,0,0,0\n"
               "2006,1,0,x,0,0,0,0,0,0.1,0,0\n"
               "2007,1,0,x,0,0,0,0,0,0,0.5,0\n"
               "2008,1,0,x,0,0,0,0,0,0,0,0.2\n");
    WriteDealConfig(
        R"({"SpecialDeals":[{"Diamond":120,"BoxType":1,"Duration":48},)"
        R"({"Diamond":300,"BoxType":1,"Duration":24},{"Diamond":600,"BoxType":2,"Duration":72}]})");

    windows_ = std::make_shared<WindowsRecorder>();
    RewardWindows::Install(windows_);
    server_ = std::make_shared<FakeServer>();
    Network::Client::SetTransport(server_);
    Seed(1);
    VideoAdsManager::Instance().SetDesktopEditor(true);
    engine_ = std::make_unique<engine::Engine>();
    // As the game manager does each frame.
    engine_->AddSystem(engine::SystemPhase::Input, "clock",
                       [] { GameTimeManager::Instance().UpdateTime(); });
    TimeUtils::SetUtcClock([this] { return now_ * 1000 + EngineMillis(); });
  }

  void TearDown() override {
    engine_.reset();
    RewardWindows::Install(nullptr);
    Network::Client::SetTransport(nullptr);
    RandomUtil::SetSeedSourceForTests(nullptr);
    EconomyTest::TearDown();
  }

  void WriteDealConfig(const std::string& text) {
    std::ofstream(root_ / "Config" / "SpecialDealConfig.json") << text;
  }

  void Seed(uint32_t seed) {
    RandomUtil::SetSeedSourceForTests([seed]() mutable { return seed++; });
  }

  // Makes every data manager of scene level 1 at chapter level `level`.
  void Start(int level) {
    if (Saved().InstallVersion().empty()) Saved().SetInstallVersion("3.0.0");
    Saved().SetCurrentChapterLevel(level);
    Saved().SetMaxChapterLevel(level);
    EconomyManagers::InstallFactories();
    RewardManagers::InstallFactories();
    Registry().InitGameData(1);
    GameTimeManager::Instance().UpdateTime();
  }

  // A restart: the saved data stays, the managers and the run state are made afresh.
  void Restart(int level) {
    Utils::SingletonRegistry::ResetAll();
    TrackedEvents::Enable();  // the tests read what was tracked
    bus_.ListenAll();
    VideoAdsManager::Instance().SetDesktopEditor(true);
    Start(level);
  }

  // A user id and an answered first synchronisation at the device's time.
  void SyncClock() {
    Saved().SetUserID("user-1");
    GameTimeManager::Instance().SyncTime();
    server_->AnswerMs(Device() * 1000);
  }

  int64_t EngineMillis() const { return engine_ ? engine_->EngineTicks() / 1'000'000 : 0; }
  int64_t Device() const { return now_ + EngineMillis() / 1000; }
  int64_t Clock() const { return GameTimeManager::Instance().CurrentUTCTimeSeconds(); }
  // Moves the device clock without running frames (the app is away).
  void AwayFor(int64_t seconds) {
    now_ += seconds;
    GameTimeManager::Instance().UpdateTime();
  }
  void Frames(int count) { engine_->RunFrames(count); }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

  ShopBoxManager& Shop() { return *Registry().ShopBoxManager(); }
  SpecialDealManager& Deals() { return *Registry().SpecialDealManager(); }
  PendingRewardJournal& Journal() { return PendingRewardJournal::Instance(); }
  int Diamonds() { return DiamondDataManager::Instance().DiamondCount(); }

  // What the box window does: credits every record as it lays it out.
  void LayOut(const OpenBoxModel& box) {
    for (std::size_t i = 0; i < box.RewardModels.size(); ++i)
      Journal().CreditRecord(box.JournalId, i);
  }

  std::shared_ptr<WindowsRecorder> windows_;
  std::shared_ptr<FakeServer> server_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace rewards_test
