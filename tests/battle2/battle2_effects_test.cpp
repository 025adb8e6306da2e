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

// A damage number rises, grows and fades as its layout's three tweens would: the same bits on
// every frame, whatever the frame's length, the time scale and the tweens' settings, and its
// start values once back in the pool.
TEST_F(Battle2Test, ADamageNumberMovesExactlyAsItsLayoutsTweensWouldOnEveryFrame) {
  // Each case gives these to both labels' tweens before the first show.
  struct Case {
    const char* name;
    float posDelay;
    engine::TweenStyle posStyle;
    bool scaleCurve;
    bool alphaRealTime;
  };
  const Case cases[] = {
      {"as the layout has them", 0.0f, engine::TweenStyle::Once, false, false},
      {"a delay, a curve, real time", 0.05f, engine::TweenStyle::Once, true, true},
      {"ping-pong", 0.0f, engine::TweenStyle::PingPong, false, false},
  };
  MakeSpawner();
  world->Frames(2);
  spawner->StopAllRoutines();
  EnemyItem* e = AddEnemy(101, 0, 100.0f);
  engine::Engine& engine = world->engine;
  LayoutAsset layout = PoolManager::Instance().LoadPrefab("FuncLabel/DamageLabel", true);
  ASSERT_TRUE(layout);
  const int key = static_cast<int>(FuncLabelType::DamageLabel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The yardstick: the same layout beside it, its tweens played as tweens.
    engine::GameObject* reference = engine::Layouts::Instantiate(*layout, labelLayer, "Yardstick");
    engine::GameObject* refText = reference->FindChild("Text");
    ASSERT_NE(refText, nullptr);
    engine::GameObject* pooled = PoolManager::Instance().SpwanPoolGo(PoolType::FuncLabel, {key});
    ASSERT_NE(pooled, nullptr);
    FuncLabel* label = pooled->GetComponent<FuncLabel>();
    auto settle = [&](FuncLabel& l) {
      l._TweenPos->delay = c.posDelay;
      l._TweenPos->style = c.posStyle;
      l._TweenScale->animationCurve.reset();
      if (c.scaleCurve) {
        l._TweenScale->animationCurve = engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
      }
      l._TweenAlpha->ignoreTimeScale = c.alphaRealTime;
    };
    settle(*label);
    settle(*reference->GetComponent<FuncLabel>());
    pooled->SetActive(false);
    PoolManager::Instance().RecyclePoolGo(pooled, PoolType::FuncLabel, {key});
    auto play = [&] {
      for (engine::Tweener* t : refText->GetComponents<engine::Tweener>()) {
        t->ResetToBeginning();
        t->PlayForward();
      }
    };
    engine::GameObject& text = label->_FuncLabel->Owner();
    auto expectSame = [&](int frame) {
      EXPECT_EQ(text.LocalPosition(), refText->LocalPosition()) << "frame " << frame;
      EXPECT_EQ(text.LocalScale(), refText->LocalScale()) << "frame " << frame;
      EXPECT_EQ(label->_FuncLabel->color.a, refText->GetComponent<engine::Label>()->color.a)
          << "frame " << frame;
    };
    e->ShowFuncLabel("7", TurretType::Threepeater, FuncLabelType::DamageLabel);
    ASSERT_TRUE(pooled->ActiveSelf()) << "the label put back is taken again";
    play();
    expectSame(0);
    const engine::Ticks kFrame = engine::kTicksPerSecond / 60;
    const engine::Ticks lengths[] = {kFrame, engine::Engine::kFixedStepTicks, kFrame / 3,
                                     3 * engine::Engine::kFixedStepTicks, kFrame};
    for (int frame = 1; frame <= 16; ++frame) {
      if (frame == 6) engine.SetTimeScale(0.5f);
      if (frame == 11) engine.SetTimeScale(1.0f);
      engine.Manual()->Advance(lengths[frame % std::size(lengths)]);
      engine.Frame();
      expectSame(frame);
    }
    world->Seconds(0.4);
    ASSERT_FALSE(label->Owner().ActiveSelf());
    for (engine::Tweener* t : refText->GetComponents<engine::Tweener>()) t->ResetToBeginning();
    expectSame(-1);
    // Shown again, it starts over; 21 frames of 1/60 s end a hair short of its 0.35 s, which
    // the tweens count as their end.
    e->ShowFuncLabel("8", TurretType::Threepeater, FuncLabelType::DamageLabel);
    ASSERT_TRUE(label->Owner().ActiveSelf());
    play();
    for (int frame = 1; frame <= 21; ++frame) {
      engine.Manual()->Advance(kFrame);
      engine.Frame();
      expectSame(100 + frame);
    }
    world->Seconds(0.5);
    // The next case takes a label that was never shown.
    engine.Destroy(reference);
    engine.Destroy(pooled);
    world->Frames(1);
  }
}

// A label whose text has no widget fades the text's panel instead, as its tween would.
TEST_F(Battle2Test, ADamageNumberWithoutAWidgetFadesItsPanelAsItsTweenWould) {
  MakeSpawner();
  world->Frames(2);
  spawner->StopAllRoutines();
  EnemyItem* e = AddEnemy(101, 0, 100.0f);
  const Json layout = Json::parse(R"({"name": "PanelLabel",
    "components": [{"type": "FuncLabel", "_TweenAlpha": {"ref": "Text"}}],
    "children": [{"name": "Text", "components": [{"type": "Panel"},
      {"type": "TweenAlpha", "from": 1, "to": 0.2, "duration": 0.35}]}]})");
  engine::GameObject* shown = engine::Layouts::Instantiate(layout, labelLayer, "PanelLabel");
  engine::GameObject* reference = engine::Layouts::Instantiate(layout, labelLayer, "Yardstick");
  auto* panel = shown->FindChild("Text")->GetComponent<engine::Panel>();
  auto* refPanel = reference->FindChild("Text")->GetComponent<engine::Panel>();
  auto* refTween = reference->FindChild("Text")->GetComponent<engine::TweenAlpha>();
  shown->GetComponent<FuncLabel>()->UpdateLabel("5", e->Owner(), TurretType::Threepeater,
                                                FuncLabelType::DamageLabel);
  refTween->ResetToBeginning();
  refTween->PlayForward();
  EXPECT_EQ(panel->alpha, 1.0f);
  for (int frame = 1; frame <= 12; ++frame) {
    world->Frames(1);
    EXPECT_EQ(panel->alpha, refPanel->alpha) << "frame " << frame;
  }
  EXPECT_LT(panel->alpha, 1.0f);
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
