/*
 * Shows the tower of one slot and plays its pulse, flight, merge and boost effects. UpdateTurret
 * gives the record to TowerItemMgr, which looks up the attribute row; it then rebuilds the in-play
 * look if the type changed and lets UpdateInPlay pass the data on and choose between the idle and
 * in-play looks. Pulses and flights are tween components on the drag object, destroyed when they
 * finish; their callbacks hold handles in case the objects are gone by then. A merge runs from
 * TurretMergeAnim through MergeAnim to AfterMerge. Start a pulse after UpdateTurret, which removes
 * a running one.
 */
#include "battle/TowerItem.h"

#include <cmath>

#include "battle/DragTowerItem.h"
#include "battle/Emplacement.h"
#include "battle/InPlayTower.h"
#include "battle/TurretDataUtils.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "engine/ui/tween.h"
#include "shell/Debugger.h"
#include "shell/PoolManager.h"
#include "shell/SoundManager.h"

using Message::MessageName;

// ==== InPlayTower (what the tower item hands over) ===============================================

void InPlayTower::UpdateInPlayTower(const TowerItemMgr& manager, engine::GameObject* rotate) {
  m_model = manager.TurretAttributeModel();
  m_state = manager.UserOwnedTurret();
  _InPlayRotate = rotate;
}

void InPlayTower::UpdateLevel(int level) {
  if (engine::Label* label = _InPlayLevelLabel.Get()) label->SetText(std::to_string(level));
  if (engine::GameObject* bottom = _InPlayLevelBottom.Get()) {
    bottom->SetActive(TurretDataUtils::UseNumberUnderline(level));
  }
}

void InPlayTower::KeepLevelUpright() {
  engine::Label* label = _InPlayLevelLabel.Get();
  engine::GameObject* parent = label != nullptr ? label->Owner().Parent() : nullptr;
  if (parent == nullptr) return;
  engine::GameObject& mark = label->Owner();
  // Stored once, before the first turn; afterwards the local position is already turned and the
  // turns would add up.
  if (!levelHome_) levelHome_ = mark.LocalPosition();
  // Turned back by the turn above it: in place and upright as if nothing above had turned.
  const float z = parent->EulerAngles().z;
  // With the parent at 90 degrees and a home of (10, 0) the mark goes to local (0, -10), which the
  // parent's turn brings back to (10, 0).
  const float a = -z * 3.14159265f / 180.0f;
  const engine::Vec3 home = *levelHome_;
  mark.SetLocalPosition({home.x * std::cos(a) - home.y * std::sin(a),
                         home.x * std::sin(a) + home.y * std::cos(a), home.z});
  mark.SetLocalEulerAngles({0.0f, 0.0f, -z});
}

// ==== TowerItemMgr
// ================================================================================

TowerItemMgr::TowerItemMgr(OwnedTurretPtr record) : userOwnedTurret_(std::move(record)) {
  UpdateTurretAttribute();
}

void TowerItemMgr::UpdateTowerMgr(OwnedTurretPtr record) {
  userOwnedTurret_ = std::move(record);
  UpdateTurretAttribute();
}

// Finds the row in two steps, by turret id and then by card level, which is not the tower's own
// TurretLevel. A missing record or row leaves the previous model in place.
void TowerItemMgr::UpdateTurretAttribute() {
  if (!userOwnedTurret_ || !userOwnedTurret_->OwnedTurretData) return;
  const TurretDataModel& data = *userOwnedTurret_->OwnedTurretData;
  const int turretId = TurretDataUtils::GetTurretID(data.TurretType, data.TurretRarity);
  int cardLevel = 1;
  if (auto* cards = InstanceDataManager::Instance().TurretCardDataManager()) {
    // A card level below 1 reads the row of level 1.
    cardLevel = std::max(1, cards->GetTurretCardLevel(data.TurretType, data.TurretRarity));
  }
  auto* tables = InstanceDataManager::Instance().CSVModelManager();
  const TurretAttributeLevelDic* levels =
      tables ? tables->TurretAttributeModelDic()->Find(turretId) : nullptr;
  const ::TurretAttributeModel* row = levels ? levels->Find(cardLevel) : nullptr;
  if (row == nullptr) {
    Utils::Debugger::LogError("TowerItemMgr: no tower-quality row for turret " +
                              std::to_string(turretId) + " at card level " +
                              std::to_string(cardLevel));
    return;
  }
  turretAttributeModel_ = *row;
}

// ==== MergeAnim
// ===================================================================================

void MergeAnim::ShowAnim(TurretType type, int level, std::function<void()> callback) {
  const std::string sprite = std::to_string(static_cast<int>(type));
  // The level passed in is the merged tower's, so both halves show one less: a merge into 5 shows
  // two towers of 4.
  const std::string before = std::to_string(level - 1);
  if (auto* s = _Tower1.Get()) s->spriteName = sprite;
  if (auto* s = _Tower2.Get()) s->spriteName = sprite;
  if (auto* l = _TowerLevel1.Get()) l->SetText(before);
  if (auto* l = _TowerLevel2.Get()) l->SetText(before);
  onFinish_ = std::move(callback);
  isPlaying_ = true;
  // A missing animation or clip finishes at once, which is why the callback is stored before Play
  // is tried; the merge still completes without the cut-in.
  if (auto* anim = _AnimCtr.Get(); anim == nullptr || !anim->Play(clipName)) OnFinish();
}

// Breaks off without the sound and without running the callback; when the clip is not playing,
// everything stays as it is.
void MergeAnim::StopAnim() {
  engine::Animation* anim = _AnimCtr.Get();
  if (anim == nullptr || !anim->IsPlaying()) return;
  anim->Stop();
  isPlaying_ = false;
  Owner().SetActive(false);
}

void MergeAnim::OnFinish() {
  SoundManager::Instance().PlayAudioClip(AudioName::MergeTower);
  if (onFinish_) {
    isPlaying_ = false;
    if (auto* anim = _AnimCtr.Get()) anim->Stop();
    // Emptied before the call so that a second OnFinish cannot run the same callback again; a
    // moved-from std::function need not be empty, hence the explicit nullptr.
    auto callback = std::move(onFinish_);
    onFinish_ = nullptr;
    callback();
  }
  Owner().SetActive(false);
}

void MergeAnim::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName == "OnFinish") OnFinish();
  // The two towers meet: the slot puffs smoke and the camera shakes.
  if (event.functionName == "ShowTurretEffect") {
    if (auto* slot = Owner().GetComponentInParent<IEmplacement>()) slot->ShowTurretEffect();
  }
}

// ==== TowerItem
// ===================================================================================

engine::AnimationCurve TowerItem::FlightCurve() {
  // Middle keys take the slope between their neighbours (automatic smoothing).
  return engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                                 {0.218f, 0.6f, 0.872f / 0.547f, 0.872f / 0.547f},
                                 {0.547f, 0.872f, 0.4f / 0.782f, 0.4f / 0.782f},
                                 {1.0f, 1.0f, 0.0f, 0.0f}});
}

// Goes up to 1 at half time and back to 0, so a tween from scale 1 to 1.7 peaks at 1.7 midway and
// ends at 1 again.
engine::AnimationCurve TowerItem::PulseCurve() {
  return engine::AnimationCurve(
      {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
}

OwnedTurretPtr TowerItem::UserOwnedTurret() const {
  return manager_ ? manager_->UserOwnedTurret() : nullptr;
}

InPlayTower* TowerItem::GetInPlayTower() const {
  return inPlayTower_.Get();
}

DragTowerItem* TowerItem::DragItem() const {
  engine::GameObject* drag = _DragTower.Get();
  return drag ? drag->GetComponent<DragTowerItem>() : nullptr;
}

void TowerItem::UpdateTurret(const OwnedTurretPtr& record) {
  if (!record || !record->OwnedTurretData) return;
  Owner().SetActive(true);
  if (!manager_) manager_ = std::make_unique<TowerItemMgr>(record);
  if (auto* parti = _FreeAddParti.Get(); parti && parti->ActiveSelf()) parti->SetActive(false);
  manager_->UpdateTowerMgr(record);
  isInPlay_ = record->OwnedTurretPos > 100;

  const TurretDataModel& data = *record->OwnedTurretData;
  const int type = static_cast<int>(data.TurretType);
  // The look is rebuilt for a new type only; another level of the same type just changes the
  // labels below.
  if (type != curTowerType_) {
    curTowerType_ = type;
    inPlayTower_.Reset();
    if (engine::GameObject* inPlay = _InPlay.Get()) {
      for (engine::GameObject* child : std::vector<engine::GameObject*>(inPlay->Children())) {
        engine::Engine::Current().Destroy(child);
      }
      const std::string name = "InplayTowerItem/" + std::to_string(type);
      if (LayoutAsset layout = PoolManager::Instance().LoadPrefab(name, true)) {
        if (engine::GameObject* look = engine::Layouts::Instantiate(*layout, inPlay, name)) {
          look->SetLocalPosition({0.0f, IN_PLAY_RAISE, 0.0f});
          inPlayTower_ = look->GetComponent<InPlayTower>();
        }
      }
    }
  }
  if (auto* sprite = _IdleSprite.Get()) sprite->spriteName = std::to_string(type);

  if (auto* label = _IdleLevelLabel.Get()) label->SetText(std::to_string(data.TurretLevel));
  if (auto* bottom = _IdleLevelBottom.Get()) {
    bottom->SetActive(TurretDataUtils::UseNumberUnderline(data.TurretLevel));
  }
  if (InPlayTower* tower = inPlayTower_.Get()) tower->UpdateLevel(data.TurretLevel);
  // Comes after the look is in place, because UpdateInPlay returns early without one and then
  // hands over neither model nor record.
  UpdateInPlay(false);
  RemoveScalePulse();
}

// Position 5 shows the idle look and 105 the in-play look; force shows the in-play look on either,
// until a call with false goes back to the position's own.
void TowerItem::UpdateInPlay(bool force) {
  InPlayTower* tower = inPlayTower_.Get();
  engine::GameObject* inPlay = _InPlay.Get();
  if (tower == nullptr || inPlay == nullptr) return;
  if (manager_) tower->UpdateInPlayTower(*manager_, _InPlayRotate.Get());
  const bool showInPlay = isInPlay_ || force;
  inPlay->SetActive(showInPlay);
  if (auto* idle = _Idle.Get()) idle->SetActive(!showInPlay);
}

void TowerItem::RemoveTurret() {
  // From here UserOwnedTurret returns null and card messages are ignored. curTowerType_ stays, so
  // a next tower of the same type reuses the look.
  manager_.reset();
  if (engine::GameObject* drag = _DragTower.Get()) {
    if (auto* flight = drag->GetComponent<engine::TweenPosition>()) {
      // The flight (home, or of an exchange) goes with its tower: left on the hidden item it would
      // go on with the slot's next tower, which would fly in from the old spot, not draggable.
      engine::Engine::Current().Destroy(flight);
      drag->SetLocalPosition(engine::Vec3::Zero());
      if (auto* inPlay = _InPlay.Get()) inPlay->SetActive(false);
      // The destroyed flight can no longer run its finish callback, so dragging is switched back
      // on here.
      if (DragTowerItem* item = DragItem()) item->SetEnabled(true);
    }
  }
  Owner().SetActive(false);
}

void TowerItem::RemoveScalePulse() {
  engine::GameObject* drag = _DragTower.Get();
  if (drag == nullptr) return;
  if (auto* pulse = drag->GetComponent<engine::TweenScale>()) {
    // Set back by hand: a pulse removed midway would leave the tower enlarged.
    drag->SetLocalScale(engine::Vec3::One());
    engine::Engine::Current().Destroy(pulse);
  }
}

void TowerItem::ScalePulse() {
  // At most one pulse runs; a new one starts over from normal size.
  RemoveScalePulse();
  engine::GameObject* drag = _DragTower.Get();
  if (drag == nullptr) return;
  auto* pulse = drag->AddComponent<engine::TweenScale>();
  if (pulse == nullptr) return;
  pulse->duration = PULSE_SECONDS;
  pulse->from = engine::Vec3::One();
  pulse->to = {1.7f, 1.7f, 1.0f};
  pulse->animationCurve = PulseCurve();
  engine::Handle<engine::TweenScale> handle(pulse);
  pulse->AddOnFinished(
      [handle] {
        if (auto* t = handle.Get()) engine::Engine::Current().Destroy(t);
      },
      true);
  pulse->PlayForward();
}

void TowerItem::AddTurretAnim(bool isFreeBonusAdd) {
  ScalePulse();
  // On an inactive item the particles are skipped and only the pulse is added.
  if (isFreeBonusAdd && IsActiveAndEnabled()) StartRoutine(ShowFreeAddParti());
}

engine::Routine TowerItem::ShowFreeAddParti() {
  if (auto* parti = _FreeAddParti.Get()) parti->SetActive(true);
  co_await engine::WaitSeconds(2.0f);
  if (auto* parti = _FreeAddParti.Get()) parti->SetActive(false);
}

// Both points are in world space. Dragging is off during the flight, so that the player and the
// tween do not move the same object; the finish callback turns it on again.
void TowerItem::TurretExhcangeAnim(const engine::Vec3& startPos, const engine::Vec3& endPos) {
  ScalePulse();
  engine::GameObject* drag = _DragTower.Get();
  if (drag == nullptr) return;
  if (DragTowerItem* item = DragItem()) item->SetEnabled(false);
  if (auto* old = drag->GetComponent<engine::TweenPosition>())
    engine::Engine::Current().Destroy(old);
  drag->SetLocalPosition(engine::Vec3::Zero());
  auto* flight = drag->AddComponent<engine::TweenPosition>();
  if (flight == nullptr) return;
  flight->duration = EXCHANGE_SECONDS;
  flight->animationCurve = FlightCurve();
  flight->worldSpace = true;
  flight->from = startPos;
  flight->to = endPos;
  engine::Handle<engine::TweenPosition> handle(flight);
  engine::Handle<engine::GameObject> dragHandle(drag);
  engine::Handle<TowerItem> self(this);
  flight->AddOnFinished(
      [handle, dragHandle, self] {
        // The flight ends at a world point; local zero puts the drag object exactly on its own
        // slot.
        if (auto* d = dragHandle.Get()) d->SetLocalPosition(engine::Vec3::Zero());
        if (auto* t = handle.Get()) engine::Engine::Current().Destroy(t);
        if (auto* item = self.Get()) {
          if (DragTowerItem* dragItem = item->DragItem()) dragItem->SetEnabled(true);
        }
      },
      true);
  flight->PlayForward();
}

// The record must already hold the merged level, as ShowAnim derives the old one from it. Both
// looks are hidden here and return in AfterMerge through UpdateInPlay.
void TowerItem::TurretMergeAnim() {
  if (auto* inPlay = _InPlay.Get()) inPlay->SetActive(false);
  if (auto* idle = _Idle.Get()) idle->SetActive(false);
  MergeAnim* cutIn = _MergeAnim.Get();
  const OwnedTurretPtr record = UserOwnedTurret();
  engine::Handle<TowerItem> self(this);
  // Passed to the cut-in or, when there is no cut-in or record, called directly, so AfterMerge
  // follows either way while the item is active.
  auto callback = [self] {
    TowerItem* item = self.Get();
    if (item == nullptr) return;
    if (auto* cut = item->_MergeAnim.Get()) cut->Owner().SetActive(false);
    if (item->IsActiveAndEnabled()) item->StartRoutine(item->AfterMerge());
  };
  if (cutIn == nullptr || !record) {
    callback();
    return;
  }
  // Switched on before ShowAnim, which may finish at once and switch it off; the reverse order
  // would leave it showing.
  cutIn->Owner().SetActive(true);
  cutIn->ShowAnim(record->OwnedTurretData->TurretType, record->OwnedTurretData->TurretLevel,
                  callback);
}

engine::Routine TowerItem::AfterMerge() {
  if (engine::GameObject* sparks = _MergeSpriteAnim.Get()) {
    sparks->SetActive(true);
    if (auto* s = sparks->GetComponent<engine::SpriteAnimation>()) s->Play();
    if (auto* p = sparks->GetComponent<engine::ParticleEmitter>()) p->Play();
  }
  UpdateInPlay(false);
  ScalePulse();
  // The merged tower pops in.
  engine::Sprite* looks[] = {_IdleSprite.Get(), nullptr};
  if (InPlayTower* tower = inPlayTower_.Get()) {
    if (engine::GameObject* body = tower->Owner().FindChild("Body")) {
      looks[1] = body->GetComponent<engine::Sprite>();
    }
  }
  for (engine::Sprite* look : looks) {
    if (look == nullptr) continue;
    look->Kick({1.4f, 1.4f}, 0.35f);
    look->Flash(0.3f);
  }
  co_await engine::WaitSeconds(1.5f);
  if (engine::GameObject* sparks = _MergeSpriteAnim.Get()) sparks->SetActive(false);
}

// Flies in local space from the drag object's present place to zero, its home in the slot. The
// look is chosen anew only on landing, so one forced on before the flight lasts until then.
void TowerItem::TurretBackAnim() {
  engine::GameObject* drag = _DragTower.Get();
  if (drag == nullptr) return;
  if (auto* old = drag->GetComponent<engine::TweenPosition>())
    engine::Engine::Current().Destroy(old);
  auto* back = drag->AddComponent<engine::TweenPosition>();
  if (back == nullptr) return;
  back->duration = BACK_SECONDS;
  back->animationCurve = FlightCurve();
  back->worldSpace = false;
  back->from = drag->LocalPosition();
  back->to = engine::Vec3::Zero();
  engine::Handle<engine::TweenPosition> handle(back);
  engine::Handle<engine::GameObject> dragHandle(drag);
  engine::Handle<TowerItem> self(this);
  back->AddOnFinished(
      [handle, dragHandle, self] {
        if (auto* item = self.Get()) item->UpdateInPlay(false);
        if (auto* d = dragHandle.Get()) d->SetLocalPosition(engine::Vec3::Zero());
        if (auto* t = handle.Get()) engine::Engine::Current().Destroy(t);
      },
      true);
  back->PlayForward();
}

std::vector<MessageName>& TowerItem::AddMessage() {
  notifyList.push_back(MessageName::LevelupTurretCard);
  return notifyList;
}

void TowerItem::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::LevelupTurretCard) return;
  if (!Owner().ActiveInHierarchy() || !manager_ || body.param.size() != 2) return;
  const TurretType* type = body.Get<TurretType>(0);
  const TurretRarity* rarity = body.Get<TurretRarity>(1);
  const OwnedTurretPtr& record = manager_->UserOwnedTurret();
  if (type == nullptr || rarity == nullptr || !record) return;
  // Card levels belong to a pair of type and rarity, so a tower of another pair keeps its row.
  if (*type != record->OwnedTurretData->TurretType ||
      *rarity != record->OwnedTurretData->TurretRarity) {
    return;
  }
  // The new row must be read before UpdateInPlay passes it to the look.
  manager_->UpdateTurretAttribute();
  UpdateInPlay(false);
}

void TowerItem::OnDisable() {
  if (MergeAnim* cutIn = _MergeAnim.Get()) {
    cutIn->StopAnim();
    // Needed besides StopAnim, which returns early when the clip is not playing.
    cutIn->Owner().SetActive(false);
  }
  RemoveScalePulse();
  if (auto* sparks = _MergeSpriteAnim.Get()) sparks->SetActive(false);
}

// ==== ShakeTower
// ==================================================================================

void ShakeTower::OnItemStart() {
  if (DragTowerItem* drag = _DragTowerItem.Get()) {
    engine::Handle<ShakeTower> self(this);
    // The tokens are kept because OnItemDestroy needs them to take both listeners off again.
    startToken_ = drag->AddDragTowerStartListener([self] {
      if (auto* s = self.Get()) {
        s->isDrag_ = true;
        s->Refresh();
      }
    });
    releaseToken_ = drag->AddDragTowerReleaseListener([self] {
      if (auto* s = self.Get()) {
        s->isDrag_ = false;
        s->Refresh();
      }
    });
  }
  // Covers a boost that was already running before this item could hear its start message.
  Refresh();
}

void ShakeTower::OnItemDestroy() {
  if (DragTowerItem* drag = _DragTowerItem.Get()) {
    drag->RemoveDragTowerListener(startToken_);
    drag->RemoveDragTowerListener(releaseToken_);
  }
}

// Reads the boost anew each time, so boost start, boost end, drag and release can all share it: a
// tower dragged during a boost hides the effect and gets it back on release if the boost still
// runs.
void ShakeTower::Refresh() {
  auto* boost = InstanceDataManager::Instance().FireRateUpManager();
  isFireRateUp_ = boost != nullptr && boost->IsFireRateUp();
  if (auto* effect = _Effect.Get()) effect->SetActive(isFireRateUp_ && !isDrag_);
}

std::vector<MessageName>& ShakeTower::AddMessage() {
  notifyList.push_back(MessageName::SpeedUpStart);
  notifyList.push_back(MessageName::SpeedUpEnd);
  return notifyList;
}

void ShakeTower::HandleMessage(const Message::MessageBody& body) {
  (void)body;
  Refresh();
}
