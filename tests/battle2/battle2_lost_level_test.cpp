// A lost level reaches two listeners: the spawner, which hands it to the chapter manager (that
// may step the level back), and the free-bonus content, which offers a bag from level 5 on. What
// the player gets must not depend on which of the two registered first.

#include <ostream>
#include <string>

#include "data/managers/FreeBonusManager.h"
#include "data/managers/GameStateManager.h"
#include "tests/battle2/battle2_fixture.h"

namespace battle2_test {
namespace {

enum class First { FreeBonus, Spawner };

struct LossCase {
  First first;
  int lostLevel;
  int levelAfter;
  bool bag;
};

void PrintTo(const LossCase& c, std::ostream* out) {
  *out << (c.first == First::FreeBonus ? "free bonus first" : "spawner first") << ", level "
       << c.lostLevel << " lost";
}

class LostLevel : public Battle2Test, public ::testing::WithParamInterface<LossCase> {
 protected:
  // Rebuilds whichever listener must come second, so it registers after the other one.
  void RegisterInOrder(First first) {
    engine::Engine& engine = world->engine;
    if (first == First::FreeBonus) {
      if (EnemyCounter* screens = engine.FindObjectOfType<EnemyCounter>()) {
        engine.Destroy(&screens->Owner());
      }
      world->Frames(1);
      MakeSpawner();
    } else {
      FreeBonusContent* screens = engine.FindObjectOfType<FreeBonusContent>();
      ASSERT_NE(screens, nullptr) << "the battle screen has a free-bonus content";
      engine::GameObject* parent = screens->Owner().Parent();
      engine.Destroy(&screens->Owner());
      world->Frames(1);
      engine::GameObject* object = engine.CreateObject("FreeBonusContent", parent);
      engine::GameObject* bagObject = engine.CreateObject("FreeBonusItem", object);
      object->AddComponent<FreeBonusContent>()->_FreeBonusItem =
          bagObject->AddComponent<FreeBonusItem>();
      MakeSpawner();
    }
    world->Frames(1);
  }
  static ChapterDataManager& Chapter() {
    return *InstanceDataManager::Instance().ChapterDataManager();
  }
};

TEST_P(LostLevel, TheBagDependsOnTheLevelLostNotOnTheListenerOrder) {
  const LossCase c = GetParam();
  RegisterInOrder(c.first);
  Chapter().JumpLevel(c.lostLevel);
  Seconds(5.2);  // the level's wave is on the field
  ASSERT_FALSE(Enemys().empty());
  ASSERT_FALSE(GameStateManager::Instance().CurrentFreeBonus().IsValid());

  // What an enemy at the end of its track sends.
  Message::MessageManager::Instance().SendMessage(MessageName::FailThisLevel);

  EXPECT_EQ(Chapter().CurrentLevel(), c.levelAfter);
  EXPECT_EQ(GameStateManager::Instance().CurrentFreeBonus().IsValid(), c.bag);
  FreeBonusContent* content = world->engine.FindObjectOfType<FreeBonusContent>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->IsShowingFreeBonus(), c.bag);

  // The next wave is played, and judged, at the level the loss stepped to.
  Seconds(5.2);
  EXPECT_EQ(Chapter().LevelInPlay(), c.levelAfter);
}

// Levels 1 to 9 of the first chapter are no boss levels: a loss steps back by one.
INSTANTIATE_TEST_SUITE_P(
    BothOrders, LostLevel,
    ::testing::Values(LossCase{First::FreeBonus, 5, 4, true}, LossCase{First::Spawner, 5, 4, true},
                      LossCase{First::FreeBonus, 4, 3, false},
                      LossCase{First::Spawner, 4, 3, false}),
    [](const ::testing::TestParamInfo<LossCase>& info) {
      return std::string(info.param.first == First::FreeBonus ? "FreeBonusFirst" : "SpawnerFirst") +
             "Level" + std::to_string(info.param.lostLevel);
    });

}  // namespace
}  // namespace battle2_test
