/*
 * Checks the registry that builds one container of data managers per level, and the app info
 * singleton that reads its entries from the resource root. Factories are installed per slot first,
 * then InitGameData() runs them in slot order and makes that level's container current. Fake
 * managers record what they could reach during construction, which exposes both the order and the
 * state of the half-built container. The failure tests check that a throwing constructor does not
 * replace the current container or leave a broken singleton behind.
 */
#include "data/managers/InstanceDataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/tables/CSVModelManager.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace {

using Slot = InstanceDataManager::Slot;

// Stand-ins for managers: each notes which slots it could reach while it was made.
struct Made {
  Slot slot;
  std::vector<bool> reachable;
};
// Factories call a default constructor, so the fakes have no parameter through which to get the
// fixture's list. It must be set before InitGameData() runs, since the constructor dereferences it
// unchecked.
std::vector<Made>* made = nullptr;

template <Slot S>
struct FakeManager {
  FakeManager() {
    Made m{S, {}};
    for (int i = 0; i < InstanceDataManager::kSlotCount; ++i) {
      // Asks the registry in the middle of construction, so the container being filled has to be
      // reachable already, although InitGameData() has not returned.
      m.reachable.push_back(InstanceDataManager::Instance().Get(static_cast<Slot>(i)) != nullptr);
    }
    made->push_back(m);
  }
  // A mark set by a test to tell a kept manager from a newly made one.
  int value = 0;
};

struct Throwing {
  Throwing() { throw std::runtime_error("broken table"); }
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    made = &made_;
  }
  void TearDown() override {
    Utils::SingletonRegistry::ResetAll();
    made = nullptr;
  }
  InstanceDataManager& Registry() { return InstanceDataManager::Instance(); }

  template <Slot S>
  void Install() {
    Registry().SetFactory<FakeManager<S>>(S, [] { return std::make_unique<FakeManager<S>>(); });
  }

  std::vector<Made> made_;
};

TEST_F(RegistryTest, ManagersAreMadeInOrderAndReachOnlyTheEarlierOnes) {
  Install<Slot::CoinsDataManager>();
  Install<Slot::TurretCardDataManager>();
  Install<Slot::AttributeCardManager>();
  Install<Slot::BattlePosManager>();
  Install<Slot::ChapterDataManager>();
  Install<Slot::PositionManager>();
  Install<Slot::SpecialDealManager>();
  EXPECT_EQ(Registry().CoinsDataManager(), nullptr);  // no container before the first call

  Registry().InitGameData(1);
  ASSERT_EQ(made_.size(), 7u);
  // Index 4 counts only fakes: CSVModelManager comes earlier too, but it is a real manager and
  // adds nothing to made_.
  const Made& chapter = made_[4];
  EXPECT_EQ(chapter.slot, Slot::ChapterDataManager);
  for (Slot earlier : {Slot::CoinsDataManager, Slot::CSVModelManager, Slot::TurretCardDataManager,
                       Slot::AttributeCardManager, Slot::BattlePosManager}) {
    EXPECT_TRUE(chapter.reachable[static_cast<int>(earlier)]) << static_cast<int>(earlier);
  }
  // The chapter manager's own slot is in this list because a slot is filled only after its
  // constructor has returned.
  for (Slot later : {Slot::ChapterDataManager, Slot::PositionManager, Slot::TurretDataManager,
                     Slot::SpecialDealManager}) {
    EXPECT_FALSE(chapter.reachable[static_cast<int>(later)]) << static_cast<int>(later);
  }
  EXPECT_NE(Registry().CSVModelManager(), nullptr);    // the table manager is built in
  EXPECT_EQ(Registry().TurretDataManager(), nullptr);  // no factory installed
}

TEST_F(RegistryTest, SecondCallForALevelKeepsItsManagers) {
  Install<Slot::CoinsDataManager>();
  Registry().InitGameData(1);
  auto* coins = Registry().Get<FakeManager<Slot::CoinsDataManager>>(Slot::CoinsDataManager);
  coins->value = 7;
  Registry().InitGameData(2);
  // Level 1's container stays alive beside level 2's, so the two addresses cannot coincide and
  // comparing pointers is enough.
  EXPECT_NE(Registry().Get(Slot::CoinsDataManager), coins);
  Registry().InitGameData(1);
  // One fake for level 1 and one for level 2; the third call only switches back.
  EXPECT_EQ(made_.size(), 2u);
  EXPECT_EQ(Registry().Get(Slot::CoinsDataManager), coins);
  EXPECT_EQ(coins->value, 7);
}

TEST_F(RegistryTest, FailingConstructorLeavesThePreviousContainerCurrent) {
  Install<Slot::CoinsDataManager>();
  Registry().InitGameData(1);
  void* coinsOfLevel1 = Registry().Get(Slot::CoinsDataManager);

  Registry().SetFactory<Throwing>(Slot::ChapterDataManager,
                                  [] { return std::make_unique<Throwing>(); });
  EXPECT_THROW(Registry().InitGameData(2), std::runtime_error);
  // Level 2's container failed part way, so lookups must still answer from level 1, with the very
  // same object.
  EXPECT_EQ(Registry().Get(Slot::CoinsDataManager), coinsOfLevel1);

  // Mended, the level is made on the next call.
  Registry().SetFactory<Throwing>(Slot::ChapterDataManager, nullptr);
  Registry().InitGameData(2);
  EXPECT_NE(Registry().Get(Slot::CoinsDataManager), coinsOfLevel1);
}

TEST_F(RegistryTest, FailingFirstContainerLeavesNoneCurrent) {
  Install<Slot::CoinsDataManager>();
  Registry().SetFactory<Throwing>(Slot::BattlePosManager,
                                  [] { return std::make_unique<Throwing>(); });
  EXPECT_THROW(Registry().InitGameData(1), std::runtime_error);
  EXPECT_EQ(Registry().CoinsDataManager(), nullptr);
  // Even the built-in table manager must be out of reach, as there is no earlier container to fall
  // back on.
  EXPECT_EQ(Registry().CSVModelManager(), nullptr);
}

class AppInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    // The resource root is shared by the whole process, so it is remembered here and put back in
    // TearDown(), even when a test fails after changing it.
    root_ = engine::Resources::Root();
  }
  void TearDown() override {
    engine::Resources::SetRoot(root_);
    Utils::SingletonRegistry::ResetAll();
  }
  std::filesystem::path root_;
};

TEST_F(AppInfoTest, ReadsTheAndroidEntries) {
  const auto& info = AppInfoManager::Instance();
  EXPECT_FALSE(info.AppName().empty());
  EXPECT_FALSE(info.UnmegAppKey().empty());
  EXPECT_FALSE(info.AppsFlyer().empty());
  EXPECT_FALSE(info.FacebookAppId().empty());
  EXPECT_NE(info.UnmegAppKey().find("android"), std::string::npos);
}

TEST_F(AppInfoTest, MissingResourceLogsAndFailsEveryTime) {
  const auto empty = std::filesystem::temp_directory_path() / "mergetd-no-resources";
  std::filesystem::create_directories(empty);
  engine::Resources::SetRoot(empty);
  engine::LogCapture log;
  EXPECT_THROW(AppInfoManager::Instance(), AppInfoMissing);
  EXPECT_TRUE(log.HasError("请创建相关的配置信息"));
  // A constructor that threw must leave no cached instance, so this call tries again and fails
  // again. For the same reason the call after the root is restored succeeds.
  EXPECT_THROW(AppInfoManager::Instance(), AppInfoMissing);

  engine::Resources::SetRoot(root_);
  EXPECT_FALSE(AppInfoManager::Instance().AppName().empty());
}

}  // namespace
