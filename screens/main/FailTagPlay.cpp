/*
 * Takes the tag from hidden to open, moving and hidden again. FailInClearance leads to OpenTag,
 * which places and shows the tag and plays the opening tween; the end of that tween starts
 * DelayCloseTag, which times the rest. Zero scale and a hidden dialog are the resting state, set
 * at the start and restored at the end.
 */
#include "screens/main/FailTagPlay.h"

#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/common/ScreenUtils.h"

using Message::MessageName;

void FailTagPlay::OnItemStart() {
  ScreenUtils::SetShown(_Dialog, false);
  Owner().SetLocalScale({});
}

std::vector<MessageName>& FailTagPlay::AddMessage() {
  notifyList.push_back(MessageName::FailInClearance);
  return notifyList;
}

void FailTagPlay::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::FailInClearance) return;
  OpenTag();
  QeBehaviorEventTracker::TrackShowAttackUpTip();
}

void FailTagPlay::Place() {
  const ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
  const ChapterDataModel* row = chapters != nullptr ? chapters->ChapterDataModel() : nullptr;
  if (row == nullptr) return;
  // Each place keeps the tag, as it bounces, clear of that chapter's merge and battle slots (all
  // of them open), its buy button and trash, its roads and the buttons around the field.
  static constexpr float kPlaces[][2] = {{-350, -370}, {-270, -310}, {-175, -780},
                                         {-270, -370}, {90, -175},   {-215, -780}};
  if (row->ChapterId < 1 || row->ChapterId > 6) return;  // other chapters keep the layout's place
  // The check above keeps this index within the table; chapter 3 takes row 2, (-175, -780). A new
  // row needs the upper bound raised with it.
  const auto& p = kPlaces[row->ChapterId - 1];
  Owner().SetLocalPosition({p[0], p[1], 0.0f});
}

void FailTagPlay::OpenTag() {
  Place();
  ScreenUtils::SetShown(_Dialog, true);
  engine::TweenScale* open = _OpenCloseAnim.Get();
  Owner().SetLocalScale({});
  // With no opening tween there is no finish callback to wait for, so the closing routine starts
  // directly.
  if (open == nullptr) {
    StartRoutine(DelayCloseTag());
    return;
  }
  open->SetEnabled(true);
  engine::Handle<FailTagPlay> self = this;
  open->AddOnFinished(
      [self] {
        // The tag may be destroyed or switched off by the time the tween ends; no routine is
        // started then.
        if (FailTagPlay* tag = self.Get(); tag != nullptr && tag->IsActiveAndEnabled()) {
          tag->StartRoutine(tag->DelayCloseTag());
        }
      },
      true);
  open->PlayForward();
}

engine::Routine FailTagPlay::DelayCloseTag() {
  co_await engine::WaitSeconds(1.0f);
  if (engine::TweenPosition* move = _PositionAnim.Get()) {
    move->SetEnabled(true);
    move->PlayForward();
  }
  co_await engine::WaitSeconds(6.0f);
  if (engine::TweenPosition* move = _PositionAnim.Get()) {
    // Returns the tag to the start of its move before it closes.
    move->ResetToBeginning();
    move->SetEnabled(false);
  }
  if (engine::TweenScale* open = _OpenCloseAnim.Get()) open->PlayReverse();
  // Gives the reversed tween time to play before it is disabled.
  co_await engine::WaitSeconds(0.3f);
  if (engine::TweenScale* open = _OpenCloseAnim.Get()) open->SetEnabled(false);
  Owner().SetLocalScale({});
  ScreenUtils::SetShown(_Dialog, false);
}
