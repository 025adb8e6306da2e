/*
 * Fills the two unlock pop-ups from their payloads and controls how they close. Each show step
 * casts the payload and closes the window at once if the cast fails; otherwise it writes the
 * labels and sprites and starts a routine that binds the closing tap after a delay. The tower
 * notice looks up its card's level and then the table row for that level, and derives the figures
 * it shows from that row. Its close path runs from ClickClose to CloseStep, which records the card
 * as new and may trigger the guide. The attribute notice only closes its window and records
 * nothing.
 */
#include "screens/cards/UnlockViews.h"

#include <string>

#include "battle/TurretDataUtils.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/UnlockViewModels.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/common/ScreenUtils.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/SoundManager.h"

using CardScreenUtils::FormatF3;
using CardScreenUtils::SetLabel;
using CardScreenUtils::SetSprite;

// =================================================================================================
// UnlockTurretView
// =================================================================================================

void UnlockTurretView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  // The cast gives null for a missing payload and for one of another type. Either case, or a
  // missing manager, closes the window directly without going through CloseStep, so nothing is
  // recorded as new.
  auto model = std::dynamic_pointer_cast<UnlockTurretViewModel>(contextData);
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  if (!model || cards == nullptr || tables == nullptr) {
    GameUIUtils::CloseWindow(WindowID::UnlockTurretView);
    return;
  }
  // Set before the table lookup, as is the routine below: a card without its row returns early
  // further down, yet it must still be closable and still be recorded as new when closed.
  hasPayload_ = true;
  turretType = model->type;
  StartRoutine(DelaySetClose());
  const int turretId = TurretDataUtils::GetTurretID(turretType, TurretRarity::Normal);
  const int level = cards->GetTurretCardLevel(turretType, TurretRarity::Normal);
  QeBehaviorEventTracker::TrackUnlockTower(turretId);

  SoundManager::Instance().PlayAudioClip(AudioName::CardLevelUp);
  SetSprite(_CardSprite, "Big/" + ToString(turretType));
  SetLabel(_Des, TurretDataUtils::GetTurretDes(turretType));
  auto dic = tables->TurretAttributeModelDic();
  const TurretAttributeLevelDic* levels = dic->Find(turretId);
  const TurretAttributeModel* r = levels != nullptr ? levels->Find(level) : nullptr;
  if (r == nullptr) {
    // A card without its table row shows its name and picture only.
    Utils::Debugger::LogError("UnlockTurretView: no tower row for " + std::to_string(turretId) +
                              " at level " + std::to_string(level));
    return;
  }
  // There may be no level-up model for the current level; MAX_COST then takes the place of the
  // card cost. The level comparison below turns true from level 25 on.
  const auto next = cards->GetTurretCardLevelUpModel(turretType, TurretRarity::Normal);
  if (CardBody* body = _Card.Get()) {
    body->SetCardBody(TurretDataUtils::GetTurretName(turretType), r->Level, r->Level > 24,
                      next ? next->LevelUpCostCard : TurretCardDataManager::MAX_COST,
                      cards->GetTurretCardCount(turretType, TurretRarity::Normal));
  }
  BigNumber dps;
  dps.SetNumber(r->ATK);
  // Damage per second is attack times the inverse of the cooldown: ATK 30 with a cooldown of 1.5 s
  // gives 30 × 0.667, about 20. A cooldown of zero or less gives 0 instead of dividing by zero.
  dps.Times(r->Cooldown > 0.0f ? 1.0 / static_cast<double>(r->Cooldown) : 0.0);
  SetLabel(_DpsNumber, dps.ToString());

  // Fills one attribute line. An index past the end of the list or an empty handle is skipped, so
  // a layout with fewer lines than a tower has attributes still works.
  auto row = [this](std::size_t index, const std::string& title, const std::string& icon,
                    const std::string& value, const std::string& unit) {
    if (index >= _InfoList.size()) return;
    if (TowerAttributeInfo* info = _InfoList[index].Get()) {
      info->SetAttribute(false, title, icon, value, "", true, false, unit);
    }
  };
  row(0, "damage", "ATK", r->ATK.ToString(), "");
  row(1, "HIT SPEED", "Cooldown", FormatF3(r->Cooldown), "sec");
  row(2, "range", "Range", FormatF3(r->Range), "");
  switch (turretType) {
    case TurretType::Poison_Bottle:
      row(3, "dot damage", "DotATK", r->DotATK.ToString(), "");
      row(4, "duration", "Time", FormatF3(r->DotDuration), "");
      break;
    case TurretType::Ice_Pot:
      row(3, "slowdown", "SpeedCutValue", FormatF3(r->SpeedCutValue), "");
      row(4, "duration", "Time", FormatF3(r->SpeedCutDuration), "");
      break;
    case TurretType::Arcane_Jewelry:
      row(3, "explosion radius", "ScatteringRadius", FormatF3(r->ScatteringRadius), "");
      break;
    case TurretType::Mortal_Glove:
      row(3, "crit chance", "CritProb", FormatF3(r->CritProb), "");
      row(4, "crit multiple", "CritMultiple", FormatF3(r->CritMultiple), "");
      break;
    case TurretType::Purple_Chomper:
      row(3, "deepen damage", "AmplifyDmg", FormatF3(r->AmplifyDmg), "");
      row(4, "duration", "Time", FormatF3(r->AmplifyDmgTime), "");
      break;
    default:
      break;
  }
}

engine::Routine UnlockTurretView::DelaySetClose() {
  co_await engine::WaitSeconds(2.0f);
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { ClickClose(); });
}

void UnlockTurretView::ClickClose() {
  // This method is public and can be called without passing through BindClick, so it checks for
  // itself. A second call during the fade-out would otherwise add the card to the new list twice.
  if (IsClosing()) return;
  ScreenUtils::PlayButton();
  CloseStep();
}

void UnlockTurretView::CloseStep() {
  GameUIUtils::CloseWindow(WindowID::UnlockTurretView);
  if (!hasPayload_) return;
  GameStateManager::Instance().NewCard().push_back(turretType);
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  // With 4 cards unlocked nothing is sent; with 5 or more the trigger goes out on each close, so
  // its receiver must cope with repeats.
  if (cards != nullptr && cards->GetTurretCardUnlockCount() > 4) {
    ScreenUtils::SendTrigger(GuideTrigger::On5CardUnlock);
  }
}

// =================================================================================================
// UnlockAttributeCardView
// =================================================================================================

void UnlockAttributeCardView::OnShowWindow(
    const std::shared_ptr<BaseWindowContextData>& contextData) {
  auto model = std::dynamic_pointer_cast<UnlockAttributeCardViewModel>(contextData);
  if (!model) {
    GameUIUtils::CloseWindow(WindowID::UnlockAttributeCardView);
    return;
  }
  m_cardID = model->AttributeCardID;
  SetSprite(_CardSprite, "AttributeCard/" + std::to_string(m_cardID));
  SetLabel(_CardName, AttributeCardUtils::GetCardName(m_cardID));
  // The row is read for level 1, since a card that has just been unlocked is shown with its first
  // value. The number is a fraction: 0.25 becomes the sign, then 25, then "%".
  const auto row = AttributeCardUtils::GetAttributeCard(std::to_string(m_cardID), 1);
  SetLabel(_CardNumber, CardScreenUtils::AttributeSign(m_cardID) +
                            CardScreenUtils::FormatGeneral(
                                AttributeCardUtils::GetAttributeNumber(row) * 100.0f) +
                            "%");
  // Without a name model the description label keeps the text it already had.
  if (const auto name = AttributeCardUtils::GetAttributeCardNameModel(m_cardID)) {
    SetLabel(_CardDes, name->CardDis);
  }
  StartRoutine(DelaySetClose());
}

engine::Routine UnlockAttributeCardView::DelaySetClose() {
  co_await engine::WaitSeconds(2.0f);
  // The whole panel takes the tap here, not a separate button. The window must also still be
  // showing, so a late tap does not ask for a second close.
  ScreenUtils::BindClick(_PanelObj.Get(), [this] {
    if (!IsClosing() && GameUIUtils::IsShowWindow(WindowID::UnlockAttributeCardView)) {
      GameUIUtils::CloseWindow(WindowID::UnlockAttributeCardView);
    }
  });
}
