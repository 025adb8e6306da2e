#pragma once
// screens/main/BossBoxContent.h — the boss chest where a boss died, and the box that then flies
// to the centre of the screen (MainBoxAnimCtr).
//
// On BossDie [chapter id, world position] (unless the last level of the game was completed) the
// chest appears at the position, plays "animation", then after 0.233 s loops "2"; 2.5 s later it
// hides and the box flies. The chapter map calls PlayAnim on its own chest.

#include <memory>

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"
#include "engine/ui/animation.h"
#include "engine/ui/tween.h"
#include "shell/ItemBase.h"

class MainBoxAnimCtr : public engine::Component {
 public:
  engine::Handle<engine::TweenPosition> _PositionAnim;
  engine::Handle<engine::TweenAlpha> _WhiteAlhpaAnim;
  engine::Handle<engine::TweenAlpha> _WhitePanelAlhpaAnim;
  engine::Handle<engine::TweenScale> _ScaleAnim;

  void ShowAnim();
};

class BossBoxContent : public ItemBase {
 public:
  engine::Handle<engine::SkeletonAnimation> skeletonAnimation;
  engine::Handle<engine::SpriteAnimation> _SmokeAnim;
  engine::Handle<MainBoxAnimCtr> _BoxAnimCtr;

  void OnItemStart() override {}
  std::vector<Message::MessageName>& AddMessage() override;
  void HandleMessage(const Message::MessageBody& body) override;

  void PlayAnim(const engine::Vec3& position);
  void ResetAnimBegin();

 private:
  engine::Routine DelayHideBox();
  std::shared_ptr<engine::TrackEntry> state_;
};
