/*
 * Turns idle time on the main view into a drag hint. Each fixed step counts idleness, lets input
 * or a pop-up reset it, then tests the limit; past the limit the manager asks its kinds in order
 * and remembers the index of the one that showed, which closing later uses. The empty-position
 * kind picks a tower and a battle position and hands their two objects to the drag presenter,
 * which converts them to local positions and runs the tweens found on the hand and the circle.
 */
#include "guides/WeakGuides.h"

#include "battle/Emplacement.h"
#include "battle/EmplacementContent.h"
#include "battle/PositionManager.h"
#include "battle/TurretDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/ui/ui_system.h"
#include "guides/GuideManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/main/MainView.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"

namespace {

// Gives the position of `at` in the local space of the parent of `space`, because SetLocalPosition
// is relative to that parent. With no object or no parent the world position is used unchanged.
engine::Vec3 InParentOf(const engine::GameObject* space, const engine::GameObject& at) {
  const engine::GameObject* parent = space != nullptr ? space->Parent() : nullptr;
  return parent != nullptr ? parent->InverseTransformPoint(at.Position()) : at.Position();
}

void Place(const engine::Handle<engine::GameObject>& object, const engine::Vec3& p) {
  if (engine::GameObject* o = object.Get()) o->SetLocalPosition(p);
}

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void SpriteShown(const engine::Handle<engine::Sprite>& sprite, bool shown) {
  if (engine::Sprite* s = sprite.Get()) s->SetEnabled(shown);
}

// Plays each tween forward from its start, or puts it back at its start switched off.
template <class... T>
void PlayAll(T*... tweens) {
  // The cast to the common base lets tweens of different types share one list. A tween missing
  // from its object arrives as null and is skipped.
  for (engine::Tweener* t : {static_cast<engine::Tweener*>(tweens)...}) {
    if (t == nullptr) continue;
    t->ResetToBeginning();
    t->PlayForward();
  }
}
template <class... T>
void ResetAll(T*... tweens) {
  for (engine::Tweener* t : {static_cast<engine::Tweener*>(tweens)...}) {
    if (t == nullptr) continue;
    t->ResetToBeginning();
    t->SetEnabled(false);
  }
}

// Null when the object is gone or carries no such tween; the play and reset helpers accept that,
// so a hint can do without some of its tweens.
template <class T>
T* TweenOn(const engine::Handle<engine::GameObject>& object) {
  return object.Alive() ? object->GetComponent<T>() : nullptr;
}

}  // namespace

// ==== the drag hint ============================================================================

void WeakGuideFormDrag::ShowAnim(const engine::GameObject& from, const engine::GameObject& to) {
  Owner().SetActive(true);
  ResetAnim();
  // Both ends are taken in the space of the hand's parent, because the hand travels between them.
  // They are kept in fields for CreateAnim, which sets the tween's ends from them, so they must be
  // set before GuideDragAnima.
  localFrom = InParentOf(_Hand.Get(), from);
  localTo = InParentOf(_Hand.Get(), to);
  Place(_Hand, localFrom + _HandOffset);
  Place(_Circle, localTo + _CircleOffset);
  GuideDragAnima();
}

// Restores the resting look: hand transparent at full size, circle opaque at a fifth of its size.
// It runs before a show and after a close, so a run cut off halfway does not mark the next one.
void WeakGuideFormDrag::ResetAnim() {
  if (_Hand.Alive()) {
    if (auto* w = _Hand->GetComponent<engine::Widget>()) w->SetAlpha(0.0f);
    _Hand->SetLocalScale({1, 1, 1});
  }
  if (_Circle.Alive()) {
    if (auto* w = _Circle->GetComponent<engine::Widget>()) w->SetAlpha(1.0f);
    _Circle->SetLocalScale({0.2f, 0.2f, 0.2f});
  }
}

// Creates nothing: it looks up the tweens already on the objects, anew at each show, and gives the
// hand's path its ends.
void WeakGuideFormDrag::CreateAnim() {
  handPos = TweenOn<engine::TweenPosition>(_Hand);
  handAlpha = TweenOn<engine::TweenAlpha>(_Hand);
  circleScale = TweenOn<engine::TweenScale>(_Circle);
  circleAlpha = TweenOn<engine::TweenAlpha>(_Circle);
  if (engine::TweenPosition* p = handPos.Get()) {
    // The offset is the one ShowAnim placed the hand with, so the tween starts where the hand
    // stands. With the default offset, a drag from (0, 0, 0) to (200, 300, 0) runs from (0, -75,
    // 0) to (200, 225, 0).
    p->from = localFrom + _HandOffset;
    p->to = localTo + _HandOffset;
  }
  for (engine::Tweener* t : {static_cast<engine::Tweener*>(handPos.Get()),
                             static_cast<engine::Tweener*>(handAlpha.Get()),
                             static_cast<engine::Tweener*>(circleScale.Get()),
                             static_cast<engine::Tweener*>(circleAlpha.Get())}) {
    // ResetAll switched the tweens off at the last close, so they are switched on again here.
    if (t != nullptr) t->SetEnabled(true);
  }
}

void WeakGuideFormDrag::GuideDragAnima() {
  CreateAnim();
  Show(_Hand, true);
  Show(_Circle, true);
  PlayForward();
}

void WeakGuideFormDrag::PlayForward() {
  PlayAll(handPos.Get(), handAlpha.Get(), circleScale.Get(), circleAlpha.Get());
  SpriteShown(circleSprite, true);
}

void WeakGuideFormDrag::ResetToBeginning() {
  ResetAll(handPos.Get(), handAlpha.Get(), circleScale.Get(), circleAlpha.Get());
}

// ResetAnim follows the tween reset so that its alpha and scale are the last ones written. Closing
// a hint that was never shown is harmless to the tweens, whose handles are still empty.
void WeakGuideFormDrag::CloseAnim() {
  StopAllRoutines();
  ResetToBeginning();
  ResetAnim();
  Owner().SetActive(false);
  SpriteShown(circleSprite, false);
}

// ==== the click hint (no kind uses it yet) =====================================================

void WeakGuideFormClick::ShowAnim(const engine::GameObject& target) {
  Owner().SetActive(true);
  ResetAnim();
  // Nothing travels here, so the hand and the circle are each placed in the space of their own
  // parent.
  Place(_Hand, InParentOf(_Hand.Get(), target) + _HandOffset);
  Place(_Circle, InParentOf(_Circle.Get(), target) + _CircleOffset);
  GuideClickAnima();
}

void WeakGuideFormClick::ResetAnim() {
  if (_Hand.Alive()) {
    if (auto* w = _Hand->GetComponent<engine::Widget>()) w->SetAlpha(0.0f);
    _Hand->SetLocalScale({1, 1, 1});
  }
  if (_Circle.Alive()) {
    if (auto* w = _Circle->GetComponent<engine::Widget>()) w->SetAlpha(1.0f);
    _Circle->SetLocalScale({0.2f, 0.2f, 0.2f});
  }
}

void WeakGuideFormClick::CreateAnim() {
  handScale = TweenOn<engine::TweenScale>(_Hand);
  handAlpha = TweenOn<engine::TweenAlpha>(_Hand);
  circleScale = TweenOn<engine::TweenScale>(_Circle);
  circleAlpha = TweenOn<engine::TweenAlpha>(_Circle);
}

void WeakGuideFormClick::GuideClickAnima() {
  CreateAnim();
  Show(_Hand, true);
  Show(_Circle, true);
  PlayForward();
}

void WeakGuideFormClick::PlayForward() {
  PlayAll(handScale.Get(), handAlpha.Get(), circleScale.Get(), circleAlpha.Get());
  SpriteShown(circleSprite, true);
}

void WeakGuideFormClick::ResetToBeginning() {
  ResetAll(handScale.Get(), handAlpha.Get(), circleScale.Get(), circleAlpha.Get());
}

void WeakGuideFormClick::CloseAnim() {
  StopAllRoutines();
  ResetToBeginning();
  ResetAnim();
  Owner().SetActive(false);
  SpriteShown(circleSprite, false);
}

// ==== hint kinds ===============================================================================

WeakGuideEmptyAttackPos::WeakGuideEmptyAttackPos(engine::GameObject* weakDrag,
                                                 engine::GameObject* weakClick)
    : WeakGuideBase(weakDrag, weakClick) {
  // The main view must already be shown when the kind is built. Otherwise both handles stay empty
  // and CheckShowGuide refuses from then on.
  MainView* main = GameUIUtils::GetGameShownWindow<MainView>(WindowID::MainView);
  if (main == nullptr || main->EmplacementContent() == nullptr || weakDrag == nullptr) {
    Utils::Debugger::LogError("WeakGuideEmptyAttackPos : Init Failed!");
    return;
  }
  _Content = main->EmplacementContent();
  _Drag = weakDrag->GetComponent<WeakGuideFormDrag>();
}

// Returns true only once the hint is really playing, since the manager takes that as the choice of
// this kind. The managers are fetched anew on each call.
bool WeakGuideEmptyAttackPos::CheckShowGuide() {
  EmplacementContent* content = _Content.Get();
  WeakGuideFormDrag* drag = _Drag.Get();
  PositionManager* positions = InstanceDataManager::Instance().PositionManager();
  TurretDataManager* turrets = InstanceDataManager::Instance().TurretDataManager();
  if (content == nullptr || drag == nullptr || positions == nullptr || turrets == nullptr ||
      !positions->HasBattleEmptyPos()) {
    return false;
  }
  const int p = turrets->GetHighestTowerPosInNormalSpace();
  if (p == -1) return false;
  IEmplacement* from = content->Find(p);
  // Asked for only after HasBattleEmptyPos has confirmed that there is a free position.
  IEmplacement* to = content->Find(positions->GetRandomBattlePosition());
  if (from == nullptr || to == nullptr) return false;
  drag->ShowAnim(from->Owner(), to->Owner());
  QeBehaviorEventTracker::TrackShowGuideFill();
  return true;
}

void WeakGuideEmptyAttackPos::CloseGuide() {
  if (!_Content.Alive()) return;
  if (WeakGuideFormDrag* drag = _Drag.Get()) drag->CloseAnim();
}

WeakGuidesManager::WeakGuidesManager(engine::GameObject* weakDrag, engine::GameObject* weakClick) {
  // The order in this list is the priority, and m_currentIndex points into it.
  m_waekGuides.push_back(std::make_unique<WeakGuideEmptyAttackPos>(weakDrag, weakClick));
}

void WeakGuidesManager::OpenWeakGuide() {
  for (std::size_t i = 0; i < m_waekGuides.size(); ++i) {
    if (m_waekGuides[i]->CheckShowGuide()) {
      m_currentIndex = static_cast<int>(i);
      return;
    }
  }
}

void WeakGuidesManager::CloseWeakGuide() {
  // The index is -1 until a kind has shown, so closing before that does nothing.
  if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_waekGuides.size())) return;
  m_waekGuides[static_cast<std::size_t>(m_currentIndex)]->CloseGuide();
}

// ==== the idle timer ===========================================================================

void WeakGuidesContent::OnItemStart() {
  m_isShowWeakGuide = false;
  ResetIdle();
  m_manager = std::make_unique<WeakGuidesManager>(_WeakDrag.Get(), _WeakClick.Get());
}

// The order matters: UpdateOperate clears the count before UpdateWeakGuide tests it, so a touch in
// the very step that passes the limit prevents the hint.
void WeakGuidesContent::CustomFixedUpdate() {
  UpdateTotalTime();
  UpdateOperate();
  UpdateWeakGuide();
}

// The touch count also catches a finger that is held down without a new press.
bool WeakGuidesContent::AnyInput() {
  engine::UiSystem* ui = engine::UiSystem::Current();
  return ui != nullptr && (ui->Input().AnyDownThisFrame() || ui->Input().TouchCount() > 0);
}

void WeakGuidesContent::UpdateTotalTime() {
  if (!m_isShowWeakGuide && !GameUIUtils::IsHasPopUpWindow() &&
      !GuideManager::Instance().IsGuiding() && GameUIUtils::IsShowWindow(WindowID::MainView)) {
    // Counted in whole steps, so that 30 s of steps is exactly 30 s.
    ++idleSteps_;
    // With a step of 0.02 s, 1500 steps give 30 s, which is not yet more than the limit; the hint
    // comes at step 1501.
    m_totalTime = static_cast<float>(idleSteps_) * engine::Engine::Current().FixedDeltaTime();
  } else {
    ResetIdle();
  }
}

void WeakGuidesContent::UpdateOperate() {
  if (!AnyInput() && !GameUIUtils::IsHasPopUpWindow() && !GuideManager::Instance().IsGuiding()) {
    return;
  }
  ResetIdle();
  if (m_isShowWeakGuide) {
    m_isShowWeakGuide = false;
    if (m_manager) m_manager->CloseWeakGuide();
  }
}

void WeakGuidesContent::UpdateWeakGuide() {
  if (m_isShowWeakGuide || m_totalTime <= NO_OPERATION_30_SECONDS) return;
  // Set even if no kind can show, so the kinds are asked once per idle spell and not on every
  // step. UpdateOperate clears it at the next input, pop-up or guide, and the full wait starts
  // again.
  m_isShowWeakGuide = true;
  ResetIdle();
  if (m_manager) m_manager->OpenWeakGuide();
}
