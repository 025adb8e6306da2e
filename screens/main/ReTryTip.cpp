/*
 * Shows a dialog on one message, plays its scale and alpha tweens, and hides it again after a
 * fixed wait. Every showing ends in CloseAnim, which puts the tweens back to their start for the
 * next one.
 */
#include "screens/main/ReTryTip.h"

#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"

using Message::MessageName;

void ReTryTip::OnItemStart() {
  ScreenUtils::SetShown(_Dialog, false);
}

std::vector<MessageName>& ReTryTip::AddMessage() {
  notifyList.push_back(MessageName::Vectory3TimesInBoss);
  return notifyList;
}

void ReTryTip::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::Vectory3TimesInBoss) return;
  StartRoutine(DelayCloseAnim());
  ScreenUtils::LogEvent(EventNameConst::show_tips_attack, "action", "times");
  QeBehaviorEventTracker::TrackShowGuideBoss();
}

engine::Routine ReTryTip::DelayCloseAnim() {
  ScreenUtils::SetShown(_Dialog, true);
  for (engine::Tweener* tween : {static_cast<engine::Tweener*>(_ScaleAnim.Get()),
                                 static_cast<engine::Tweener*>(_AlphaAnim.Get())}) {
    if (tween == nullptr) continue;
    tween->SetEnabled(true);
    tween->PlayForward();
  }
  co_await engine::WaitSeconds(SHOW_SECONDS);
  CloseAnim();
}

void ReTryTip::CloseAnim() {
  for (engine::Tweener* tween : {static_cast<engine::Tweener*>(_ScaleAnim.Get()),
                                 static_cast<engine::Tweener*>(_AlphaAnim.Get())}) {
    if (tween == nullptr) continue;
    tween->ResetToBeginning();
    tween->SetEnabled(false);
  }
  ScreenUtils::SetShown(_Dialog, false);
  // This also drops the waits of messages that came while the tip was up. With messages at 0 s and
  // 2 s, the first wait closes the tip at 3.99 s and the second never gets to close a later
  // showing early.
  StopAllRoutines();
}
