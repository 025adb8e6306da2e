/*
 * Runs the level-up of one card as steps timed by a keyframe clip, and turns a two-sided card by
 * swapping depths. InitAnimCtr stores the numbers and starts the clip, whose events then start the
 * countdown, show the new level and reveal the target values. Accelerate may come at any moment,
 * because the running countdown reads its step from a shared member. ResetAnimToBegin hides and
 * rewinds what the next InitAnimCtr and StartValueAnim switch on again.
 */
#include "screens/cards/CardLevelUpAnim.h"

#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/CardScreenUtils.h"
#include "shell/AnimCurveUtil.h"
#include "shell/SoundManager.h"

using CardScreenUtils::FormatGrouped;
using CardScreenUtils::SetLabel;

namespace {

// Every tween under `root`, hidden objects included.
std::vector<engine::Tweener*> TweensUnder(engine::GameObject& root) {
  std::vector<engine::Tweener*> out;
  // Starts at the children, so a tween on the root itself is left out. Inactive objects must be
  // included because ResetAnimToBegin switches off the tweens' owners.
  for (engine::GameObject* child : root.Children()) {
    for (engine::Tweener* t : child->GetComponentsInChildren<engine::Tweener>(true)) {
      out.push_back(t);
    }
  }
  return out;
}

}  // namespace

// Without an animation the stars and start level are still shown, but no clip runs and so no
// events follow.
void CardLevelUpViewAnimCtr::InitAnimCtr(int startLevel, int targetLevel, int consumeNumber,
                                         const std::string& cardSpriteName, int cardID) {
  engine::Animation* anim = _anim.Get();
  if (anim != nullptr) anim->SetEnabled(false);
  m_startLevel = startLevel;
  m_targetLevel = targetLevel;
  m_consumeNumber = consumeNumber;
  m_cardSpriteName = cardSpriteName;
  m_cardID = cardID;
  if (CardItemStarsMgr* stars = _StarMgr.Get()) stars->UpdateStarsActive(startLevel, true);
  SetLabel(_levelLabel, std::to_string(startLevel));
  if (anim == nullptr) return;
  anim->Owner().SetActive(true);
  anim->SetEnabled(true);
  if (!anim->defaultClip.empty()) anim->Play(anim->defaultClip);
}

void CardLevelUpViewAnimCtr::StartNumberAnim() {
  SoundManager::Instance().PlayAudioClip(AudioName::ConsumeCard);
  CardScreenUtils::SetSprite(_arrowSprite, "card_number_arrow_blue");
  StartRoutine(NumberAnim());
}

engine::Routine CardLevelUpViewAnimCtr::NumberAnim() {
  float n = static_cast<float>(m_consumeNumber);
  SetLabel(_consumeLabel, FormatGrouped(n));
  // Time divided by 0.02 gives the number of steps: 1.1 makes about 55, so 110 cards drop by 2 per
  // step.
  changeNum = std::fabs(n - 0.0f) / (numberAnimTime / 0.02f);
  // A count of zero skips the loop, which also avoids dividing by zero for the bar width.
  while (n > 0.0f) {
    co_await engine::NextFixedStep();
    n = std::fmax(0.0f, n - changeNum);
    const std::string text = FormatGrouped(n) + "/" + std::to_string(m_consumeNumber);
    // The pop restarts only when the visible text changes, not on every step.
    if (engine::Label* label = _consumeLabel.Get(); label != nullptr && label->Text() != text) {
      label->SetText(text);
      if (auto* pop = label->Owner().GetComponent<engine::TweenScale>()) {
        label->Owner().SetLocalScale(engine::Vec3::One());
        pop->ResetToBeginning();
        pop->duration = 0.1f;
        pop->PlayForward();
      }
    }
    if (engine::Sprite* bar = _consumeSliderSprite.Get()) {
      // With 55 of 110 cards left the bar is 108 wide, half of kSliderWidth.
      bar->width = std::floor(n / static_cast<float>(m_consumeNumber) * kSliderWidth);
    }
  }
  if (engine::GameObject* panel = _cardPanel.Get()) {
    auto* pulse = panel->AddComponent<engine::TweenScale>();
    pulse->from = {1.0f, 1.0f, 0.0f};
    pulse->to = {1.05f, 1.05f, 0.0f};
    pulse->animationCurve = AnimCurveUtil::Instance().GetAnimCurveByName(AnimCurveType::Bomb3);
    pulse->style = engine::TweenStyle::Loop;
    pulse->duration = 1.2f;
    pulse->PlayForward();
  }
}

void CardLevelUpViewAnimCtr::SetCardLevelAndColor() {
  SetLabel(_levelLabel, std::to_string(m_targetLevel));
  if (engine::GameObject* effect = _BGEffect.Get()) effect->SetActive(true);
}

void CardLevelUpViewAnimCtr::StartValueAnim() {
  if (engine::TweenScale* scale = _CardScaleAnim.Get()) {
    scale->SetEnabled(true);
    scale->PlayForward();
  }
  if (engine::GameObject* target = _TargetInfoAnim.Get()) {
    target->SetActive(true);
    for (engine::Tweener* t : TweensUnder(*target)) {
      // Rewind first, then activate, so that the object does not appear in its end state.
      t->ResetToBeginning();
      t->Owner().SetActive(true);
      t->PlayForward();
    }
  }
  m_isAnimShowed = true;
  // Iterates over a copy, so a handler may add or remove handlers while being called. Empty ones
  // are skipped because calling an empty std::function throws.
  for (const auto& handler : std::vector<OnAnimFinishedHandler>(onAnimFinishedEvent)) {
    if (handler) handler();
  }
}

void CardLevelUpViewAnimCtr::Accelerate() {
  if (engine::Animation* anim = _anim.Get()) anim->speed = 10.0f;
  valueAnimTime = 0.1f;
  // Makes a countdown that starts later take 5 steps as well; the step set below serves one
  // already running.
  numberAnimTime = 0.1f;
  // Divided as floats: a count below five would otherwise give a step of 0 and never end.
  changeNum = std::fabs(static_cast<float>(m_consumeNumber) / 5.0f);
}

void CardLevelUpViewAnimCtr::ResetWhiteMaskActive(bool active) {
  if (engine::GameObject* mask = _cardWhiteMask.Get()) mask->SetActive(active);
}

void CardLevelUpViewAnimCtr::ResetAnimToBegin() {
  if (engine::Animation* anim = _anim.Get()) {
    anim->Stop();
    anim->Owner().SetActive(false);
    anim->SetEnabled(false);
  }
  if (engine::GameObject* target = _TargetInfoAnim.Get()) {
    for (engine::Tweener* t : TweensUnder(*target)) {
      t->ResetToBeginning();
      t->Owner().SetActive(false);
    }
    target->SetActive(false);
  }
}

void CardLevelUpAnimEvents::OnAnimationEvent(const engine::AnimationEvent& event) {
  CardLevelUpViewAnimCtr* ctr = controller.Get();
  if (ctr == nullptr) return;
  if (event.functionName == "StartNumberAnim") {
    ctr->StartNumberAnim();
  } else if (event.functionName == "SetCardLevelAndColor") {
    ctr->SetCardLevelAndColor();
  } else if (event.functionName == "StartValueAnim") {
    ctr->StartValueAnim();
  }
}

// With back at 5 and forward at 3, the call leaves back at 3, forward at 5 and the number at 6,
// and shows the picture. A second call turns the card back and hides it.
void CardAnimCtr::SetCardDepth() {
  engine::Sprite* back = _CardBack.Get();
  engine::Sprite* forward = _CardForward.Get();
  if (back == nullptr || forward == nullptr) return;
  const int backDepth = back->depth;
  back->depth = forward->depth;
  forward->depth = backDepth;
  if (engine::Label* num = _NumLabel.Get()) num->depth = backDepth + 1;
  if (engine::Sprite* picture = _CardSprite.Get()) {
    picture->Owner().SetActive(back->depth < forward->depth);
  }
}
