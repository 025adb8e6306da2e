// Screen effects and floating labels.

#include "tests/battle2/battle2_fixture.h"

namespace battle2_test {
namespace {

TEST_F(Battle2Test, ACameraShakeEndsExactlyWhereItStarted) {
  engine::GameObject* camera = world->engine.CreateObject("Camera", world->engine.Find("UIRoot"));
  camera->SetLocalPosition({12.0f, -3.0f, 0.0f});
  auto* shake = camera->AddComponent<ShakeCamera>();
  shake->SetEnabled(false);
  ScreenEffect::ShakeCamera();
  world->Frames(3);
  EXPECT_NE(camera->LocalPosition(), engine::Vec3(12.0f, -3.0f, 0.0f));
  world->Frames(30);
  EXPECT_FALSE(shake->Enabled());
  EXPECT_EQ(camera->LocalPosition(), engine::Vec3(12.0f, -3.0f, 0.0f));
  // A second shake starts again (the component switched itself off).
  ScreenEffect::ShakeCameraV();
  world->Frames(2);
  EXPECT_NE(camera->LocalPosition(), engine::Vec3(12.0f, -3.0f, 0.0f));
  world->Frames(30);
  EXPECT_EQ(camera->LocalPosition(), engine::Vec3(12.0f, -3.0f, 0.0f));
}

TEST_F(Battle2Test, ARedFlashDuringTheBossWarningOnlyClosesIt) {
  hooks->bossToast = true;
  ScreenEffect::RedScreen();
  world->Frames(3);
  EXPECT_EQ(hooks->Count("red"), 0);
  world->Seconds(0.2);
  EXPECT_EQ(hooks->Count("close boss"), 1);
  // Without the warning the red plane shows and closes 0.1 s later.
  ScreenEffect::RedScreen();
  world->Frames(3);
  EXPECT_EQ(hooks->Count("red"), 1);
  world->Seconds(0.2);
  EXPECT_EQ(hooks->Count("close boss"), 2);
}

TEST_F(Battle2Test, ADamageNumberRisesOverItsEnemyInItsTowerColourAndGoesBackToThePool) {
  MakeSpawner();
  world->Frames(2);
  spawner->StopAllRoutines();
  EnemyItem* e = AddEnemy(101, 0, 100.0f);
  e->ShowFuncLabel("12", TurretType::Threepeater, FuncLabelType::DamageLabel);
  auto labels = labelLayer->GetComponentsInChildren<FuncLabel>();
  ASSERT_EQ(labels.size(), 1u);
  FuncLabel* label = labels.front();
  EXPECT_EQ(label->_FuncLabel->Text(), "12");
  const engine::Color c = label->_FuncLabel->color;
  EXPECT_NEAR(c.r * 255.0f, 239.0f, 0.5f);
  EXPECT_NEAR(c.g * 255.0f, 128.0f, 0.5f);
  EXPECT_NEAR(c.b * 255.0f, 210.0f, 0.5f);
  world->Seconds(0.2);
  // It floats over the enemy, whatever its tweens do to the text.
  EXPECT_NEAR(label->Owner().Position().x, e->Owner().Position().x, 1e-4f);
  EXPECT_NEAR(label->Owner().Position().y, e->Owner().Position().y, 1e-4f);
  world->Seconds(0.2);
  EXPECT_FALSE(label->Owner().ActiveSelf());
  // Taken again, it is the same object; a poison tick shows in the poison colour.
  e->ShowFuncLabel("3", TurretType::Poison_Bottle, FuncLabelType::DamageLabel);
  EXPECT_TRUE(label->Owner().ActiveSelf());
  EXPECT_NEAR(label->_FuncLabel->color.g * 255.0f, 219.0f, 0.5f);
}

// The labels' return to the pool keeps to a routine's timed wait started beside each: the same
// frame, in the order shown; one switched off meanwhile is not returned at all.
TEST_F(Battle2Test, DamageNumbersGoBackWhenAWaitOfTheirTimeEndsInTheOrderShown) {
  MakeSpawner();
  world->Frames(2);
  spawner->StopAllRoutines();
  EnemyItem* e = AddEnemy(101, 0, 100.0f);
  auto newest = [&] {
    FuncLabel* found = nullptr;
    for (FuncLabel* l : labelLayer->GetComponentsInChildren<FuncLabel>()) {
      if (found == nullptr || l->Owner().CreationOrder() > found->Owner().CreationOrder()) {
        found = l;
      }
    }
    return found;
  };
  struct Wait {
    static engine::Routine Run(engine::Engine& engine, std::uint64_t* ended) {
      co_await engine::WaitSeconds(FuncLabel::SHOW_TIME);
      *ended = engine.FrameCount();
    }
  };
  engine::Engine& engine = world->engine;
  e->ShowFuncLabel("1", TurretType::Threepeater, FuncLabelType::DamageLabel);
  FuncLabel* first = newest();
  e->ShowFuncLabel("2", TurretType::Threepeater, FuncLabelType::DamageLabel);
  FuncLabel* second = newest();
  ASSERT_NE(first, second);
  // The yardstick: a timed wait of the labels' time, started beside them.
  std::uint64_t waitEnded = 0;
  engine.StartRoutine(Wait::Run(engine, &waitEnded));
  world->Frames(3);
  e->ShowFuncLabel("3", TurretType::Threepeater, FuncLabelType::DamageLabel);
  FuncLabel* switchedOff = newest();
  world->Frames(1);
  switchedOff->Owner().SetActive(false);
  switchedOff->Owner().SetActive(true);
  std::uint64_t firstBack = 0;
  for (int i = 0; i < 40 && firstBack == 0; ++i) {
    world->Frames(1);
    if (!first->Owner().ActiveSelf()) firstBack = engine.FrameCount();
  }
  ASSERT_NE(firstBack, 0u) << "the label never went back";
  EXPECT_EQ(firstBack, waitEnded);
  EXPECT_FALSE(second->Owner().ActiveSelf()) << "shown in the same frame, back in the same one";
  world->Seconds(0.5);
  EXPECT_TRUE(switchedOff->Owner().ActiveSelf()) << "switched off and on meanwhile: not returned";
  // The last one back is taken first: the second, then the first, then a new one.
  e->ShowFuncLabel("4", TurretType::Threepeater, FuncLabelType::DamageLabel);
  EXPECT_TRUE(second->Owner().ActiveSelf());
  EXPECT_FALSE(first->Owner().ActiveSelf());
  e->ShowFuncLabel("5", TurretType::Threepeater, FuncLabelType::DamageLabel);
  EXPECT_TRUE(first->Owner().ActiveSelf());
  e->ShowFuncLabel("6", TurretType::Threepeater, FuncLabelType::DamageLabel);
  EXPECT_NE(newest(), switchedOff);
}

}  // namespace
}  // namespace battle2_test
