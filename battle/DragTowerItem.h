#pragma once
// battle/DragTowerItem.h — dragging a tower with the finger.
//
// DragTowerItem sits on the draggable child of every tower item. It follows the finger, draws
// its tower above the others (panel sorting order 5, 3 afterwards) at twice its size, shows the
// in-play look while the tower hovers outside the no-play rectangle, and at release hands the
// drop to the owned-tower manager through DragTowerItemCtr by the tag of what lies under the
// finger: "Cell" (an emplacement's drop target) moves the tower there, or merges / exchanges
// with the tower already standing there; "Tower" merges or exchanges with that tower; "Trash"
// throws it away; anything else, or nothing, sends it home. A drop never overwrites a tower.
// The tower item, the emplacements and the field follow from the manager's messages.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "battle/TurretModels.h"
#include "engine/component.h"
#include "engine/ui/collider.h"

class TowerItem;
class TurretDataManager;
class NoPlayRangeContent;

class DragTowerItemCtr {
 public:
  OwnedTurretPtr userOwnedTower;
  TurretDataManager* dataManager = nullptr;

  void OnDragStart(engine::GameObject& towerItem);
  // Moves onto the emplacement's position, or merges / exchanges with its tower; false when the
  // drop changes nothing (the tower goes home).
  bool MoveCell(engine::GameObject& emplacement);
  // Merges or exchanges with the tower shown by that tower item; false when it shows none.
  bool MoveTower(engine::GameObject& towerItem);
  void RemoveTower();

 private:
  // The dragged tower still stands where the drag began.
  bool DraggedStillHome() const;
  bool MergeWith(const OwnedTurretPtr& target);
};

class DragTowerItem : public engine::Component, public engine::PointerHandler {
 public:
  using DragTowerHandler = std::function<void()>;

  engine::Handle<TowerItem> _SelfTowerItem;

  bool IsInPlay() const;
  DragTowerItemCtr& Controller() { return *controller_; }

  int AddDragTowerStartListener(DragTowerHandler handler);
  int AddDragTowerReleaseListener(DragTowerHandler handler);
  void RemoveDragTowerListener(int token);

  void OnDragStart() override;
  void OnDrag(engine::Vec2 delta) override;
  void OnDragEnd(engine::GameObject* droppedOn) override;

 protected:
  void Start() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  void Release(engine::GameObject* surface);
  TowerItem* Item() const;

  std::unique_ptr<DragTowerItemCtr> controller_ = std::make_unique<DragTowerItemCtr>();
  engine::Handle<NoPlayRangeContent> noPlayInRange_;
  bool isInPlayState_ = false;
  bool dragging_ = false;
  std::vector<std::pair<int, DragTowerHandler>> onDragTowerStartEvent_;
  std::vector<std::pair<int, DragTowerHandler>> onDragTowerReleaseEvent_;
  int nextToken_ = 1;
};
