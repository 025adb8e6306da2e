/*
 * Isolates each test by swapping process-wide state in SetUp and putting it back in TearDown. A
 * test first seeds saved data through Saved() or rewrites a table, then calls MakeManagers, which
 * builds the managers on that data. Restart repeats the build on the same preferences, so what
 * survives it must have been saved. Results are read through the managers, the saved data, the two
 * recorders and the tracked events.
 */
#pragma once
// Shared set-up of the economy tests: fresh singletons and in-memory preferences, a resource root
// of small hand-written tables (each test may replace one before the managers are made), a
// manual server clock, a bus recorder, a window recorder and an engine on the manual clock for
// the timed box and map routines.

#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/ChapterWindows.h"
#include "data/managers/CoinsDataManager.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/GameTimeManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/store/SceneDataHandler.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "online/events/TrackedEvents.h"
#include "shell/MessageManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace economy_test {

using Message::MessageName;

// Every message sent on the bus, in order, with its payload.
class BusRecorder {
 public:
  void ListenAll() {
    // Registers for the message values 1 to 65. A name with a value outside this range would go
    // unrecorded.
    for (int n = 1; n <= 65; ++n) {
      // The delegate is bound to this object, so the recorder has to outlive the registrations.
      Message::MessageManager::Instance().RegisterMessage(
          static_cast<MessageName>(n), Message::MessageDelegate::Bind(this, &BusRecorder::Handle));
    }
  }
  // Stores a copy, so the payload can still be read after the send has ended.
  void Handle(const Message::MessageBody& body) { bodies.push_back(body); }
  std::vector<MessageName> Names() const {
    std::vector<MessageName> names;
    for (const auto& body : bodies) names.push_back(body.name);
    return names;
  }
  void Clear() { bodies.clear(); }

  std::vector<Message::MessageBody> bodies;
};

// Records what the chapter flow asked the windows to show.
class WindowRecorder : public ChapterWindows {
 public:
  void ShowBuilderLevelUp(int target) override {
    shown.push_back("BuilderLevelUp:" + std::to_string(target));
  }
  void ShowMap() override { shown.push_back("Map"); }
  // The box is flattened to one text for easy comparison: rewardStr "11;12" with passLevel set is
  // recorded as "OpenBox:11;12:pass".
  void ShowOpenBox(const PassBox& box) override {
    shown.push_back(std::string("OpenBox:") + box.rewardStr + (box.passLevel ? ":pass" : ""));
  }
  // The answer is whatever the test put in popUpQueued, which starts as false.
  bool IsPopUpWaiting() const override { return popUpQueued; }

  std::vector<std::string> shown;
  bool popUpQueued = false;
};

// The default tables: theme 1 holds levels 1-6 (chapter 1: 1-3 with boss 3; chapter 2: 4-6
// with boss 6), theme 2 holds levels 7-9 (chapter 3, boss 9).
inline std::map<std::string, std::string> DefaultTables() {
  // Every table here has a second row below the column names that holds no data. A table written
  // by a test should keep that shape.
  const std::string chapterHeader =
      "ID,theme_ID,chapter_ID,level_ID,unlock_pedestal_ID,buy_tower_cost,if_boss,monster_order0,"
      "pass_reward_type,reward_ID,vip_reward_ID,base_tower_level,tower_space_level\n"
      "row,theme,chapter,level,pos,price,boss,wave,unused,reward,unused,builder,space\n";
  // Each key is the file name without ".csv". A cell with several ids separates them with
  // semicolons, as in the reward "11;12" of level 3, because a comma would start the next column.
  return {
      {"ChapterInfo1", chapterHeader + "1,1,1,1,3,10,FALSE,101,0,,,1,1\n"
                                       "2,1,1,2,3,10,FALSE,101,0,,,1,1\n"
                                       "3,1,1,3,4,10,TRUE,101,0,11;12,,1,1\n"
                                       "4,1,2,4,4,20,FALSE,101,0,,,2,2\n"
                                       "5,1,2,5,5,20,FALSE,101,0,,,2,2\n"
                                       "6,1,2,6,5,20,TRUE,101,0,13,,2,2\n"},
      {"ChapterInfo2", chapterHeader + "1,2,3,7,6,35,FALSE,101,0,,,2,2\n"
                                       "2,2,3,8,6,35,FALSE,101,0,,,2,2\n"
                                       "3,2,3,9,6,35,TRUE,101,0,14,,2,2\n"},
      {"MapBoxReward",
       "ID,map_box_ID,theme_ID,chapter_ID,reward_ID\nr,m,t,c,r\n"
       "1,101,1,1,21\n2,102,1,3,22\n3,103,1,2,23\n4,104,1,2,24\n"},
      {"TowerBasicData",
       "ID,tower_ID,tower_type,tower_rare\nr,t,t,r\n"
       "1,1001,1,1\n2,1002,2,1\n3,1003,3,1\n4,1004,4,1\n"
       "5,1005,5,1\n6,1006,6,1\n7,1007,7,1\n8,1008,8,1\n"},
      {"TowerLevelup",
       "tower_rare,tower_level,levelup_cost_card,levelup_cost_currency\nr,l,c,c\n"
       "1,1,0,0\n1,2,2,20\n1,3,4,40\n"},
      {"BaseTowerLevelup",
       "ID,basetower_level,buy_tower_level,levelup_cost_card,levelup_cost_currency\nr,l,t,c,c\n"
       "1,1,1,0,0\n2,2,2,3,50\n3,3,3,5,80\n"},
      {"MergeSpaceLevelup",
       "ID,mergespace_level,mergespace_num,levelup_cost_card,levelup_cost_currency\nr,l,n,c,c\n"
       "1,1,6,0,0\n2,2,7,2,40\n"},
      {"ChapterUserTower", "chapter_ID,tower_ID\nc,t\n1,1001;1002\n2,1001;1005;1006\n"},
      {"CardInfo",
       "card_ID,card_level,card_level_cost,card_dec,effect_atk,effect_fpq,effect_sd,"
       "effect_atk_radius,effect_buy_tower_cost,effect_offline_earning,effect_freebonus_coins,"
       "effect_freebonus_tower_num\nid,l,c,d,a,b,c,d,e,f,g,h\n"
       "2001,1,0,x,0.05,0,0,0,0,0,0,0\n2001,2,1,x,0.1,0,0,0,0,0,0,0\n"
       "2001,3,3,x,0.2,0,0,0,0,0,0,0\n2005,1,0,x,0,0,0,0,0.25,0,0,0\n"
       "2005,2,0,x,0,0,0,0,0.3,0,0,0\n2005,3,0,x,0,0,0,0,0.4,0,0,0\n"},
      {"CardName", "ID,card_ID,card_name,card_dec\nr,c,n,d\n1,2001,Sharp Shells,x\n"},
      {"Compensation",
       "Edition,levelID,basetowetlevel,mergespacelevel,diamond,cardcurrency,card1001,card1002,"
       "card1003,card1004,card1007,card1008\nu,n,b,m,d,c,1,2,3,4,7,8\n"
       "1,1,1,1,0,0,0,0,0,0,0,0\n2,5,1,1,0,0,0,0,0,0,0,0\n"},
  };
}

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before anything changes the root: the settings file is copied from here, and TearDown
    // restores it.
    originalRoot_ = engine::Resources::Root();
    // The process id and the test name keep test processes that run side by side out of each
    // other's directories.
    root_ = std::filesystem::temp_directory_path() /
            ("economy_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early, or a test of the same name in another suite, may have left files
    // under this path.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "CSVData" / "Main");
    std::filesystem::create_directories(root_ / "Config");
    std::filesystem::copy_file(originalRoot_ / "Config" / "Settings.json",
                               root_ / "Config" / "Settings.json");
    for (const auto& [name, text] : DefaultTables()) WriteTable(name, text);
    engine::Resources::SetRoot(root_);
    // Done once the new root is in place, so singletons made from here on find the test's tables
    // and none carries over from an earlier test.
    Utils::SingletonRegistry::ResetAll();
    TrackedEvents::Enable();  // the tests read what was tracked
    engine::SetPrefs(engine::MakeMemoryPreferences());
    // now_ is read at every call and turned from seconds into milliseconds, so changing it moves
    // the clock without installing it again. The lambda holds this, which is why TearDown takes it
    // out.
    TimeUtils::SetUtcClock([this] { return now_ * 1000; });
    windows_ = std::make_shared<WindowRecorder>();
    ChapterWindows::Install(windows_);
    bus_.ListenAll();
  }

  void TearDown() override {
    // The singletons go first, while the windows, the clock, the preferences and the recorder they
    // were set up with still exist. The directory is deleted last, when the root no longer points
    // at it.
    Utils::SingletonRegistry::ResetAll();
    ChapterWindows::Install(nullptr);
    TimeUtils::SetUtcClock(nullptr);
    engine::SetPrefs(nullptr);
    engine::Resources::SetRoot(originalRoot_);
    std::filesystem::remove_all(root_);
  }

  void WriteTable(const std::string& name, const std::string& text) {
    // Overwrites a table of the same name. The temporary stream closes at the end of the
    // statement, so the file is complete when the method returns.
    std::ofstream(root_ / "CSVData" / "Main" / (name + ".csv")) << text;
  }

  // Makes the container of scene level 1 with the economy's managers.
  void MakeManagers() {
    // The factories must be installed before InitGameData, which fills the container with their
    // managers.
    EconomyManagers::InstallFactories();
    InstanceDataManager::Instance().InitGameData(1);
  }

  // A restart: the saved data stays, every manager and the run state are made afresh.
  void Restart() {
    Utils::SingletonRegistry::ResetAll();  // the preferences are the process's: they stay
    TrackedEvents::Enable();               // the tests read what was tracked
    // The reset dropped the old registrations. Listening starts again before the managers are
    // made, so messages from the start itself are recorded. Earlier recorded messages stay in bus_
    // until a test clears it.
    bus_.ListenAll();
    MakeManagers();
  }

  void SetClock(int64_t seconds) {
    // Set before UpdateTime, which would otherwise take over the old time.
    now_ = seconds;
    GameTimeManager::Instance().UpdateTime();
  }

  InstanceDataManager& Registry() { return InstanceDataManager::Instance(); }
  // This and the next three accessors dereference what the container holds, so they need
  // MakeManagers first. Fetch them anew after Restart, since it replaces the managers.
  CoinsDataManager& CoinsManager() { return *Registry().CoinsDataManager(); }
  ChapterDataManager& Chapter() { return *Registry().ChapterDataManager(); }
  TurretCardDataManager& Cards() { return *Registry().TurretCardDataManager(); }
  AttributeCardManager& Attributes() { return *Registry().AttributeCardManager(); }
  // Usable before MakeManagers, which is how tests seed the saved data.
  CommonDataHanadler& Saved() { return CommonDataHanadler::Instance(); }
  const std::vector<TrackedEvent>& Events() { return TrackedEvents::Instance().All(); }

  std::filesystem::path root_;
  std::filesystem::path originalRoot_;
  // In seconds; the installed clock reports it as 1'700'000'000'000 milliseconds.
  int64_t now_ = 1'700'000'000;
  BusRecorder bus_;
  std::shared_ptr<WindowRecorder> windows_;
};

}  // namespace economy_test
