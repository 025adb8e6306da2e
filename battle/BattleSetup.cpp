/*
 * Prepares the shared registries the battle depends on, in two independent steps. InstallFactories
 * gives InstanceDataManager a way to make three managers and gives PoolManager a callback that
 * reports the current chapter. RegisterComponents fills the component registry with the keys under
 * which layouts set members of the emplacement and tower types. The first step stores callables
 * that run later; the second does its work once and ignores repeat calls.
 */
#include "battle/BattleSetup.h"

#include <memory>

#include "battle/DragTowerItem.h"
#include "battle/Emplacement.h"
#include "battle/EmplacementContent.h"
#include "battle/EmplacementParts.h"
#include "battle/InPlayTower.h"
#include "battle/PositionManager.h"
#include "battle/TowerItem.h"
#include "battle/TurretDataManager.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/ui/layout.h"
#include "shell/PoolManager.h"

namespace BattleSetup {

void InstallFactories() {
  using Slot = InstanceDataManager::Slot;
  auto& registry = InstanceDataManager::Instance();
  // The make_unique call sits inside the lambda, so a manager is made only when the registry runs
  // its factory. Keep the template type, the slot and the type being made in step when adding one.
  registry.SetFactory<BattlePosManager>(Slot::BattlePosManager,
                                        [] { return std::make_unique<BattlePosManager>(); });
  registry.SetFactory<PositionManager>(Slot::PositionManager,
                                       [] { return std::make_unique<PositionManager>(); });
  registry.SetFactory<TurretDataManager>(Slot::TurretDataManager,
                                         [] { return std::make_unique<TurretDataManager>(); });
  // The position layouts are per chapter: the loader reads the chapter being played.
  PoolManager::SetCurrentChapterIdSource([]() -> std::optional<int> {
    // Nothing is captured: manager and row are looked up on each call, so the answer follows a
    // change of chapter and no stale pointer is kept.
    auto* chapters = InstanceDataManager::Instance().ChapterDataManager();
    const ::ChapterDataModel* row = chapters ? chapters->ChapterDataModel() : nullptr;
    // No manager or no row gives an empty optional rather than a made-up number; a row whose
    // ChapterId is 7 gives 7.
    return row ? std::optional<int>(row->ChapterId) : std::nullopt;
  });
}

namespace {
// Holds the bindings both emplacement types share, so a field added to IEmplacement needs its key
// only here. T must derive from IEmplacement for these member pointers to bind.
template <class T>
void EmplacementFields(engine::ComponentBinder<T> binder) {
  binder.Field("_TowerItem", &IEmplacement::_TowerItem)
      .Field("_SmokeAnim", &IEmplacement::_SmokeAnim)
      .Field("_DieAnim", &IEmplacement::_DieAnim)
      .Field("_HighReplaceAnim", &IEmplacement::_HighReplaceAnim);
}
}  // namespace

void RegisterComponents() {
  // This flag is separate from the one in BattlePlaySetup: calling one function registers nothing
  // for the other, so both are needed.
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::ComponentRegistry::Instance();
  r.Register<EmplacementContent>("EmplacementContent")
      .Field("_NormalPlatForm", &EmplacementContent::_NormalPlatForm)
      .Field("_BattlePlatForm", &EmplacementContent::_BattlePlatForm);
  EmplacementFields(r.Register<StandbyEmplacement>("StandbyEmplacement"));
  // The argument is evaluated first, so the launching type's own six fields are bound before the
  // helper adds the four shared ones to the same binder. The standby type has just those four.
  EmplacementFields(r.Register<LaunchingEmplacement>("LaunchingEmplacement")
                        .Field("_GuidePos", &LaunchingEmplacement::_GuidePos)
                        .Field("_PositionAnim", &LaunchingEmplacement::_PositionAnim)
                        .Field("_ScaleAnim", &LaunchingEmplacement::_ScaleAnim)
                        .Field("_Collinder", &LaunchingEmplacement::_Collinder)
                        .Field("_LockItem", &LaunchingEmplacement::_LockItem)
                        .Field("_UnlockNumber", &LaunchingEmplacement::_UnlockNumber));
  r.Register<TowerItem>("TowerItem")
      .Field("_DragTower", &TowerItem::_DragTower)
      .Field("_Idle", &TowerItem::_Idle)
      .Field("_IdleSprite", &TowerItem::_IdleSprite)
      .Field("_IdleLevelLabel", &TowerItem::_IdleLevelLabel)
      .Field("_IdleLevelBottom", &TowerItem::_IdleLevelBottom)
      .Field("_InPlay", &TowerItem::_InPlay)
      .Field("_InPlayRotate", &TowerItem::_InPlayRotate)
      .Field("_MergeAnim", &TowerItem::_MergeAnim)
      .Field("_MergeSpriteAnim", &TowerItem::_MergeSpriteAnim)
      .Field("_FreeAddParti", &TowerItem::_FreeAddParti);
  // Component names and field names are separate keys: this one names the type, while _MergeAnim
  // above is a field of TowerItem.
  r.Register<MergeAnim>("MergeAnim")
      .Field("_Tower1", &MergeAnim::_Tower1)
      .Field("_Tower2", &MergeAnim::_Tower2)
      .Field("_TowerLevel1", &MergeAnim::_TowerLevel1)
      .Field("_TowerLevel2", &MergeAnim::_TowerLevel2)
      .Field("_AnimCtr", &MergeAnim::_AnimCtr)
      .Field("clipName", &MergeAnim::clipName);
  r.Register<ShakeTower>("ShakeTower")
      .Field("_DragTowerItem", &ShakeTower::_DragTowerItem)
      .Field("_Effect", &ShakeTower::_Effect);
  r.Register<DragTowerItem>("DragTowerItem")
      .Field("_SelfTowerItem", &DragTowerItem::_SelfTowerItem);
  r.Register<EmplacementBGSprite>("EmplacementBGSprite")
      .Field("_Tower", &EmplacementBGSprite::_Tower)
      .Field("_BG", &EmplacementBGSprite::_BG);
  // The spelling is part of the key. Changing it here alone would leave layouts that use this name
  // without a match.
  r.Register<EmplacementCollinder>("EmplacementCollinder")
      .Field("_AirItemShade", &EmplacementCollinder::_AirItemShade);
  // It has no fields to fill, but still needs an entry so that a layout can name it.
  r.Register<TrashContent>("TrashContent");
  r.Register<NoPlayRangeContent>("NoPlayRangeContent")
      .Field("_LB", &NoPlayRangeContent::_LB)
      .Field("_RT", &NoPlayRangeContent::_RT);
  // BattlePlaySetup binds these same two members again for InPlayTowerShooter, under that type's
  // own name. A further field in InPlayTower that layouts should set on both needs a line in each
  // place.
  r.Register<InPlayTower>("InPlayTower")
      .Field("_InPlayLevelLabel", &InPlayTower::_InPlayLevelLabel)
      .Field("_InPlayLevelBottom", &InPlayTower::_InPlayLevelBottom);
}

}  // namespace BattleSetup
