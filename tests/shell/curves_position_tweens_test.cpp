/*
 * Tests the small visual components: tweens along one axis, stretching to the screen, delayed
 * switching on and the flow light sweep. Tweens are sampled directly at a chosen factor, the delay
 * and the pause between sweeps advance with engine frames, and the sweep itself advances with draw
 * list builds. Where a component reads its settings on activation, its object is switched off
 * first, set up, then switched on.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_system.h"
#include "shell/EffectComponents.h"
#include "shell/TweenPositionAxis.h"

namespace {

using engine::Vec3;

class EffectsTest : public ::testing::Test {
 protected:
  // The UI system is built from the engine, so engine must stay declared before ui.
  EffectsTest() : ui(engine) {}
  engine::Engine engine;
  engine::UiSystem ui;
};

TEST_F(EffectsTest, OneAxisTweensMoveOnlyTheirAxis) {
  engine::GameObject* coin = engine.CreateObject("Coin");
  coin->SetLocalPosition({5, 7, 0});
  auto* x = coin->AddComponent<TweenPositionX>();
  x->from = 0;
  x->to = 100;
  // A quarter of the way from 0 to 100 is 25; y keeps its 7.
  x->Sample(0.25f, false);
  EXPECT_EQ(coin->LocalPosition(), (Vec3{25, 7, 0}));

  engine::GameObject* parent = engine.CreateObject("Layer");
  parent->SetLocalPosition({0, 10, 0});
  engine::GameObject* flying = engine.CreateObject("Flying", parent);
  flying->SetLocalPosition({3, 4, 0});
  auto* y = flying->AddComponent<TweenPositionY>();
  y->worldSpace = true;
  y->from = 0;
  y->to = 40;
  y->Sample(0.5f, false);
  // Halfway from 0 to 40 is world y 20, and the parent sits at 10, so the local y becomes 10.
  EXPECT_EQ(flying->Position(), (Vec3{3, 20, 0}));
  EXPECT_EQ(flying->LocalPosition(), (Vec3{3, 10, 0}));
  // The set helpers, both ways.
  y->SetStartToCurrentValue();
  EXPECT_EQ(y->from, 20.0f);
  y->SetCurrentValueToEnd();
  EXPECT_EQ(flying->Position().y, 40.0f);
  y->to = 0;
  y->SetEndToCurrentValue();
  EXPECT_EQ(y->to, 40.0f);
  // The start value is still the 20 captured above, not the original 0.
  y->SetCurrentValueToStart();
  EXPECT_EQ(flying->Position().y, 20.0f);
}

TEST_F(EffectsTest, AnchoredWidgetMovesWithItsAnchors) {
  engine::GameObject* root = engine.CreateObject("Root");
  auto* frame = root->AddComponent<engine::Sprite>();
  frame->width = 400;
  frame->height = 400;
  engine::GameObject* badge = engine.CreateObject("Badge", root);
  auto* widget = badge->AddComponent<engine::Sprite>();
  widget->anchorTarget = frame;
  widget->leftAnchor = 10;
  widget->rightAnchor = -10;
  // Bottom is measured from the frame's lower edge and top from its upper edge: 400 - 10 - 300
  // leaves a height of 90.
  widget->bottomAnchor = 300;
  widget->topAnchor = -10;
  widget->UpdateAnchors();
  const float y0 = badge->LocalPosition().y;
  auto* tween = badge->AddComponent<TweenPositionY>();
  tween->from = y0;
  tween->to = y0 - 100;
  tween->Sample(1.0f, true);
  EXPECT_EQ(badge->LocalPosition().y, y0 - 100);
  // Both anchors shift by the same -100, so the height stays 90. Had they kept 300 and -10, the
  // next UpdateAnchors would pull the badge back to its old place.
  EXPECT_EQ(widget->bottomAnchor, 200.0f);
  EXPECT_EQ(widget->topAnchor, -110.0f);
  widget->UpdateAnchors();  // the anchors keep the new place
  EXPECT_EQ(badge->LocalPosition().y, y0 - 100);
  EXPECT_EQ(widget->height, 90.0f);
}

TEST_F(EffectsTest, FullScreenTransformStretchesToTheScreenAspect) {
  // The texture grows to fill the screen's aspect without going below 1080 by 1920. For 1536x2048
  // the aspect is 0.75, so the height stays 1920 and the width becomes 1920 * 0.75 = 1440.
  struct Case {
    float screenW, screenH, wantW, wantH;
  } cases[] = {{1080, 2340, 1080, 2340}, {1536, 2048, 1440, 1920}, {1080, 1920, 1080, 1920}};
  for (const Case& c : cases) {
    engine::Screen::SetSize(c.screenW, c.screenH);
    engine::GameObject* bg = engine.CreateObject("Bg");
    bg->SetActive(false);
    auto* tex = bg->AddComponent<engine::Texture>();
    tex->width = 1080;
    tex->height = 1920;
    bg->AddComponent<FullScreenTransform>();
    bg->SetActive(true);
    EXPECT_EQ(tex->width, c.wantW) << c.screenW << "x" << c.screenH;
    EXPECT_EQ(tex->height, c.wantH) << c.screenW << "x" << c.screenH;
  }
  // The screen size is static and would carry over into later tests.
  engine::Screen::SetSize(1080, 1920);
}

TEST_F(EffectsTest, DelaySetEffectSwitchesTheEffectBackOnAfterPointEightSeconds) {
  engine::GameObject* effect = engine.CreateObject("Sparkle");
  auto* delay = engine.CreateObject("Holder")->AddComponent<DelaySetEffect>();
  delay->_Effect = effect;
  engine.RunFrames(1);
  EXPECT_FALSE(effect->ActiveSelf());
  // That makes 47 frames at 60 per second, just short of 0.8 s; three more give 50 frames, or 0.83
  // s.
  engine.RunFrames(46);  // 0.78 s in
  EXPECT_FALSE(effect->ActiveSelf());
  engine.RunFrames(3);
  EXPECT_TRUE(effect->ActiveSelf());
}

TEST_F(EffectsTest, FlowLightSweepsPerDrawPausesAndRepeats) {
  engine::GameObject* button = engine.CreateObject("BoostButton");
  button->SetActive(false);
  auto* sprite = button->AddComponent<engine::Sprite>();
  auto* light = button->AddComponent<EffectFlowLight>();
  light->mCurMaterial = std::make_shared<engine::Material>("FlowLight");
  button->SetActive(true);
  engine::Material& m = *sprite->material;
  engine::DrawList list;
  auto draw = [&] { ui.BuildDrawList(list); };

  int draws = 0;
  float last = 0.0f;
  // The cap of 100 draws ends the loop even if the sweep never finishes.
  while (light->mIsPlaying && draws < 100) {
    draw();
    ++draws;
    last = m.GetFloat("_FlowLightOffset");
  }
  // The offset starts at -1 and gains 0.1 per draw, so 31 draws bring it to 2.1, where the sweep
  // ends.
  EXPECT_EQ(draws, 31);
  EXPECT_NEAR(last, 2.1f, 1e-4f);
  EXPECT_EQ(m.GetFloat("_IsOpenFlowLight"), 0.0f);
  // 91 frames last about 1.52 s, just over the pause.
  engine.RunFrames(91);  // the 1.5 s pause between sweeps
  EXPECT_TRUE(light->mIsPlaying);

  draw();
  draw();
  light->PauseFlash();
  draw();
  EXPECT_EQ(m.GetFloat("_IsOpenFlowLight"), 0.0f);
  const float frozen = light->mUvAdd;
  draw();
  EXPECT_EQ(light->mUvAdd, frozen);
  light->PlayAgain();
  draw();
  EXPECT_EQ(m.GetFloat("_IsOpenFlowLight"), 1.0f);
  // Two draws before the pause and one after it make three steps of 0.1. The draws made while
  // paused add nothing, and PlayAgain goes on from the frozen offset instead of starting over.
  EXPECT_NEAR(m.GetFloat("_FlowLightOffset"), -1.0f + 0.3f, 1e-5f);
}

TEST_F(EffectsTest, FlowLightPlayOnceWaitsForAStart) {
  engine::GameObject* button = engine.CreateObject("Once");
  button->SetActive(false);
  auto* texture = button->AddComponent<engine::Texture>();
  auto* light = button->AddComponent<EffectFlowLight>();
  light->isPlayOnce = true;
  light->mCurMaterial = std::make_shared<engine::Material>("FlowLight");
  button->SetActive(true);
  engine::DrawList list;
  ui.BuildDrawList(list);
  // The fallback of -1 tells a property that was never set from one set to 0.
  EXPECT_EQ(texture->material->GetFloat("_IsOpenFlowLight", -1), 0.0f);
  light->ResetToPlay();
  for (int i = 0; i < 31; ++i) ui.BuildDrawList(list);
  EXPECT_FALSE(light->mIsPlaying);
  // Two seconds is longer than the 1.5 s pause, so a repeating light would be playing again by
  // now.
  engine.RunFrames(120);
  EXPECT_FALSE(light->mIsPlaying);  // no repetition
}

}  // namespace
