/*
 * Shows one of three toasts, chosen by the payload: none means a level start, otherwise a victory
 * or a defeat. OnShowWindow keeps the payload and a copy of the level's row, sets up the visible
 * parts and starts CloseToastView. That routine plays the animation, waits, runs the shrink step
 * after a result, calls CheckGuide and closes the window. The count of victories before a boss
 * lives in GameStateManager, so it outlasts the window: a defeat toast clears it and CheckGuide
 * raises it.
 */
#include "screens/level/LevelToastView.h"

#include <string>

#include "data/managers/BoostManagers.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/tween.h"
#include "screens/common/ScreenUtils.h"
#include "shell/AnimCurveUtil.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/SoundManager.h"

using Message::MessageName;

namespace {
ChapterDataManager* Chapters() {
  return InstanceDataManager::Instance().ChapterDataManager();
}
void Send(MessageName name) {
  Message::MessageManager::Instance().SendMessage(name);
}
}  // namespace

// A payload of another type casts to null and therefore counts as a level start, just like no
// payload.
void LevelToastView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  toastModel = std::dynamic_pointer_cast<LevelToastModel>(contextData);
  curChapterData.reset();
  ChapterDataManager* chapters = Chapters();
  if (toastModel != nullptr && toastModel->PlayedLevel) {
    curChapterData = toastModel->PlayedLevel;
  } else if (chapters != nullptr) {
    // The row is copied, so the steps that run seconds later still judge this level even if the
    // manager has moved on.
    if (const ChapterDataModel* row = chapters->ChapterDataModel()) curChapterData = *row;
  }
  const int levelId = curChapterData ? curChapterData->LevelId : 0;
  ScreenUtils::SetShown(_BG, true);
  ScreenUtils::SetShown(_Mask, false);
  engine::GameObject* animObject = _ToastAnimation ? &_ToastAnimation->Owner() : nullptr;

  if (toastModel != nullptr) {
    const bool victory = toastModel->Vectory;
    ScreenUtils::SetShown(_FailToast, !victory);
    ScreenUtils::SetShown(_VictoryToast, victory);
    if (engine::Animation* animation = _ToastAnimation.Get()) animation->SetEnabled(false);
    // An earlier showing may have left this object flat: {0, 1, 1} from a boss start or {1, 0, 1}
    // from ShrinkVictory.
    if (animObject != nullptr) animObject->SetLocalScale(engine::Vec3::One());
    ScreenUtils::SetShown(_NormalToast, false);
    ScreenUtils::SetShown(_BossToast, false);
    ScreenUtils::SetShown(_BG, false);
    if (victory) {
      SoundManager::Instance().PlayAudioClip(AudioName::Vectory);
      // Without a row levelId is 0, so the mask shows in that case too.
      if (IsBossLevel() || levelId <= 2) ScreenUtils::SetShown(_Mask, true);
    } else {
      GameStateManager::Instance().VectoryTimesSeriesBeforeBoss = 0;
    }
  } else {
    ScreenUtils::SetShown(_FailToast, false);
    ScreenUtils::SetShown(_VictoryToast, false);
    if (IsBossLevel()) {
      ScreenUtils::SetShown(_NormalToast, false);
      ScreenUtils::SetShown(_BossToast, true);
      ScreenUtils::SetShown(_BG, false);
      // Zero width keeps the banner unseen during the START_WAIT that passes before its animation
      // is played.
      if (animObject != nullptr) animObject->SetLocalScale({0.0f, 1.0f, 1.0f});
    } else {
      ScreenUtils::SetShown(_NormalToast, true);
      ScreenUtils::SetShown(_BossToast, false);
      const std::string digits = std::to_string(levelId);
      float digitsWidth = 0.0f;
      // Sprite i takes character i and the spare sprites are hidden: level 12 puts "1" and "2" in
      // the first two. Only shown digits add to the width, so widths of 30 and 40 give 70 and the
      // table moves to x = -35.
      for (std::size_t i = 0; i < _LevelSprList.size(); ++i) {
        engine::Sprite* digit = _LevelSprList[i].Get();
        if (digit == nullptr) continue;
        const bool shown = i < digits.size();
        digit->Owner().SetActive(shown);
        if (!shown) continue;
        digit->spriteName = std::string(1, digits[i]);
        digitsWidth += digit->width;
      }
      if (engine::Table* table = _LevelTable.Get()) {
        table->Reposition();
        // The table grows rightwards from its corner: the corner moves so that the shown
        // digits stand centred on the toast.
        const engine::Vec3 corner = table->Owner().LocalPosition();
        table->Owner().SetLocalPosition({-digitsWidth / 2.0f, corner.y, corner.z});
      }
      const ChapterDataModel* last =
          chapters != nullptr ? chapters->LastChapterDataModel() : nullptr;
      if ((last != nullptr && last->IsBoss) || levelId <= 2) ScreenUtils::SetShown(_Mask, true);
    }
  }
  StartRoutine(CloseToastView());
}

// Returns as soon as the animation is started, not when it ends, so the caller's 2 s wait runs
// alongside it. The boss animation is for a start; the result of a boss level plays
// LevelToastAnim2.
engine::Routine LevelToastView::PlayToastAnim() {
  if (IsStart()) {
    co_await engine::WaitSeconds(START_WAIT);
  } else {
    co_await engine::NextFrame();
  }
  if (engine::Animation* animation = _ToastAnimation.Get()) {
    animation->Play(IsStart() && IsBossLevel() ? "LevelToastAnimBoss" : "LevelToastAnim2");
  }
}

engine::Routine LevelToastView::CloseToastView() {
  co_await PlayToastAnim();
  co_await engine::WaitSeconds(2.0f);
  if (!IsStart()) {
    co_await engine::WaitSeconds(1.0f);
    ShrinkVictory();
    // Slightly longer than the 0.2 s tween, so the shrink can finish before the window closes.
    co_await engine::WaitSeconds(0.22f);
  }
  bool canAutoMergeTower = false;
  if (ChapterDataManager* chapters = Chapters()) {
    const auto& bosses = chapters->BossLevelList();
    // True only past the first listed boss level: with 5 at the front, level 6 passes and level 5
    // does not. An empty list or a missing row gives false.
    canAutoMergeTower = !bosses.empty() && curChapterData && bosses[0] < curChapterData->LevelId;
  }
  CheckGuide(canAutoMergeTower);
  GameUIUtils::CloseWindow(WindowID::LevelToastView);
}

void LevelToastView::ShrinkVictory() {
  engine::GameObject* victory = _VictoryToast.Get();
  if (victory == nullptr) return;
  // Each call adds a new tween component, which is why the finished callback destroys it. The
  // callback holds handles instead of raw pointers and checks the animation, since the objects may
  // be gone by then.
  auto* tween = victory->AddComponent<engine::TweenScale>();
  tween->duration = 0.2f;
  tween->from = engine::Vec3::One();
  tween->to = engine::Vec3{};
  tween->animationCurve = AnimCurveUtil::Instance().GetAnimCurveByName(AnimCurveType::ReBomb2);
  engine::Handle<engine::TweenScale> handle = tween;
  engine::Handle<engine::Animation> animation = _ToastAnimation;
  tween->AddOnFinished(
      [handle, animation] {
        if (engine::Animation* a = animation.Get()) a->Owner().SetLocalScale({1.0f, 0.0f, 1.0f});
        engine::Engine::Current().Destroy(handle.Get());
      },
      true);
  tween->PlayForward();
}

void LevelToastView::CheckGuide(bool canAutoMergeTower) {
  const bool start = IsStart();
  // IsStart() is tested first because toastModel is null at a level start; swapping the operands
  // would dereference null.
  const bool victory = !start && toastModel->Vectory;
  const bool defeat = !start && !toastModel->Vectory;
  ChapterDataManager* chapters = Chapters();
  const FireRateUpManager* fire = InstanceDataManager::Instance().FireRateUpManager();
  const bool boost = fire != nullptr && fire->IsFireRateUp();
  const int levelId = curChapterData ? curChapterData->LevelId : 0;

  if (start && canAutoMergeTower) ScreenUtils::SendTrigger(GuideTrigger::KillAllEnemy);
  // Needs a highest level of 11 or more. BottomContent answers UnlockShop by showing the shop
  // icon, so the message goes out before the guide trigger.
  if (victory && chapters != nullptr && chapters->MaxChapterLevel() > 10 &&
      !ScreenUtils::GuideBlockFinished(GuideBlock::ShopFreeBox)) {
    Send(MessageName::UnlockShop);
    ScreenUtils::SendTrigger(GuideTrigger::OnBoss3Die);
  }
  if (defeat && boost) ScreenUtils::SendTrigger(GuideTrigger::FailInClearance);
  // The defeat rules are not exclusive. Without the boost, level 12 with the SpeedUp block
  // finished sends both this trigger and the message below; level 9 sends only the message.
  if (defeat && !boost && levelId > 9) {
    ScreenUtils::SendTrigger(GuideTrigger::FailInClearanceNoSpeedUp);
  }
  if (defeat && !boost && ScreenUtils::GuideBlockFinished(GuideBlock::SpeedUp)) {
    Send(MessageName::FailInClearance);
  }
  if (victory && chapters != nullptr && chapters->ToShowBossFlight()) {
    if (!ScreenUtils::GuideBlockFinished(GuideBlock::RetryBoss)) {
      ScreenUtils::SendTrigger(GuideTrigger::OnSuccessInClearanceToBoss);
      // Leaving here keeps victories out of the series until the RetryBoss block is finished.
      return;
    }
    int& series = GameStateManager::Instance().VectoryTimesSeriesBeforeBoss;
    // A reference, so the increment is stored in GameStateManager. The message goes out at 3, 6, 9
    // and so on, unless a defeat resets the count first.
    ++series;
    if (series % 3 == 0) Send(MessageName::Vectory3TimesInBoss);
  }
}
