/*
 * Plays the visuals of opening a box: it swaps the box's sprites frame by frame, fills a small
 * reward card and counts a number up on the reveal panel. Frame events of the box clip drive the
 * opening, which runs as a routine and ends by showing the opened object and its effect. The
 * counter keeps its value in fields shared by its routine and its text writer. Reward texts and
 * sprites come from DescribeBoxReward.
 */
#include "screens/box/OpenBoxParts.h"

#include <algorithm>

#include "data/managers/GameStateManager.h"
#include "screens/box/BoxRewardInfo.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/common/ScreenUtils.h"

// ==== OpenBoxAnim ================================================================================

std::string OpenBoxAnim::BoxSpriteName(const char* pattern, int boxId) {
  std::string name = pattern;
  // With box 3, "Box/{0}/top" becomes "Box/3/top". One placeholder is replaced, and a pattern
  // without it comes back unchanged.
  const std::size_t at = name.find("{0}");
  if (at != std::string::npos) name.replace(at, 3, std::to_string(boxId));
  return name;
}

void OpenBoxAnim::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName == "OpenBox") OpenBox();
  if (event.functionName == "SetEffectClose") SetEffectClose();
  // The reveal clip of the stage turns the big card over.
  if (event.functionName == "SetCardDepth") {
    if (auto* card = Owner().GetComponentInChildren<CardAnimCtr>(true)) card->SetCardDepth();
  }
}

void OpenBoxAnim::OpenBox() {
  // The current id is one below the number in the sprite paths, so id 0 draws from "Box/1/". It is
  // stored even when the object is inactive and no routine starts.
  boxId = GameStateManager::Instance().CurOpeningBoxId + 1;
  if (!Owner().ActiveInHierarchy()) return;
  StartRoutine(OpenBoxAnima());
}

engine::Routine OpenBoxAnim::OpenBoxAnima() {
  if (auto* top = _BoxEffectTop.Get()) top->spriteName = BoxSpriteName(BOX_TOP, boxId);
  if (auto* body = _BoxEffectBody.Get()) body->spriteName = BoxSpriteName(BOX_BODY, boxId);
  if (auto* box = _BoxSprite.Get()) {
    box->spriteName = BoxSpriteName(BOX_CLOSE, boxId);
    box->SetEnabled(true);
  }
  // Each wait leaves one picture up for a frame, closed first and then opening. Without it the
  // later name would replace the earlier one before it is drawn.
  co_await engine::NextFrame();
  if (auto* box = _BoxSprite.Get()) box->spriteName = BoxSpriteName(BOX_OPENING, boxId);
  co_await engine::NextFrame();
  // The opened box is its glow and halves alone: the box's own sprite draws nothing (a sprite
  // without a name would draw a plain rectangle).
  if (auto* box = _BoxSprite.Get()) {
    box->spriteName.clear();
    box->SetEnabled(false);
  }
  ScreenUtils::SetShown(_OpenedObj, true);
  ScreenUtils::SetShown(_OpenedEffect, true);
}

void OpenBoxAnim::SetEffectClose() {
  ScreenUtils::SetShown(_OpenedEffect, false);
}

// ==== OpenBoxBottomCard ==========================================================================

void OpenBoxBottomCard::InitData(const BoxRewardModel& reward) {
  const BoxRewardInfo info = DescribeBoxReward(reward);
  if (auto* label = _RewardNumLabel.Get()) label->SetText(info.amountText);
  if (auto* name = _RewardName.Get()) {
    name->SetText(info.kind == BoxRewardInfo::Kind::Currency ? std::string() : info.smallName);
  }
  if (auto* card = _Card.Get()) card->spriteName = info.bigSprite;
  ScreenUtils::SetShown(_NewObj, info.isNew);
}

// ==== InfoAnimCtr ================================================================================

void InfoAnimCtr::ResetAnim(int current, int target, bool isCard, int need) {
  if (auto* scale = _AddCurrencyScale.Get()) {
    scale->Owner().SetLocalScale(engine::Vec3::One());
    scale->ResetToBeginning();
    scale->SetEnabled(false);
  }
  // An older count-up would keep adding to the same mCurrentValue, so it ends before the new
  // values are set.
  StopAllRoutines();
  mCurrentValue = current;
  mTargetValue = target;
  isCard_ = isCard;
  need_ = need;
  WriteText();
  StartRoutine(CountUp());
}

void InfoAnimCtr::WriteText() {
  if (isCard_) {
    if (auto* label = _CardNumLabel.Get()) {
      label->SetText(std::to_string(mCurrentValue) + "/" +
                     (need_ == 0 ? std::string("MAX") : std::to_string(need_)));
    }
  } else if (auto* label = _CurrencyLabel.Get()) {
    label->SetText(ScreenUtils::CountText(mCurrentValue));
  }
}

engine::Routine InfoAnimCtr::CountUp() {
  // One a tick, or a tenth of the way (cut to a whole number) when the gap is larger than ten.
  const double gap = static_cast<double>(mTargetValue) - mCurrentValue;
  // Counting from 0 to 95 gives a step of 9: eleven steps reach 99, and the next tick writes
  // exactly 95. The gap is taken in double so that the subtraction can't overflow an int.
  const int step = gap > ADD_TIMES ? static_cast<int>(gap / ADD_TIMES) : 1;
  while (true) {
    co_await engine::WaitSeconds(STEP_SECONDS);
    // Checked before adding, so a target at or below the start ends on the first tick with the
    // target shown.
    if (mCurrentValue >= mTargetValue) {
      mCurrentValue = mTargetValue;
      WriteText();
      co_return;
    }
    mCurrentValue += step;
    WriteText();
    if (auto* scale = _AddCurrencyScale.Get()) {
      scale->duration = time;
      scale->SetEnabled(true);
      scale->ResetToBeginning();
      scale->PlayForward();
    }
  }
}
