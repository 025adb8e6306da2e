// The pool manager: cached and uncached loads by name, and the three object Pool().

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/ui/animation.h"
#include "shell/PoolManager.h"
#include "tests/shell/windows_fixture.h"

namespace windows_test {
namespace {

// PoolManager turns names and ids into resource paths, caches what it loads, and hands out pooled
// objects that callers return with the same type arguments. It is a singleton built around the
// ResourcePool scene object, so that object and its three pool components are made in the
// constructor, before the first Pool() call. Resources are written into the test's own folder,
// some of them only after a failed load, to show that a miss is not remembered.
class Pools : public WindowsTest {
 protected:
  Pools() {
    engine::GameObject* pool = engine.CreateObject("ResourcePool");
    pool->AddComponent<BulletPool>();
    pool->AddComponent<FuncLabelPool>();
    pool->AddComponent<CollectCoinsPool>();
  }
  // The name may hold a subfolder: "Bullet/101" ends up as UIPrefab/Item/Bullet/101, the path from
  // which a bullet of type 101 is loaded.
  void WriteItem(const std::string& name) {
    WriteResource("UIPrefab/Item/" + name,
                  {{"name", name}, {"components", Json::array({{{"type", "Sprite"}}})}});
  }
  static PoolManager& Pool() { return PoolManager::Instance(); }
};

TEST_F(Pools, LayoutsAreCachedByNameAndAMissingOneIsTriedAgain) {
  EXPECT_EQ(Pool().LoadPrefab("EnemyItem", true), nullptr);
  EXPECT_TRUE(log.HasError("EnemyItem this prefab doesn't exit"));
  WriteItem("EnemyItem");
  LayoutAsset item = Pool().LoadPrefab("EnemyItem", true);
  ASSERT_NE(item, nullptr);
  // The flag differs from the first load, yet the same layout comes back, because the cache goes
  // by name alone.
  EXPECT_EQ(Pool().LoadPrefab("EnemyItem", false), item) << "the first one loaded, whatever folder";
}

TEST_F(Pools, BulletsAreReusedNewestFirstAndCopiedUnderTheUiRoot) {
  WriteItem("Bullet/101");
  std::vector<engine::GameObject*> taken;
  // Nothing has been returned yet, so each take has to make a new copy.
  for (int i = 0; i < 3; ++i) taken.push_back(Pool().SpwanPoolGo(PoolType::Bullet, {101}));
  for (engine::GameObject* bullet : taken) {
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Parent(), uiRoot);
  }
  EXPECT_NE(taken[0], taken[1]);
  EXPECT_NE(taken[1], taken[2]);

  // Returned in the order 0, 1, 2, so the next take must give taken[2]. The pool leaves the active
  // state alone: whoever returns an object switches it off, and whoever takes it has to switch it
  // on.
  for (engine::GameObject* bullet : taken) {
    bullet->SetActive(false);
    Pool().RecyclePoolGo(bullet, PoolType::Bullet, {101});
  }
  EXPECT_EQ(Pool().SpwanPoolGo(PoolType::Bullet, {101}), taken[2]);
  EXPECT_FALSE(taken[2]->ActiveSelf()) << "a reused object comes back as it was returned";
}

// A failed take must not leave the pool marked as loaded. The layouts are written between the two
// rounds, and the same calls then succeed. The label pool needs a type argument; the coin pool
// takes none.
TEST_F(Pools, APoolWhoseLayoutWasMissingLoadsItOnALaterTake) {
  EXPECT_EQ(Pool().SpwanPoolGo(PoolType::FuncLabel, {static_cast<int>(FuncLabelType::CoinsLabel)}),
            nullptr);
  EXPECT_EQ(Pool().SpwanPoolGo(PoolType::CoinsAnim, {}), nullptr);
  WriteItem("FuncLabel/CoinsLabel");
  WriteItem("CoinAnimItem");
  EXPECT_NE(Pool().SpwanPoolGo(PoolType::FuncLabel, {static_cast<int>(FuncLabelType::CoinsLabel)}),
            nullptr);
  EXPECT_NE(Pool().SpwanPoolGo(PoolType::CoinsAnim, {}), nullptr);
}

TEST_F(Pools, ABulletWithoutItsTypeIsRefusedWithALog) {
  EXPECT_EQ(Pool().SpwanPoolGo(PoolType::Bullet, {}), nullptr);
  // The missing type is reported and the null object adds no line of its own.
  Pool().RecyclePoolGo(nullptr, PoolType::Bullet, {});
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"PoolManager.SpwanPoolGo 'Bullet' is need a BulletType!",
                                      "PoolManager.RecyclePoolGo 'Bullet' is need a BulletType!"}));
}

TEST_F(Pools, ClipsSkeletonsAndChapterAssetsAreLookedUpByTheirNames) {
  // Supplies chapter 3, which becomes part of the config paths: Config/NormalPosConfig/3 and
  // Config/Track/3/Order_1.
  PoolManager::SetCurrentChapterIdSource([] { return std::optional<int>(3); });
  WriteResource("Audios/BGM_Up", Json::object());
  WriteResource("Audios/Clip_Button", Json::object());
  WriteResource("Skeletons/Boss_RJX/100", {{"animations", {{"walk", 1.0}}}});
  WriteResource("Skeletons/Enemy_RJX/99", {{"animations", {{"walk", 1.0}}}});
  WriteResource("Config/NormalPosConfig/3", Json::array());
  WriteResource("Config/Track/3/Order_1", Json::array());

  auto music = Pool().LoadAudioClip(AudioName::BGM_Up, true);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->name, "BGM_Up");
  // With false the clip's name gets the prefix Clip_; with true, as for the music above, the name
  // is used as it stands.
  auto effect = Pool().LoadAudioClip(AudioName::Button, false);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->name, "Clip_Button");
  EXPECT_EQ(Pool().LoadAudioClip(AudioName::Button, false), effect) << "cached";
  EXPECT_EQ(Pool().LoadAudioClip(AudioName::Vectory, false), nullptr);

  // The first argument picks the folder: 100 is found under Boss_RJX, while 99 and 1 are looked
  // for under Enemy_RJX.
  auto boss = Pool().LoadEnemySkeleton(100, 7);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->name, "Boss_RJX/100");
  ASSERT_NE(Pool().LoadEnemySkeleton(99, 7), nullptr);
  EXPECT_EQ(Pool().LoadEnemySkeleton(1, 7), nullptr);

  EXPECT_TRUE(Pool().LoadPostionInfoConfig(PoolConst::NORMAL_POS_CONFIG).has_value());
  EXPECT_TRUE(Pool().LoadPathPosConfig("Order_1").has_value());
  EXPECT_FALSE(Pool().LoadPathPosConfig("Order_2").has_value());
  // The source is static and would otherwise stay in force for later tests.
  PoolManager::SetCurrentChapterIdSource(nullptr);

  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"Clip_Vectory this AudioClip doesn't exit",
                                      "Enemy_RJX/1 this SkeletonDataAsset doesn't exit",
                                      "this PathPointListModel doesn't exit"}));
}

TEST(PoolManagerMaking, FailsWithoutTheResourcePoolObject) {
  // This test has no fixture, so it clears the singletons itself. A manager left from an earlier
  // test would be handed out again, and the making that should fail would not run.
  Utils::SingletonRegistry::ResetAll();
  engine::Engine engine;
  try {
    PoolManager::Instance();
    FAIL() << "made without a ResourcePool";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "please make sure the ResourcePool is in scene");
  }
  Utils::SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace windows_test
