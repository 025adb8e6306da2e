/*
 * Turns a finger drag into at most one change asked of the owned-tower manager. The drag start
 * stores the tower's record in the controller, each move shifts the object and tests it against
 * the no-play rectangle, and the end first restores the resting look, then picks the action by the
 * tag of the surface. The controller checks that the stored tower still stands at its position
 * before it changes anything, because the field can change while the finger is down. A disable in
 * mid-drag ends the gesture without a drop, and the flag dragging_ keeps the two endings from both
 * running.
 */
#include "battle/DragTowerItem.h"

#include <charconv>
#include <stdexcept>

#include "battle/EmplacementParts.h"
#include "battle/PositionManager.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/screen.h"
#include "engine/ui/tween.h"
#include "guides/GuideEventListener.h"
#include "shell/Debugger.h"
#include "shell/MessageManager.h"

namespace {

constexpr int kDragSortingOrder = 5;
constexpr int kRestSortingOrder = 3;

// Takes the whole name or nothing: "12" gives 12, while "12a", an empty name or a number too large
// for int throws. The exception passes through MoveCell and Release to OnDragEnd, which wraps it.
int PositionOfName(const std::string& name) {
  int value = 0;
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(name.data(), end, value);
  if (ec != std::errc() || ptr != end || name.empty()) {
    throw std::invalid_argument("the emplacement name \"" + name + "\" is not a position number");
  }
  return value;
}

void SetSortingOrder(TowerItem* item, int order) {
  if (item == nullptr) return;
  if (auto* panel = item->GetComponent<engine::Panel>()) panel->sortingOrder = order;
}

// Walks a copy, so a handler may add or remove listeners without invalidating the loop. A listener
// removed during the round is still called in that round.
void Raise(const std::vector<std::pair<int, DragTowerItem::DragTowerHandler>>& handlers) {
  auto copy = handlers;
  for (auto& [token, handler] : copy) {
    if (handler) handler();
  }
}

}  // namespace

// ==== DragTowerItemCtr
// =============================================================================

void DragTowerItemCtr::OnDragStart(engine::GameObject& towerItem) {
  auto* item = towerItem.GetComponent<TowerItem>();
  // An object without a TowerItem leaves the record null, and DraggedStillHome then refuses the
  // move, merge or trash that follows.
  userOwnedTower = item ? item->UserOwnedTurret() : nullptr;
  dataManager = InstanceDataManager::Instance().TurretDataManager();
}

// Looks up the position the drag began at and compares the data found there with the stored data.
// An emptied position fails, and so does one that now holds another tower.
bool DragTowerItemCtr::DraggedStillHome() const {
  if (dataManager == nullptr || !userOwnedTower) return false;
  OwnedTurretPtr now = dataManager->GetTurret(userOwnedTower->OwnedTurretPos);
  return now && now->OwnedTurretData == userOwnedTower->OwnedTurretData;
}

// Callers must have passed DraggedStillHome first, since the stored record and the manager are
// used here without a test. A target at the dragged tower's own position is refused, which keeps a
// tower from being merged with itself.
bool DragTowerItemCtr::MergeWith(const OwnedTurretPtr& target) {
  if (!target || target->OwnedTurretPos == userOwnedTower->OwnedTurretPos) return false;
  dataManager->MergeTurret(userOwnedTower->OwnedTurretData, userOwnedTower->OwnedTurretPos,
                           target->OwnedTurretData, target->OwnedTurretPos);
  GuideEventListener::SnedTrigger(GuideTrigger::OnMergeToBattleTurret);
  return true;
}

bool DragTowerItemCtr::MoveCell(engine::GameObject& emplacement) {
  // The name is read before the other tests, so a name that is no number throws even when the
  // dragged tower has already gone.
  const int target = PositionOfName(emplacement.Name());
  if (!DraggedStillHome()) return false;
  const int origin = userOwnedTower->OwnedTurretPos;
  if (target == origin) return false;
  // A drop on the cell of an occupied slot is a drop on its tower.
  if (OwnedTurretPtr there = dataManager->GetTurret(target)) return MergeWith(there);
  PositionManager* positions = InstanceDataManager::Instance().PositionManager();
  // The kind of position decides which empty test is asked. Without a position manager no position
  // counts as free, and the tower goes home.
  const bool free = positions != nullptr && (PositionManager::IsBattlePosition(target)
                                                 ? positions->IsBattleEmptyPos(target)
                                                 : positions->IsNormalEmptyPos(target));
  if (!free) return false;
  dataManager->MoveTurret(userOwnedTower->OwnedTurretData, origin, target);
  // Only a step from the merge field into battle raises the trigger: 5 to 101 does, 101 to 102 and
  // 101 to 5 do not.
  if (origin < 100 && target > 100)
    GuideEventListener::SnedTrigger(GuideTrigger::OnMoveToBattleTurret);
  return true;
}

// If the item still shows a tower that the manager no longer holds, the lookup gives null,
// MergeWith refuses it and the dragged tower goes home.
bool DragTowerItemCtr::MoveTower(engine::GameObject& towerItem) {
  auto* item = towerItem.GetComponent<TowerItem>();
  OwnedTurretPtr shown = item ? item->UserOwnedTurret() : nullptr;
  if (!shown || !DraggedStillHome()) return false;
  // The manager's record of that position is the truth (the display only mirrors it).
  return MergeWith(dataManager->GetTurret(shown->OwnedTurretPos));
}

void DragTowerItemCtr::RemoveTower() {
  if (!DraggedStillHome()) return;
  dataManager->TrashTurret(*userOwnedTower);
}

// ==== DragTowerItem
// ================================================================================

TowerItem* DragTowerItem::Item() const {
  // The wired handle comes first and the parent is the fallback. The result can still be null, so
  // callers test it.
  if (TowerItem* item = _SelfTowerItem.Get()) return item;
  engine::GameObject* parent = Owner().Parent();
  return parent ? parent->GetComponent<TowerItem>() : nullptr;
}

// Climbs four parents to reach the object that has the NoPlayRange child; a shallower tree ends
// the loop with null. Without the rectangle dragging still works, but IsInPlay stays false and the
// in-play look is not shown.
void DragTowerItem::Start() {
  engine::GameObject* ancestor = &Owner();
  for (int i = 0; i < 4 && ancestor != nullptr; ++i) ancestor = ancestor->Parent();
  engine::GameObject* range = ancestor ? ancestor->FindChild("NoPlayRange") : nullptr;
  noPlayInRange_ = range ? range->GetComponent<NoPlayRangeContent>() : nullptr;
  if (!noPlayInRange_)
    Utils::Debugger::LogError("DragTowerItem: no NoPlayRange beside the platforms");
}

bool DragTowerItem::IsInPlay() const {
  NoPlayRangeContent* range = noPlayInRange_.Get();
  if (range == nullptr) return false;
  engine::GameObject* lb = range->_LB.Get();
  engine::GameObject* rt = range->_RT.Get();
  if (lb == nullptr || rt == nullptr) return false;
  const engine::Vec3 p = Owner().Position();
  const engine::Vec3 a = lb->Position();
  const engine::Vec3 b = rt->Position();
  // Relies on _LB holding the smaller coordinates. The border counts as inside: with corners (0,0)
  // and (10,5), x = 10 is not in play and x = 10.1 is.
  return p.x < a.x || p.x > b.x || p.y < a.y || p.y > b.y;
}

int DragTowerItem::AddDragTowerStartListener(DragTowerHandler handler) {
  // Both listener lists draw tokens from one counter, so a token belongs to one list only and
  // RemoveDragTowerListener can search both without being told which.
  onDragTowerStartEvent_.emplace_back(nextToken_, std::move(handler));
  return nextToken_++;
}

int DragTowerItem::AddDragTowerReleaseListener(DragTowerHandler handler) {
  onDragTowerReleaseEvent_.emplace_back(nextToken_, std::move(handler));
  return nextToken_++;
}

void DragTowerItem::RemoveDragTowerListener(int token) {
  std::erase_if(onDragTowerStartEvent_, [token](const auto& e) { return e.first == token; });
  std::erase_if(onDragTowerReleaseEvent_, [token](const auto& e) { return e.first == token; });
}

void DragTowerItem::OnDragStart() {
  TowerItem* item = Item();
  // An empty slot starts no drag: dragging_ stays false, and the later OnDrag and OnDragEnd calls
  // of the gesture do nothing.
  if (item == nullptr || !item->UserOwnedTurret()) return;
  dragging_ = true;
  // A position tween left on the object would write the same local position that OnDrag moves.
  if (auto* old = Owner().GetComponent<engine::TweenPosition>())
    engine::Engine::Current().Destroy(old);
  item->RemoveScalePulse();  // a pulse still running would fight the drag's scale
  SetSortingOrder(item, kDragSortingOrder);
  GameStateManager::Instance().TowerIsInDragging = true;
  if (!controller_) controller_ = std::make_unique<DragTowerItemCtr>();
  controller_->OnDragStart(item->Owner());
  Owner().SetLocalScale({2.0f, 2.0f, 2.0f});
  isInPlayState_ = false;
  Message::MessageManager::Instance().SendMessage(Message::MessageName::DragTurretStart);
  Raise(onDragTowerStartEvent_);
}

void DragTowerItem::OnDrag(engine::Vec2 delta) {
  if (!dragging_) return;
  // The screen runs y down; the parent's space may be scaled.
  const engine::Vec3 world{delta.x / engine::Screen::kUnitsPerWorldUnit,
                           -delta.y / engine::Screen::kUnitsPerWorldUnit, 0.0f};
  // TransformVector treats the step as a direction and leaves out the parent's translation. Under
  // a parent scaled by 2, a world step of 1 becomes a local step of 0.5, so the tower keeps pace
  // with the finger.
  engine::Vec3 local = world;
  if (engine::GameObject* parent = Owner().Parent())
    local = parent->WorldToLocal().TransformVector(world);
  Owner().SetLocalPosition(Owner().LocalPosition() + local);
  const bool inPlay = IsInPlay();
  // The item is told only when the tower crosses the border, not on each move.
  if (inPlay != isInPlayState_) {
    isInPlayState_ = inPlay;
    if (TowerItem* item = Item()) item->UpdateInPlay(inPlay);
  }
}

void DragTowerItem::OnDragEnd(engine::GameObject* droppedOn) {
  if (!dragging_ || !Owner().ActiveInHierarchy()) return;
  // Cleared before Release, because the manager's change can disable this object. OnDisable would
  // otherwise take the drag for a running one and announce the release a second time.
  dragging_ = false;
  try {
    Release(droppedOn);
  } catch (const std::exception& e) {
    throw std::invalid_argument(std::string("Source: DragTowerItem\nMessage: ") + e.what() +
                                "\nStackTrace: DragTowerItem::OnDragEnd");
  }
}

void DragTowerItem::Release(engine::GameObject* surface) {
  TowerItem* item = Item();
  // The resting look, the global flag and the notices are settled before the drop is handled, so
  // an exception from a bad emplacement name leaves no drag state behind.
  SetSortingOrder(item, kRestSortingOrder);
  GameStateManager::Instance().TowerIsInDragging = false;
  isInPlayState_ = false;
  if (item != nullptr) item->UpdateInPlay(false);
  Owner().SetLocalScale(engine::Vec3::One());
  Message::MessageManager::Instance().SendMessage(Message::MessageName::DragTurretRelease);
  Raise(onDragTowerReleaseEvent_);

  // The drop may destroy this component while the manager carries it out; stayPut asks the handle
  // and then does nothing.
  engine::Handle<DragTowerItem> self(this);
  auto goHome = [&] {
    if (TowerItem* i = Item()) i->TurretBackAnim();
  };
  // After a successful drop the tower is shown by its new slot, so this child snaps back to its
  // own origin, ready for the next tower of this slot.
  auto stayPut = [&] {
    if (DragTowerItem* me = self.Get()) me->Owner().SetLocalPosition(engine::Vec3::Zero());
  };
  if (surface == nullptr) {
    goHome();
  } else if (surface->CompareTag("Cell")) {
    // The tagged surface is a child of the emplacement, and it is the emplacement whose name holds
    // the position number.
    engine::GameObject* emplacement = surface->Parent();
    if (emplacement != nullptr && controller_->MoveCell(*emplacement))
      stayPut();
    else
      goHome();
  } else if (surface->CompareTag("Tower")) {
    engine::GameObject* towerItem = surface->Parent();
    if (towerItem != nullptr && controller_->MoveTower(*towerItem))
      stayPut();
    else
      goHome();
  } else if (surface->CompareTag("Trash")) {
    controller_->RemoveTower();
    stayPut();
  } else {
    goHome();
  }
}

void DragTowerItem::OnDisable() {
  if (dragging_ && !IsDestroyed()) {
    // The tower left its slot while the finger held it (an automatic merge took it, a closed
    // battle position gave it away): the drag ends here as a release ends it, without a drop,
    // so the slot's next tower rests at the normal order and the buy bar comes back.
    SetSortingOrder(Item(), kRestSortingOrder);
    GameStateManager::Instance().TowerIsInDragging = false;
    isInPlayState_ = false;
    Message::MessageManager::Instance().SendMessage(Message::MessageName::DragTurretRelease);
    Raise(onDragTowerReleaseEvent_);
  }
  // Runs on each disable, dragged or not, so a slot switched off in mid-animation does not come
  // back displaced or enlarged. With dragging_ false, the rest of the gesture is ignored.
  dragging_ = false;
  Owner().SetLocalPosition(engine::Vec3::Zero());
  Owner().SetLocalScale(engine::Vec3::One());
}

void DragTowerItem::OnApplicationPause(bool paused) {
  (void)paused;
  // Pausing and resuming are treated alike. A child exactly at its origin is at rest; one anywhere
  // else is sent home.
  if (Owner().LocalPosition() == engine::Vec3::Zero()) return;
  if (TowerItem* item = Item()) item->TurretBackAnim();
}
