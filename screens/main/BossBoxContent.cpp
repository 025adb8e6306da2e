/*
 * Plays the boss chest where a boss died and then hands over to a box that flies to the centre.
 * HandleMessage or an outside caller enters through PlayAnim, which places chest and box together
 * and starts DelayHideBox. That routine runs the smoke and the chest's second animation, hides the
 * chest and calls ShowAnim, which hides the box again when its flight ends.
 */
#include "screens/main/BossBoxContent.h"

#include "data/store/CommonDataHanadler.h"
#include "engine/ui/widget.h"
#include "shell/GameUtility.h"

using Message::MessageName;

void MainBoxAnimCtr::ShowAnim() {
  engine::TweenPosition* position = _PositionAnim.Get();
  if (position != nullptr) {
    engine::GameObject& box = position->Owner();
    // The flight starts wherever the box stands now, so PlayAnim must have placed it before this.
    position->from = box.LocalPosition();
    const engine::GameObject* parent = box.Parent();
    const engine::Vec3 centre{0.0f, 0.1f, 0.0f};
    // The tween works in local space, so the world target is converted. With an unrotated,
    // unscaled parent at (2, 1, 0), the target (0, 0.1, 0) becomes (-2, -0.9, 0).
    position->to = parent != nullptr ? parent->InverseTransformPoint(centre) : centre;
    position->worldSpace = false;
  }
  engine::Tweener* tweens[] = {position, _WhiteAlhpaAnim.Get(), _ScaleAnim.Get(),
                               _WhitePanelAlhpaAnim.Get()};
  for (engine::Tweener* tween : tweens) {
    if (tween == nullptr) continue;
    tween->ResetToBeginning();
    tween->PlayForward();
  }
  // The position tween's end is what hides the box; without that tween no callback is set and the
  // box stays active.
  if (position == nullptr) return;
  engine::Handle<MainBoxAnimCtr> self = this;
  position->AddOnFinished(
      [self] {
        MainBoxAnimCtr* ctr = self.Get();
        if (ctr == nullptr) return;
        engine::Tweener* all[] = {ctr->_PositionAnim.Get(), ctr->_WhiteAlhpaAnim.Get(),
                                  ctr->_ScaleAnim.Get(), ctr->_WhitePanelAlhpaAnim.Get()};
        // Rewinding all four puts the box back in its starting look for the next flight.
        for (engine::Tweener* tween : all) {
          if (tween != nullptr) tween->ResetToBeginning();
        }
        ctr->Owner().SetActive(false);
      },
      true);
}

std::vector<MessageName>& BossBoxContent::AddMessage() {
  notifyList.push_back(MessageName::BossDie);
  return notifyList;
}

void BossBoxContent::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::BossDie) return;
  if (CommonDataHanadler::Instance().CompletedMaxLevel()) return;
  // Index 1 holds the position; a message without it plays nothing.
  if (const engine::Vec3* position = body.Get<engine::Vec3>(1)) PlayAnim(*position);
}

void BossBoxContent::PlayAnim(const engine::Vec3& position) {
  const engine::Vec3 at = position + engine::Vec3{0.0f, -0.05f, 0.0f};
  engine::SkeletonAnimation* chest = skeletonAnimation.Get();
  if (chest != nullptr) {
    chest->Owner().SetPosition(at);
    chest->Owner().SetActive(true);
    // Drops what an earlier run left on the tracks, such as the looping "2".
    chest->ClearTracks();
    const engine::Panel* panel = chest->OwnerPanel();
    // One above its panel, so a panel order of 20 gives 21; without a panel the order is 1.
    chest->SetSortingOrder((panel != nullptr ? panel->sortingOrder : 0) + 1);
    state_ = chest->SetAnimation(0, "animation", false);
  }
  if (MainBoxAnimCtr* box = _BoxAnimCtr.Get()) box->Owner().SetPosition(at);
  StartRoutine(DelayHideBox());
}

engine::Routine BossBoxContent::DelayHideBox() {
  if (engine::SpriteAnimation* smoke = _SmokeAnim.Get()) {
    smoke->Owner().SetActive(true);
    engine::Handle<BossBoxContent> self = this;
    // The smoke ends on its own schedule, apart from the waits below, and the handle covers this
    // item being gone by then.
    smoke->onFinished = [self] {
      if (BossBoxContent* content = self.Get()) content->ResetAnimBegin();
    };
    smoke->ResetToBeginning();
    smoke->Play();
  }
  co_await engine::WaitSeconds(0.233f);
  if (engine::SkeletonAnimation* chest = skeletonAnimation.Get()) {
    state_ = chest->SetAnimation(0, "2", true);
  }
  co_await engine::WaitSeconds(2.5f);
  if (engine::SkeletonAnimation* chest = skeletonAnimation.Get()) chest->Owner().SetActive(false);
  if (MainBoxAnimCtr* box = _BoxAnimCtr.Get()) {
    box->Owner().SetActive(true);
    box->ShowAnim();
  }
}

void BossBoxContent::ResetAnimBegin() {
  if (engine::SpriteAnimation* smoke = _SmokeAnim.Get()) {
    smoke->ResetToBeginning();
    smoke->Pause();
    smoke->Owner().SetActive(false);
  }
}
