/*
 * Fills three notice windows and wires up their buttons. The compensation window builds a box,
 * enters it in the journal and, on a tap, closes itself and hands the box to the window that opens
 * it. The new-tower and new-monster windows instead depend on their payload: each casts it to its
 * own model, closes at once if that fails, and otherwise picks texts and sprites from a small
 * fixed table.
 */
#include "screens/box/NoticeWindows.h"

#include <utility>

#include "data/managers/BoxRewardController.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/PendingRewardJournal.h"
#include "data/managers/RewardWindows.h"
#include "screens/OpenBoxModel.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

// ==== CompensationView ===========================================================================

namespace {

// The compensation box, written to the pending-reward journal.
std::shared_ptr<OpenBoxModel> CompensationBox() {
  auto box = std::make_shared<OpenBoxModel>(BoxRewardController().GetOldUserCompensationReward());
  // Each call writes a new journal entry, so the result has to be kept and reused; box_ does that
  // between showing the window and the tap. The returned id goes into the box, which then carries
  // its own entry along.
  box->JournalId = PendingRewardJournal::Instance().AddBox(
      *box, GameStateManager::Instance().CurOpeningBoxId, "compensation");
  return box;
}

}  // namespace

void CompensationView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>&) {
  // Written down as soon as the player is told of it: a game left before the tap credits the box
  // at the next start.
  if (GameStateManager::Instance().CompensationBeforeLevel > 0) box_ = CompensationBox();
  // The click handler goes through a handle, so a click that outlives the view finds null and does
  // nothing.
  engine::Handle<CompensationView> self = this;
  ScreenUtils::BindClick(_OpenBtn.Get(), [self] {
    if (CompensationView* view = self.Get()) view->ClickOpenBtn();
  });
}

void CompensationView::ClickOpenBtn() {
  // Stops a second tap during closing from opening another box.
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  GameUIUtils::CloseWindow(WindowID::CompensationView);
  // Still empty when CompensationBeforeLevel was not above 0 on show; the box is then built and
  // journaled only now.
  if (!box_) box_ = CompensationBox();
  // Moved, so the view gives up its reference and the box belongs to the opening window's side.
  RewardWindows::Current().ShowOpenBox(std::move(box_));
}

// ==== RewardView =================================================================================

void NewTurretItem::UpdateNewTurretItem(int turretType) {
  m_turretType = turretType;
  if (auto* sprite = _TurretSprite.Get()) {
    // Set for each type, before the range check below, so a type outside the table still changes
    // the picture.
    sprite->spriteName = TURRET_SPRITE_NAME + std::to_string(turretType);
  }
  static const struct {
    const char* name;
    const char* des;
  } kTexts[] = {
      {"SINGLE TARGET TOWER", "Deal high damage with okey range."},
      {"POISON TOWER", "Make enemies poisoned, dealing them damage for a time."},
      {"FROST TOWER", "Fight enemies and freeze them in their tracks."},
      {"ARCANE TOWER", "Deal damage on multiple targets at once."},
  };
  // Types count from 1 and the table from 0: type 3 reads index 2, the frost tower. Outside 1 to 4
  // the name and description stay as they were.
  if (turretType < 1 || turretType > 4) return;
  const auto& text = kTexts[turretType - 1];
  if (auto* name = _TurretName.Get()) name->SetText(text.name);
  if (auto* des = _TUrretDes.Get()) des->SetText(text.des);
}

void RewardView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  auto model = std::dynamic_pointer_cast<RewardViewModel>(contextData);
  if (!model) {
    GameUIUtils::CloseWindow(WindowID::RewardView);
    return;
  }
  for (engine::GameObject* button : {_CloseBtn.Get(), _ConfirmBtn.Get()}) {
    // Captures nothing and closes by window id, so the handler does not depend on this view still
    // existing.
    ScreenUtils::BindClick(button, [] { GameUIUtils::CloseWindow(WindowID::RewardView); });
  }
  // For NewTurret, RewardNumber is used as the tower type, not as an amount. Other reward types
  // leave the item untouched.
  if (model->RewardType == RewardType::NewTurret) {
    if (NewTurretItem* item = _NewTurretItem.Get()) {
      item->Owner().SetActive(true);
      item->UpdateNewTurretItem(model->RewardNumber);
    }
  }
}

// ==== NewMonsterView =============================================================================

void NewMonsterView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  auto model = std::dynamic_pointer_cast<NewMonsterViewModel>(contextData);
  if (!model) {
    GameUIUtils::CloseWindow(WindowID::NewMonsterView);
    return;
  }
  // Bound before the colour search, so the window can be closed even when no colour matches.
  ScreenUtils::BindClick(_ConfirmBtn.Get(),
                         [] { GameUIUtils::CloseWindow(WindowID::NewMonsterView); });
  static const struct {
    const char* colour;
    const char* text;
  } kColours[] = {
      {NewMonsterViewModel::GREEN, "This monster has damage reduction against Poison Tower!"},
      {NewMonsterViewModel::RED, "This monster has damage reduction against Single Target Tower!"},
      {NewMonsterViewModel::BLUE, "This monster has damage reduction against Frost Tower!"},
      {NewMonsterViewModel::VIOLET, "This monster has damage reduction against Arcane Tower!"},
  };
  for (const auto& entry : kColours) {
    // The matching colour gives both the text and the suffix of all three sprite names. With no
    // match the loop runs out and sprites and text keep their previous content.
    if (model->monsterStr != entry.colour) continue;
    const std::string colour = entry.colour;
    if (auto* s = _TurretSprite.Get()) s->spriteName = "tower_" + colour;
    if (auto* s = _BulletSprite.Get()) s->spriteName = "bullet_" + colour;
    if (auto* s = _EnemySprite.Get()) s->spriteName = "enemy_" + colour;
    if (auto* des = _des.Get()) des->SetText(entry.text);
    return;
  }
}
