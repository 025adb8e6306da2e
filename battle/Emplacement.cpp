/*
 * Presents the tower positions of the field and keeps the position manager's record of empty
 * positions in step with them. UpdateEmplacementState reads the position number from the object's
 * name, compares it with the number of open positions and switches the object on or off, so it has
 * to run again when that number changes. Tower changes pass through the base class to the tower
 * item, which shows them and plays the animation. Battle positions add a marker that bounces while
 * they are empty and a disarm countdown driven by Update.
 */
#include "battle/Emplacement.h"

#include <charconv>

#include "battle/PositionManager.h"
#include "battle/ScreenEffect.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "engine/engine.h"
#include "guides/GuideEventListener.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"
#include "shell/UIPopWindowsDefine.h"

using Message::MessageName;

namespace {

// This lookup and the next are made afresh on each call and can give null, which callers have to
// test before use.
PositionManager* Positions() {
  return InstanceDataManager::Instance().PositionManager();
}
TurretDataManager* Towers() {
  return InstanceDataManager::Instance().TurretDataManager();
}

// The index counts from 0. A list that does not load and a list that is too short give the same
// empty result, so callers cannot tell them apart.
std::optional<PositionInfoModel> LayoutEntry(std::string_view name, std::size_t index) {
  auto layout = PositionInfoListModel::Load(name);
  if (!layout || index >= layout->positionInfoList.size()) return std::nullopt;
  return layout->positionInfoList[index];
}

}  // namespace

// ==== IEmplacement
// ===================================================================================

void IEmplacement::OnItemAwake() {
  // Only logged: the methods below test the handle, and an emplacement without an item behaves
  // like an empty one.
  if (!_TowerItem)
    Utils::Debugger::LogError("emplacement " + Owner().Name() + " has no _TowerItem");
}

// Gives -1 instead of throwing when the name is not wholly a number: "7" gives 7, "7b" and an
// empty name give -1. That value fails the range tests of both kinds of position.
int IEmplacement::PositionNumber() const {
  const std::string& name = Owner().Name();
  int value = 0;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  return ec == std::errc() && ptr == name.data() + name.size() && !name.empty() ? value : -1;
}

OwnedTurretPtr IEmplacement::ShownTurret() const {
  TowerItem* item = _TowerItem.Get();
  return item ? item->UserOwnedTurret() : nullptr;
}

void IEmplacement::ResetScale() {
  Owner().SetLocalScale(engine::Vec3::One());
}

void IEmplacement::PlayHighReplace() {
  if (engine::Animation* anim = _HighReplaceAnim.Get()) {
    if (!anim->clips.empty()) anim->Play(anim->clips.front().name);
  }
}

// Turns the item's object on before handing over the record, which AddTurret and MergeTurret leave
// out; they start an animation of the item instead.
void IEmplacement::UpdateTurret(const OwnedTurretPtr& model, bool isLevelUp) {
  if (TowerItem* item = _TowerItem.Get()) {
    item->Owner().SetActive(true);
    item->UpdateTurret(model);
  }
  if (isLevelUp) PlayHighReplace();
  ResetScale();
}

void IEmplacement::AddTurret(const OwnedTurretPtr& model, bool isFreeBonusAdd) {
  if (TowerItem* item = _TowerItem.Get()) {
    // The record is set before the animation starts, so the animation plays on the new tower.
    // MergeTurret and ExchangeTurret keep the same order.
    item->UpdateTurret(model);
    item->AddTurretAnim(isFreeBonusAdd);
  }
  ResetScale();
}

void IEmplacement::MergeTurret(const OwnedTurretPtr& model) {
  if (TowerItem* item = _TowerItem.Get()) {
    item->UpdateTurret(model);
    item->TurretMergeAnim();
  }
  ResetScale();
}

void IEmplacement::ExchangeTurret(const OwnedTurretPtr& model, const engine::Vec3& startPos,
                                  const engine::Vec3& endPos) {
  if (TowerItem* item = _TowerItem.Get()) {
    item->UpdateTurret(model);
    item->TurretExhcangeAnim(startPos, endPos);
  }
  ResetScale();
}

void IEmplacement::RemoveTurret() {
  if (TowerItem* item = _TowerItem.Get()) item->RemoveTurret();
  ResetScale();
}

void IEmplacement::ShowTurretEffect() {
  // The shake comes before the null test, so an emplacement without smoke still shakes the camera.
  ScreenEffect::ShakeCameraV();
  engine::SpriteAnimation* smoke = _SmokeAnim.Get();
  if (smoke == nullptr) return;
  smoke->Owner().SetActive(true);
  // The callback holds a handle rather than the pointer, because the animation may be destroyed
  // before it finishes; it then does nothing.
  engine::Handle<engine::SpriteAnimation> handle(smoke);
  smoke->onFinished = [handle] {
    if (auto* s = handle.Get()) {
      s->ResetToBeginning();
      s->Owner().SetActive(false);
    }
  };
  // Rewinding first makes a second call during a running smoke start again at the first frame.
  smoke->ResetToBeginning();
  smoke->Play();
}

void IEmplacement::PlayDie() {
  engine::SpriteAnimation* die = _DieAnim.Get();
  if (die == nullptr) return;
  die->Owner().SetActive(true);
  engine::Handle<engine::SpriteAnimation> handle(die);
  // Rewinds and hides the object at the end, so it is visible only while the animation plays.
  die->onFinished = [handle] {
    if (auto* d = handle.Get()) {
      d->ResetToBeginning();
      d->Owner().SetActive(false);
    }
  };
  die->ResetToBeginning();
  die->Play();
}

std::vector<MessageName>& IEmplacement::AddMessage() {
  // Appends to the member list and returns that same list, so a second call would enter the
  // message twice.
  notifyList.push_back(MessageName::ChangeTurretCardSelectedShow);
  return notifyList;
}

void IEmplacement::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::ChangeTurretCardSelectedShow) return;
  const GameStateManager& state = GameStateManager::Instance();
  // Read once here and handed to the routine by value, so a change of the flag during the wait
  // does not alter which selection is made.
  const bool high = state.IsHighReplace;
  if (IsActiveAndEnabled()) StartRoutine(DelaySelectCard(high));
  OwnedTurretPtr shown = ShownTurret();
  if (shown && shown->OwnedTurretData->TurretType == state.BottomTurretType) {
    if (high)
      PlayHighReplace();
    else
      PlayDie();
  }
}

engine::Routine IEmplacement::DelaySelectCard(bool isHighReplace) {
  // The wait lets the effect started by HandleMessage be seen before the card selection changes.
  // The two tower types are read from the state only afterwards, so they are the ones current at
  // that moment.
  co_await engine::WaitSeconds(isHighReplace ? 0.4f : 0.25f);
  TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
  if (cards == nullptr) co_return;
  const GameStateManager& state = GameStateManager::Instance();
  if (isHighReplace) {
    cards->SelectCard(state.ReplaceTurretType, state.BottomTurretType, false, false);
  } else {
    cards->SelectCardNormal(state.ReplaceTurretType, state.BottomTurretType);
  }
}

// ==== StandbyEmplacement
// ===============================================================================

void StandbyEmplacement::UpdateEmplacementState() {
  const int n = PositionNumber();
  int spaceNum = 0;
  if (auto* cards = InstanceDataManager::Instance().TurretCardDataManager()) {
    if (auto row = cards->GetCurrentNormalSpaceModel()) spaceNum = row->SpaceNum;
  }
  // With SpaceNum 6, positions 1 to 6 are usable and 7 is not. A missing manager or row leaves the
  // count at 0, which closes all of these positions.
  const bool usable = n >= 1 && n <= spaceNum;
  if (usable) {
    // The position is entered as empty only if the tower manager has no tower there; otherwise a
    // later move could be sent to an occupied position.
    if (PositionManager* positions = Positions();
        positions && !(Towers() && Towers()->GetTurret(n))) {
      positions->AddEmptyPositon(n);
    }
    // Has to come before SetActive below, since the old active state is what tells a newly opened
    // position from one that was already open.
    if (!Owner().ActiveSelf()) isNewLock_ = true;
  }
  Owner().SetActive(usable);
}

void StandbyEmplacement::UpdateEmplacementPos() {
  const int n = PositionNumber();
  if (n < 1) return;
  // Position 1 reads entry 0. Without an entry the object stays where it is.
  if (auto entry = LayoutEntry("NormalPosConfig", static_cast<std::size_t>(n - 1))) {
    Owner().SetLocalPosition(
        {static_cast<float>(entry->Positon_X), static_cast<float>(entry->Positon_Y), 0.0f});
  }
}

void StandbyEmplacement::Update() {
  if (isNewLock_ && !UIPopWindowsDefine::Instance().IsReadyShowWindow()) {
    GuideEventListener::SnedTrigger(GuideTrigger::UnlockNewEmplacement);
  }
}

// ==== LaunchingEmplacement
// ==============================================================================

void LaunchingEmplacement::UpdateEmplacementState() {
  pos_ = PositionNumber();
  int open = 0;
  if (auto* chapters = InstanceDataManager::Instance().ChapterDataManager())
    open = chapters->CurrentBattlePosNum();
  // The open positions are a run that starts at BATTLE_EMPTY_POS_BEGIN: with 3 open, the begin
  // number and the next two pass. Without chapter data none does.
  isHasPos_ = pos_ >= PositionManager::BATTLE_EMPTY_POS_BEGIN &&
              pos_ < PositionManager::BATTLE_EMPTY_POS_BEGIN + open;
  if (auto* guide = _GuidePos.Get()) guide->SetName(std::string(GUIDE_POS_NAME) + Owner().Name());
  if (PositionManager* positions = Positions()) {
    const bool occupied = Towers() != nullptr && Towers()->GetTurret(pos_) != nullptr;
    // A closed position is never free; an open one is free unless a tower stands there (also a
    // slot built for a position that is already open).
    if (!isHasPos_) {
      positions->RemoveEmptyPosition(pos_);
    } else if (!occupied) {
      positions->AddEmptyPositon(pos_);
    }
  }
  if (auto* lock = _LockItem.Get()) lock->SetActive(false);
  if (auto* target = _Collinder.Get()) target->SetActive(true);
  if (auto* cost = _UnlockNumber.Get()) {
    int number = 0;
    if (auto* battle = InstanceDataManager::Instance().BattlePosManager())
      number = battle->GetUnlockCostNumber(pos_);
    cost->SetText(std::to_string(number));
  }
  // Must precede the IsActiveAndEnabled test below, which decides whether the marker routine can
  // start.
  Owner().SetActive(isHasPos_);
  SetAnimFalse();
  // Leaves one marker loop running however often the state is updated. It also cancels a
  // DelaySelectCard still waiting on this emplacement.
  StopAllRoutines();
  if (IsActiveAndEnabled()) {
    StartRoutine(PlayTweenAnim());
  } else if (auto* marker = _PositionAnim.Get()) {
    // With no routine running to look after the marker, it is hidden directly.
    marker->Owner().SetActive(false);
  }
}

// Hides the marker once a tower stands here and does nothing on an empty position. A marker
// already hidden ends at the ActiveSelf test, so repeated calls are harmless. With a scale tween
// the marker shrinks first and is switched off when the tween finishes; without one it goes at
// once.
void LaunchingEmplacement::SetAnimFalse() {
  if (!ShownTurret()) return;
  engine::TweenScale* scale = _ScaleAnim.Get();
  engine::TweenPosition* bounce = _PositionAnim.Get();
  if (bounce == nullptr || !bounce->Owner().ActiveSelf()) return;
  if (scale == nullptr) {
    bounce->Owner().SetActive(false);
    return;
  }
  engine::Handle<engine::GameObject> marker(&bounce->Owner());
  scale->AddOnFinished(
      [marker] {
        if (auto* m = marker.Get()) m->SetActive(false);
      },
      true);
  scale->PlayReverse();
}

// One round lasts about 3 seconds: a wait of 0.5, then five checks each followed by 0.5. An empty
// position restarts its bounce once a round, while a tower that arrives has the marker hidden at
// the next check, about half a second later at most. While unlockTime_ is above 0, the round does
// not begin.
engine::Routine LaunchingEmplacement::PlayTweenAnim() {
  while (true) {
    while (unlockTime_ > 0.0f) co_await engine::NextFrame();
    if (ShownTurret()) {
      SetAnimFalse();
    } else if (engine::TweenPosition* bounce = _PositionAnim.Get()) {
      engine::GameObject& marker = bounce->Owner();
      // Only a hidden marker grows in; a visible one just restarts its bounce. The scale is set to
      // zero first so that the marker does not appear at full size before the tween acts.
      if (!marker.ActiveSelf()) {
        marker.SetActive(true);
        if (engine::TweenScale* scale = _ScaleAnim.Get()) {
          scale->Owner().SetLocalScale(engine::Vec3::Zero());
          scale->ResetToBeginning();
          scale->PlayForward();
        }
      }
      bounce->from = {0.0f, 95.0f, 0.0f};
      bounce->to = {0.0f, 125.0f, 0.0f};
      bounce->ResetToBeginning();
      bounce->PlayForward();
    }
    co_await engine::WaitSeconds(0.5f);
    for (int i = 0; i < 5; ++i) {
      SetAnimFalse();
      co_await engine::WaitSeconds(0.5f);
    }
  }
}

void LaunchingEmplacement::Update() {
  const float dt = engine::Engine::Current().DeltaTime();
  if (unlockTime_ > 0.0f) unlockTime_ -= dt;
  // The disarm countdown stands still while the game is paused, whereas unlockTime_ above keeps
  // running.
  if (isDisarm_ && !GameStateManager::Instance().IsPauseGame()) {
    interval_ -= dt;
    if (interval_ < 0.0f) {
      SetDisarm(false);
      // Carries pos_, the number stored by the latest UpdateEmplacementState, while Disarm reads
      // the number from the name.
      Message::MessageManager::Instance().SendMessage(MessageName::EndDisarm, {pos_});
    }
  }
}

void LaunchingEmplacement::Disarm(float time) {
  // Replaces the remaining time instead of adding to it: with 3 seconds left, Disarm(5) leaves 5.
  // StartDisarm is sent again in that case too.
  interval_ = time;
  SetDisarm(true);
  Message::MessageManager::Instance().SendMessage(MessageName::StartDisarm, {PositionNumber()});
}

void LaunchingEmplacement::OnClick_LockItem(engine::GameObject& go) {
  (void)go;
  // The click itself spends nothing and opens nothing; it only applies the current number of open
  // positions to this object.
  UpdateEmplacementState();
  GuideEventListener::SnedTrigger(GuideTrigger::OnClickUnlockAttackPos);
}

void LaunchingEmplacement::UpdateEmplacementPos() {
  // The first battle position reads entry 0. A name that is no number gives a negative index and
  // ends here.
  const int index = PositionNumber() - PositionManager::BATTLE_EMPTY_POS_BEGIN;
  if (index < 0) return;
  if (auto entry = LayoutEntry("BattlePosConfig", static_cast<std::size_t>(index))) {
    Owner().SetLocalPosition(
        {static_cast<float>(entry->Positon_X), static_cast<float>(entry->Positon_Y), 0.0f});
    return;
  }
  // Reached when the layout has no entry for this position, including when the list does not load.
  // A tower still shown here then has to be placed elsewhere.
  OwnedTurretPtr shown = ShownTurret();
  TurretDataManager* towers = Towers();
  if (!shown || towers == nullptr) return;
  // The item only displays a tower, so the manager's record is fetched and used for the move or
  // removal.
  OwnedTurretPtr owned = towers->GetTurret(shown->OwnedTurretPos);
  if (!owned) return;
  PositionManager* positions = Positions();
  // Asked before GetRandomNormalPosition, so a random position is drawn only when there is one to
  // draw.
  if (positions != nullptr && positions->HasNormalEmptyPos()) {
    towers->MoveTurret(owned->OwnedTurretData, owned->OwnedTurretPos,
                       positions->GetRandomNormalPosition());
    return;
  }
  // No free merge position: the tower waits as a present instead of being lost.
  GameStateManager::Instance().AddWaitToPresentBox(owned->OwnedTurretData->TurretLevel);
  // Comes after the present has been booked with the tower's level, so the tower is counted there
  // before it leaves the manager.
  towers->RemoveTurret(*owned);
  Owner().SetActive(false);
}
