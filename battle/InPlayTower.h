#pragma once
// battle/InPlayTower.h — the in-play look's scene item of a tower on a battle position.
//
// Sits on the root of each in-play layout ("UIPrefab/Item/InplayTowerItem/<type>"). The tower
// item hands it the tower's record, attribute row and turning part on every change of look or
// row (UpdateInPlayTower) and its merge level (UpdateLevel). This class holds what the tower item
// gives and shows the level; aiming and firing are the towers-in-play code's, which overrides
// UpdateInPlayTower and UpdateTarget and runs in CustomFixedUpdate.

#include <memory>
#include <optional>

#include "battle/TurretModels.h"
#include "data/tables/TableModels.h"
#include "engine/handle.h"
#include "engine/ui/widget.h"
#include "shell/ItemBase.h"

class TowerItemMgr;

class InPlayTower : public ItemBase {
 public:
  engine::Handle<engine::Label> _InPlayLevelLabel;
  engine::Handle<engine::GameObject> _InPlayLevelBottom;

  // Takes the manager's row and record and the part that turns toward the target.
  virtual void UpdateInPlayTower(const TowerItemMgr& manager, engine::GameObject* rotate);
  // The label shows the level; the underline shows for 6, 9, 66, 99, 666 and 999.
  virtual void UpdateLevel(int level);
  virtual void UpdateTarget() {}
  // After a turn of the turning part: the level mark stays upright under the tower.
  void KeepLevelUpright();

  const TurretAttributeModel& AttributeModel() const { return m_model; }
  const OwnedTurretPtr& State() const { return m_state; }
  engine::GameObject* InPlayRotate() const { return _InPlayRotate.Get(); }

 protected:
  void OnItemStart() override {}

  TurretAttributeModel m_model;
  OwnedTurretPtr m_state;
  engine::Handle<engine::GameObject> _InPlayRotate;

 private:
  std::optional<engine::Vec3> levelHome_;  // the level mark's place in the layout, unturned
};
