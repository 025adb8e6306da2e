/*
 * Acts out the tutorial's steps on screen: a text dialog over a dimmed mask, a looping tower
 * scene, and a hand with a ring that mimes a tap or a drag. For a step, UpdateStep picks the text
 * or the targets and hides leftovers, StepAnim opens the mask and starts the motion, and
 * StepEndAnim with AfterStepEnd takes it down again. Tweens stay on their objects between steps
 * and are configured afresh before use. Scene objects are held through handles and looked up again
 * after a wait, because they may be gone when a suspended routine resumes.
 */
#include "guides/GuidePresenters.h"

#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "guides/CustomNav.h"
#include "guides/GuideEventListener.h"
#include "shell/AnimCurveUtil.h"
#include "shell/Debugger.h"
#include "shell/SoundManager.h"

namespace {

// The object's tween of type T, made on first use; tweens are reused step after step.
template <class T>
T* TweenOf(engine::GameObject* object) {
  // A null object gives a null tween, so callers can pass a handle's Get() straight in and test
  // only the result.
  if (object == nullptr) return nullptr;
  if (T* tween = object->GetComponent<T>()) return tween;
  T* tween = object->AddComponent<T>();
  // A new tween starts disabled so that it cannot run on default values before Setup and the
  // caller's from and to are in place.
  tween->SetEnabled(false);
  return tween;
}

// Sets timing, curve and style only. The caller still has to fill from and to and start the tween,
// and must pass a non-null pointer.
template <class T>
void Setup(T* tween, float duration, std::string_view curve, float delay = 0.0f) {
  tween->duration = duration;
  tween->delay = delay;
  tween->style = engine::TweenStyle::Once;
  tween->animationCurve = AnimCurveUtil::Instance().GetAnimCurveByName(curve);
  // The tween may carry callbacks from an earlier use. Without this, the callback with which
  // StepEndAnim switches the mask off could also run at the end of the next fade-in.
  tween->ClearOnFinished();
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace

// ==== BaseIntro ================================================================================

void BaseIntro::PrepareIntro(bool exchangeMask) {
  if (engine::Label* label = _IntroContent.Get()) label->SetText(m_step.introContent);
  // mask_ has to be settled before ResetAnim runs below, because ResetAnim, BindTap and both
  // animations work on mask_ and not on _Mask or _BuilderMask.
  if (!mask_.Alive()) mask_ = _Mask;
  if (exchangeMask) {
    BaseGuideBlock* block = GuideManager::Instance().CurrentBlock();
    // The swap needs the right block and a living builder mask; otherwise the mask chosen above
    // stays in use. The ordinary mask is hidden here because nothing touches it once mask_ points
    // elsewhere.
    if (block != nullptr && block->GuideBlock() == GuideBlock::BuilderLevelUpIntro &&
        _BuilderMask.Alive()) {
      SetShown(_Mask, false);
      mask_ = _BuilderMask;
    }
  }
  ResetAnim();
}

void BaseIntro::UpdateStep() {
  SetpType = GuideSetpType::BaseIntro;
  PrepareIntro(true);
}

// Passes false, so this presenter does not swap in the builder mask, whatever block is running.
void DragTowerIntro::UpdateStep() {
  SetpType = GuideSetpType::DragTowerIntro;
  PrepareIntro(false);
}

// Puts mask and dialog into the state the pop-in starts from: inactive, alpha 0, scale 0. It runs
// both before a step and after it, so nothing of the old step flashes up when the objects are
// activated again.
void BaseIntro::ResetAnim() {
  if (engine::GameObject* mask = mask_.Get()) {
    mask->SetActive(false);
    if (auto* widget = mask->GetComponent<engine::Widget>()) widget->SetAlpha(0.0f);
  }
  if (engine::GameObject* dialog = _Dialog.Get()) {
    dialog->SetActive(false);
    dialog->SetLocalScale({0, 0, 0});
  }
}

// Turns the tap on the mask on or off. The flag behind CanTap is written first, so it records the
// request even if the mask no longer exists.
void BaseIntro::BindTap(bool bound) {
  tapBound_ = bound;
  engine::GameObject* mask = mask_.Get();
  if (mask == nullptr) return;
  engine::EventListener& listener = engine::EventListener::Get(*mask);
  if (!bound) {
    listener.onClick = nullptr;
    return;
  }
  // The listener lives on the mask, which may outlast this presenter, so it captures a handle and
  // does nothing once the presenter is gone.
  engine::Handle<BaseIntro> self = this;
  listener.onClick = [self](engine::GameObject&) {
    if (BaseIntro* intro = self.Get()) intro->OnClick_Mask();
  };
}

void BaseIntro::OnClick_Mask() {
  SoundManager::Instance().PlayAudioClip(AudioName::Button);
  GuideEventListener::SnedTrigger(GuideTrigger::OnClickGuideIntro);
}

engine::Routine BaseIntro::StepAnim() {
  // StartGuide closed the spotlight mask over the whole screen; the dialog brings its own dimmed
  // mask, so the spotlight is taken away first.
  if (CustomNav* nav = _GuideMask.Get()) nav->NoneMask();
  co_await engine::NextFrame();
  if (engine::GameObject* mask = mask_.Get()) {
    mask->SetActive(true);
    auto* alpha = TweenOf<engine::TweenAlpha>(mask);
    Setup(alpha, 0.15f, AnimCurveType::Line);
    alpha->from = 0.0f;
    alpha->to = 0.6f;
    alpha->ResetToBeginning();
    alpha->PlayForward();
  }
  if (engine::GameObject* dialog = _Dialog.Get()) {
    dialog->SetActive(true);
    auto* scale = TweenOf<engine::TweenScale>(dialog);
    Setup(scale, 0.3f, AnimCurveType::Bomb, 0.2f);
    scale->from = {0, 0, 0};
    scale->to = {1, 1, 1};
    engine::Handle<BaseIntro> self = this;
    // The tap is bound only when the pop-in has finished, 0.5 s after it starts (0.2 s delay plus
    // 0.3 s growth). A hasty tap before that cannot fire the trigger and end the step unread.
    scale->AddOnFinished(
        [self] {
          if (BaseIntro* intro = self.Get()) intro->BindTap(true);
        },
        true);
    scale->ResetToBeginning();
    scale->PlayForward();
  }
}

// Mirrors StepAnim: the mask fades from 0.6 back to 0 and the dialog shrinks to nothing. Each
// object is deactivated by its own tween's callback, so it stays visible until its motion is over.
engine::Routine BaseIntro::StepEndAnim() {
  if (engine::GameObject* mask = mask_.Get()) {
    auto* alpha = TweenOf<engine::TweenAlpha>(mask);
    Setup(alpha, 0.15f, AnimCurveType::Line);
    alpha->from = 0.6f;
    alpha->to = 0.0f;
    engine::Handle<engine::GameObject> m = mask;
    alpha->AddOnFinished(
        [m] {
          if (engine::GameObject* o = m.Get()) o->SetActive(false);
        },
        true);
    alpha->ResetToBeginning();
    alpha->PlayForward();
  }
  if (engine::GameObject* dialog = _Dialog.Get()) {
    auto* scale = TweenOf<engine::TweenScale>(dialog);
    Setup(scale, 0.2f, "ReBomb2");
    scale->from = {1, 1, 1};
    scale->to = {0, 0, 0};
    engine::Handle<engine::GameObject> d = dialog;
    scale->AddOnFinished(
        [d] {
          if (engine::GameObject* o = d.Get()) o->SetActive(false);
        },
        true);
    scale->ResetToBeginning();
    scale->PlayForward();
  }
  // 0.24 s outlasts both the 0.15 s fade and the 0.2 s shrink. RunEnd awaits this routine, so
  // AfterStepEnd, and the window switching the presenter off, come after the closing motion.
  co_await engine::WaitSeconds(0.24f);
  BindTap(false);
}

// Unbinds and resets once more, so the presenter ends hidden and without a tap even if a closing
// tween did not reach its callback.
void BaseIntro::AfterStepEnd() {
  GuideExpression::AfterStepEnd();
  BindTap(false);
  ResetAnim();
}

// ==== the looping tower scene ==================================================================

float DragTowerIntroAnim::TurnAngle(float towerAngle, float nx, float ny) {
  constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;
  // Angles count from straight up, counter-clockwise positive: up (0, 1) gives 90 - 90 = 0, left
  // (-1, 0) gives 0 + 90 = 90, and right (1, 0) gives 180 + 90 = 270, which becomes -90 below. The
  // clamp keeps rounding such as 1.0000001 from turning acos into NaN.
  float a = ny > 0 ? std::acos(std::clamp(nx, -1.0f, 1.0f)) * kDeg - 90.0f
                   : std::acos(std::clamp(-nx, -1.0f, 1.0f)) * kDeg + 90.0f;
  float b = towerAngle;
  if (a > 180.0f) a -= 360.0f;
  if (b > 180.0f) b -= 360.0f;
  // Both angles now lie within -180 to 180, and the target is shifted by a full turn when that
  // makes the way shorter. With the tower at 170 and the target at -170, a becomes 190, so the
  // tower turns 20 degrees onward instead of 340 back. The result can therefore lie outside -180
  // to 180.
  if (b > 0 && a < 0 && std::fabs(b - (a + 360.0f)) < 180.0f) a += 360.0f;
  if (b < 0 && a > 0 && std::fabs(b - (a - 360.0f)) < 180.0f) a -= 360.0f;
  return a;
}

void DragTowerIntroAnim::Start() {
  if (engine::GameObject* enemy = _Enemy.Get()) {
    if (auto* widget = enemy->GetComponent<engine::Widget>(); widget && _panel.Alive()) {
      // Places the enemy's widget by the panel's sorting order, one below it.
      widget->depth = _panel->sortingOrder - 1;
    }
  }
  StartRoutine(Begin());
}

// Starts the scene's clip after 0.2 s and lets Update act 0.2 s later. Unscaled time keeps the
// scene running while the game's time scale is changed or zero.
engine::Routine DragTowerIntroAnim::Begin() {
  co_await engine::WaitSecondsUnscaled(0.2f);
  if (engine::Animation* intro = _GuideAnima.Get()) intro->Play(intro->defaultClip);
  co_await engine::WaitSecondsUnscaled(0.2f);
  isStart = true;
}

void DragTowerIntroAnim::Update() {
  engine::Animation* shot = _ShotAnimation.Get();
  engine::GameObject* enemy = _Enemy.Get();
  if (!isStart || shot == nullptr || enemy == nullptr) return;
  // time is the cooldown between shots. It begins at 0 and counts down only after isStart, so the
  // first shot needs no wait beyond the enemy coming near.
  time -= static_cast<float>(engine::Engine::Current().UnscaledDeltaTime());
  engine::GameObject& tower = shot->Owner();
  const engine::Vec3 d{enemy->Position().x - tower.Position().x,
                       enemy->Position().y - tower.Position().y, 0};
  const float distance = std::sqrt(d.x * d.x + d.y * d.y);
  // Skips turning when tower and enemy coincide, where dividing by the distance would give no
  // direction.
  if (distance > 0.0f) {
    const engine::Vec3 euler = tower.LocalEulerAngles();
    const float a = TurnAngle(euler.z, d.x / distance, d.y / distance);
    // b must be brought into the same range as inside TurnAngle, or the short way chosen there
    // would not hold for a - b.
    float b = euler.z > 180.0f ? euler.z - 360.0f : euler.z;
    // Each frame closes 13% of the remaining gap, so the turn starts fast and eases out: from 170
    // towards 190 the first frame moves 2.6 degrees to 172.6. Tilt around x and y decays to 0 in
    // the same manner, keeping 87% per frame.
    tower.SetLocalEulerAngles({euler.x * 0.87f, euler.y * 0.87f, b + (a - b) * 0.13f});
  }
  // Fires when the enemy is within 0.13 world units and the cooldown has run out, then blocks the
  // next shot for 0.8 s. The clip played here can carry the event that releases the bullet in
  // DragTowerIntroShot.
  if (distance < 0.13f && time < 0.0f) {
    shot->speed = 1.5f;
    shot->Play(shot->defaultClip);
    time = 0.8f;
  }
}

void DragTowerIntroShot::Start() {
  if (engine::SpriteAnimation* bullet = _BulletAnim.Get()) bullet->Owner().SetActive(false);
}

// Clip events arrive by name; ones with other names are ignored, so renaming the event in the clip
// stops the bullet.
void DragTowerIntroShot::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName == "NowShoot") NowShoot();
}

// Puts the bullet at its local origin and shows it. Its sprite animation stays disabled in flight,
// since Update plays that only on impact, and the sprite is enabled again because ResetBullet left
// it off.
void DragTowerIntroShot::NowShoot() {
  engine::SpriteAnimation* bullet = _BulletAnim.Get();
  if (bullet == nullptr) return;
  bullet->Owner().SetLocalPosition({0, 0, 0});
  bullet->Owner().SetActive(true);
  bullet->SetEnabled(false);
  if (auto* sprite = bullet->Owner().GetComponent<engine::Sprite>()) sprite->SetEnabled(true);
  isShot = true;
}

void DragTowerIntroShot::Update() {
  engine::SpriteAnimation* bullet = _BulletAnim.Get();
  engine::GameObject* enemy = _EnemyItem.Get();
  if (!isShot || bullet == nullptr || enemy == nullptr) return;
  // Aims slightly right of and above the enemy's position, by a fixed world offset.
  const engine::Vec3 aim{enemy->Position().x + 0.04f, enemy->Position().y + 0.06f, 0};
  engine::GameObject& b = bullet->Owner();
  const engine::Vec3 here = Owner().Position();
  float dx = aim.x - here.x, dy = aim.y - here.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Turns the offset into a unit direction; with a zero length it stays zero and avoids a division
  // by zero.
  if (len > 0.0f) {
    dx /= len;
    dy /= len;
  }
  const engine::Vec3 p = b.LocalPosition();
  // Advances 30 local units per frame along the direction from this object to the aim point. The
  // arrival test below uses world positions, so changing the parent's scale changes how the two
  // relate.
  b.SetLocalPosition({p.x + dx * 30.0f, p.y + dy * 30.0f, p.z});
  const engine::Vec3 now = b.Position();
  if (std::hypot(aim.x - now.x, aim.y - now.y) < 0.03f) {
    // Clearing isShot first ends the flight, so the impact animation is started once and the
    // bullet stays where it hit. ResetBullet follows when that animation finishes.
    isShot = false;
    bullet->SetEnabled(true);
    engine::Handle<DragTowerIntroShot> self = this;
    bullet->onFinished = [self] {
      if (DragTowerIntroShot* shot = self.Get()) shot->ResetBullet();
    };
    bullet->ResetToBeginning();
    bullet->Play();
  }
}

// Rewinds the impact animation and hides only the sprite. The object itself stays active, parked
// at local (0, 25, 0), until the next NowShoot.
void DragTowerIntroShot::ResetBullet() {
  engine::SpriteAnimation* bullet = _BulletAnim.Get();
  if (bullet == nullptr) return;
  bullet->ResetToBeginning();
  bullet->Pause();
  bullet->SetEnabled(false);
  bullet->Owner().SetLocalPosition({0, 25, 0});
  if (auto* sprite = bullet->Owner().GetComponent<engine::Sprite>()) sprite->SetEnabled(false);
}

// ==== the hand and the ring ====================================================================

engine::Vec3 GuideGesture::InParentSpace(const engine::GameObject& space,
                                         const engine::GameObject& at) {
  // Without a parent, local and world position are the same, so the world position serves as the
  // answer.
  const engine::GameObject* parent = space.Parent();
  return parent != nullptr ? parent->InverseTransformPoint(at.Position()) : at.Position();
}

std::vector<engine::GameObject*> GuideGesture::Tagged(const std::string& name) {
  std::vector<engine::GameObject*> out;
  // A step that names no object gets an empty list without searching the scene.
  if (name.empty()) return out;
  for (engine::GameObject* o :
       engine::Engine::Current().FindGameObjectsWithTag(TagConst::GUIDE_POS)) {
    if (o->Name() == name && o->ActiveInHierarchy()) out.push_back(o);
  }
  return out;
}

namespace {

// Whether `hit` is `target` or lies below it in the object tree.
bool IsSelfOrBelow(const engine::GameObject* hit, const engine::GameObject& target) {
  // Walks up from the hit object, so a hit on a child, such as an icon inside a button, counts for
  // the button. A null hit ends the loop at once and gives false.
  for (const engine::GameObject* o = hit; o != nullptr; o = o->Parent()) {
    if (o == &target) return true;
  }
  return false;
}

// Tests one point, the target's screen point. A target that is partly covered still counts as hit
// if that point is free, and not if just that point is covered.
bool HitsAt(const engine::GameObject& target, const engine::GameObject* exclude) {
  engine::UiSystem* ui = engine::UiSystem::Current();
  if (ui == nullptr || !target.ActiveInHierarchy()) return false;
  const engine::Vec3 p = engine::UiSystem::ScreenPointOf(target);
  return IsSelfOrBelow(ui->HitTest(p.x, p.y, exclude), target);
}

}  // namespace

bool GuideGesture::Reachable(const engine::GameObject& target) {
  return HitsAt(target, nullptr);
}

bool GuideGesture::ReachableBelowGuide(const engine::GameObject& target,
                                       const engine::GameObject& guide) {
  return HitsAt(target, &guide);
}

engine::GameObject* GuideGesture::FirstReachable(
    const std::vector<engine::GameObject*>& found) const {
  if (found.empty()) return nullptr;
  if (const CustomNav* nav = _GuideMask.Get()) {
    for (engine::GameObject* o : found) {
      // The guide window is left out of the test because this runs while its mask may still cover
      // everything; counted in, it could hide every candidate.
      if (ReachableBelowGuide(*o, nav->Owner())) return o;
    }
  }
  // Falling back to the first match still gives the step a target. Whether a tap really reaches it
  // is settled later by WaitReachable.
  return found.front();
}

// The answer comes back through reached, which must outlive the wait. Callers keep it as a local
// in their own routine and await this one, which satisfies that.
engine::Routine GuideGesture::WaitReachable(engine::Handle<engine::GameObject> target,
                                            bool* reached) {
  *reached = false;
  const float until = engine::Engine::Current().UnscaledTime() + kReachSeconds;
  // Tests before it waits, so a target already within reach costs no frame. If the target is
  // destroyed or the time runs out, reached stays false.
  while (target.Alive() && engine::Engine::Current().UnscaledTime() < until) {
    if (Reachable(*target)) {
      *reached = true;
      co_return;
    }
    co_await engine::NextFrame();
  }
}

void GuideGesture::HideGesture() {
  SetShown(_Hand, false);
  SetShown(_Circle, false);
}

// Switches the tweens of hand and ring off but leaves the components in place, where TweenOf finds
// them for the next step.
void GuideGesture::DestroyAnim() {
  for (engine::GameObject* o : {_Hand.Get(), _Circle.Get()}) {
    if (o == nullptr) continue;
    for (auto* t : o->GetComponents<engine::Tweener>()) t->SetEnabled(false);
  }
}

// Prepares one ripple: the ring grows from 0.2 to 1.6 while fading out, both over 0.7 s. It also
// sets up the hand's fade, so handAlpha may be used only after this call. Nothing is started here.
void GuideGesture::AddCircleTweens() {
  circleScale = TweenOf<engine::TweenScale>(_Circle.Get());
  circleAlpha = TweenOf<engine::TweenAlpha>(_Circle.Get());
  if (engine::TweenScale* s = circleScale.Get()) {
    Setup(s, 0.7f, AnimCurveType::Line);
    s->from = {0.2f, 0.2f, 0.2f};
    s->to = {1.6f, 1.6f, 1.0f};
  }
  if (engine::TweenAlpha* a = circleAlpha.Get()) {
    Setup(a, 0.7f, AnimCurveType::Spin);
    a->from = 1.0f;
    a->to = 0.0f;
  }
  handAlpha = TweenOf<engine::TweenAlpha>(_Hand.Get());
  if (engine::TweenAlpha* a = handAlpha.Get()) {
    Setup(a, 0.2f, AnimCurveType::Line);
    a->from = 0.0f;
    a->to = 1.0f;
  }
}

void GuideGesture::ShowCircleAnima() {
  if (engine::Sprite* s = circleSprite.Get()) s->SetEnabled(true);
  for (engine::Tweener* t : {static_cast<engine::Tweener*>(circleAlpha.Get()),
                             static_cast<engine::Tweener*>(circleScale.Get())}) {
    if (t == nullptr) continue;
    t->ResetToBeginning();
    t->PlayForward();
  }
}

void GuideGesture::CloseCircleAnima() {
  for (engine::Tweener* t : {static_cast<engine::Tweener*>(circleAlpha.Get()),
                             static_cast<engine::Tweener*>(circleScale.Get())}) {
    if (t == nullptr) continue;
    // Rewinding brings the ring back to its small, opaque start, which is why the sprite has to be
    // switched off below.
    t->ResetToBeginning();
    t->SetEnabled(false);
  }
  if (engine::Sprite* s = circleSprite.Get()) s->SetEnabled(false);
}

// ==== BaseClick ================================================================================

void BaseClick::UpdateStep() {
  SetpType = GuideSetpType::BaseClick;
  if (engine::GameObject* found = FirstReachable(Tagged(m_step.clickObjName))) {
    _TargetCenter = found;
  }
  HideGesture();
}

// The base part runs the step's logic hook first. Old tweens are stopped only after that, before
// StepAnim places the hand.
engine::Routine BaseClick::BeforeStepStart() {
  co_await GuideExpression::BeforeStepStart();
  co_await engine::NextFrame();
  DestroyAnim();
}

// Making the hand means a press from full size to 0.8. AddCircleTweens has to come before the
// fade-in below, since it supplies handAlpha.
void BaseClick::CreateAnim() {
  handScale = TweenOf<engine::TweenScale>(_Hand.Get());
  if (engine::TweenScale* s = handScale.Get()) {
    Setup(s, 0.4f, AnimCurveType::Line);
    s->from = {1, 1, 1};
    s->to = {0.8f, 0.8f, 0.8f};
  }
  AddCircleTweens();
  // The hand fades in once when its tween is made.
  if (engine::TweenAlpha* a = handAlpha.Get()) {
    a->ResetToBeginning();
    a->PlayForward();
  }
}

engine::Routine BaseClick::StepAnim() {
  engine::GameObject* target = _TargetCenter.Get();
  if (target == nullptr || !target->ActiveInHierarchy()) {
    SkipStep("no active object tagged GudiePos named \"" + m_step.clickObjName + "\"");
    co_return;
  }
  if (engine::GameObject* hand = _Hand.Get()) {
    hand->SetLocalPosition(InParentSpace(*hand, *target) + _HandOffset);
  }
  if (engine::GameObject* circle = _Circle.Get()) {
    circle->SetLocalPosition(InParentSpace(*circle, *target) + _CircleOffset);
  }
  if (CustomNav* nav = _GuideMask.Get()) {
    // The hole must be opened before the wait below: Reachable counts the guide's own mask, and a
    // closed one would take the hit until the time ran out.
    nav->SetGuideMask(target, m_step.maskRadius, target, nullptr, false);
  }
  // The hole is open: the step goes on once the player's tap would land on the target.
  bool reached = false;
  co_await WaitReachable(_TargetCenter, &reached);
  if (!reached) {
    SkipStep("no tap reaches \"" + m_step.clickObjName + "\" (covered, off screen or inert)");
    co_return;
  }
  co_await GuideClickAnima();
}

engine::Routine BaseClick::GuideClickAnima() {
  CreateAnim();
  // The loop below runs only while the hand is active, and UpdateStep hid it, so it must be shown
  // first.
  SetShown(_Hand, true);
  SetShown(_Circle, true);
  if (engine::Sprite* s = circleSprite.Get()) s->SetEnabled(false);
  engine::TweenScale* press = handScale.Get();
  const float d = press != nullptr ? press->duration : 0.4f;
  // One round lasts 1.1 s: 0.4 s pressing, then 0.2 s and 0.5 s, which together give the ripple
  // its 0.7 s. It repeats until the hand is hidden or RunEnd stops the start routine.
  while (_Hand.Alive() && _Hand->ActiveSelf()) {
    if ((press = handScale.Get()) != nullptr) press->PlayForward();
    co_await engine::WaitSeconds(d);
    ShowCircleAnima();
    co_await engine::WaitSeconds(0.2f);
    if ((press = handScale.Get()) != nullptr) press->PlayReverse();
    co_await engine::WaitSeconds(0.5f);
    CloseCircleAnima();
  }
}

engine::Routine BaseClick::StepEndAnim() {
  DestroyAnim();
  co_await engine::NextFrame();
}

void BaseClick::AfterStepEnd() {
  GuideExpression::AfterStepEnd();
  HideGesture();
}

// ==== BaseDrag =================================================================================

void BaseDrag::UpdateStep() {
  SetpType = GuideSetpType::BaseDrag;
  const auto starts = Tagged(m_step.dragStartObjName);
  // Takes the last match as start and then the last match other than the start as end. This lets
  // both names be equal: for matches A, B, C the hand drags from C to B.
  if (!starts.empty()) _From = starts.back();
  for (engine::GameObject* o : Tagged(m_step.dragEndObjName)) {
    if (o != _From.Get()) _To = o;
  }
  HideGesture();
}

engine::Routine BaseDrag::BeforeStepStart() {
  co_await GuideExpression::BeforeStepStart();
  engine::GameObject* hand = _Hand.Get();
  engine::GameObject* circle = _Circle.Get();
  // Measured after the logic hook has run, so changes it makes count. Both points are in the
  // hand's parent space, and the ring reuses to, so hand and ring need parents with the same
  // transform.
  if (_From.Alive() && _To.Alive() && hand != nullptr) {
    from = InParentSpace(*hand, *_From);
    to = InParentSpace(*hand, *_To);
    hand->SetLocalPosition(from + _HandOffset);
    if (circle != nullptr) circle->SetLocalPosition(to + _CircleOffset);
  }
  co_await engine::NextFrame();
  DestroyAnim();
}

void BaseDrag::CreateAnim() {
  handPos = TweenOf<engine::TweenPosition>(_Hand.Get());
  if (engine::TweenPosition* p = handPos.Get()) {
    Setup(p, 0.8f, AnimCurveType::Line);
    // from and to were measured in the parent's space, so the tween has to move the local
    // position.
    p->worldSpace = false;
    p->from = from + _HandOffset;
    p->to = to + _HandOffset;
  }
  AddCircleTweens();
}

engine::Routine BaseDrag::StepAnim() {
  engine::GameObject* start = _From.Get();
  engine::GameObject* end = _To.Get();
  if (start == nullptr || end == nullptr || !start->ActiveInHierarchy() ||
      !end->ActiveInHierarchy()) {
    SkipStep("no active objects tagged GudiePos named \"" + m_step.dragStartObjName + "\" and \"" +
             m_step.dragEndObjName + "\"");
    co_return;
  }
  engine::GameObject* center = _TargetCenter.Get();
  if (center != nullptr) center->SetLocalPosition((from + to) * 0.5f);
  if (CustomNav* nav = _GuideMask.Get()) {
    const engine::Vec3 span = from - to;
    // Half the distance between the objects plus a margin of 100 lets one circle around the
    // midpoint cover both. From (0, 0) to (300, 400) the span is 500, the centre (150, 200) and
    // the radius 350.
    const float radius = std::sqrt(span.x * span.x + span.y * span.y) * 0.5f + 100.0f;
    nav->SetGuideMask(center != nullptr ? center : start, radius, start, end, false);
  }
  // The drag begins with a press on the start object: it must be one a tap reaches.
  bool reached = false;
  co_await WaitReachable(_From, &reached);
  if (!reached) {
    SkipStep("no tap reaches \"" + m_step.dragStartObjName + "\" (covered, off screen or inert)");
    co_return;
  }
  co_await GuideClickAnima();
}

engine::Routine BaseDrag::GuideClickAnima() {
  CreateAnim();
  SetShown(_Hand, true);
  SetShown(_Circle, true);
  if (engine::Sprite* s = circleSprite.Get()) s->SetEnabled(false);
  const float d = handPos.Alive() ? handPos->duration : 0.8f;
  if (engine::TweenAlpha* a = handAlpha.Get()) {
    a->ResetToBeginning();
    a->PlayForward();
  }
  // One round lasts 1.3 s: a short hold, the 0.8 s drag while the ring ripples at the drop point,
  // then 0.4 s for fading the hand.
  while (_Hand.Alive() && _Hand->ActiveSelf()) {
    co_await engine::WaitSeconds(0.1f);
    ShowCircleAnima();
    if (engine::TweenPosition* p = handPos.Get()) p->PlayForward();
    co_await engine::WaitSeconds(d);
    CloseCircleAnima();
    if (engine::TweenAlpha* a = handAlpha.Get()) a->PlayReverse();
    co_await engine::WaitSeconds(0.4f);
    // The 0.2 s fade-out fits in the wait above, so the hand jumps back to the start unseen.
    // Without the rewind the next PlayForward would begin at the end of the path.
    if (engine::TweenPosition* p = handPos.Get()) p->ResetToBeginning();
    if (engine::TweenAlpha* a = handAlpha.Get()) {
      a->ResetToBeginning();
      a->PlayForward();
    }
  }
}

engine::Routine BaseDrag::StepEndAnim() {
  co_await engine::NextFrame();
}

void BaseDrag::AfterStepEnd() {
  GuideExpression::AfterStepEnd();
  HideGesture();
}
