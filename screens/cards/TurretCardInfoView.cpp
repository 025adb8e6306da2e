/*
 * Fills the detail window of one card and keeps it current. UpdateView is the single refresh: it
 * re-reads the card's state, rebinds the buttons and hands over to FillRows, and both the first
 * show and the card messages lead to it. The attribute rows and the real-data button look up their
 * table row by the cardLevel set there, so UpdateView has to run before either. Holding the
 * real-data button overwrites the damage rows in place, and releasing it recomputes them through
 * FillAttackRows.
 */
#include "screens/cards/TurretCardInfoView.h"

#include <string>

#include "battle/TurretDataUtils.h"
#include "data/managers/AttributeCardManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/ui/collider.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/cards/CardViewModels.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

using CardScreenUtils::FormatF3;
using CardScreenUtils::SetLabel;
using CardScreenUtils::SetSprite;
using Message::MessageName;

namespace {

// The table row of a turret id at a card level; none when the table lacks it.
const TurretAttributeModel* AttributeRow(int turretId, int level) {
  // The key is the full turret id, the CardType of the model, and not the TurretType enum.
  CSVModelManager* tables = InstanceDataManager::Instance().CSVModelManager();
  if (tables == nullptr) return nullptr;
  auto dic = tables->TurretAttributeModelDic();
  const TurretAttributeLevelDic* levels = dic->Find(turretId);
  if (levels == nullptr) return nullptr;
  return levels->Find(level);
}

// Shots per second of a cooldown; a broken row without a cooldown fires never, not infinitely.
double Rate(float cooldown) {
  // A cooldown of 0.5 gives 2 shots a second.
  return cooldown > 0.0f ? 1.0 / static_cast<double>(cooldown) : 0.0;
}

// Times changes the object it is called on, so the factor goes onto a local number and base keeps
// its value.
BigNumber Scaled(const BigNumber& base, double factor) {
  BigNumber out;
  out.SetNumber(base);
  out.Times(factor);
  return out;
}

}  // namespace

void TurretCardInfoView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  model = std::dynamic_pointer_cast<CardInfoViewModel>(contextData);
  if (!model || CardScreenUtils::Cards() == nullptr) {
    GameUIUtils::CloseWindow(WindowID::TurretCardInfoView);
    return;
  }
  UpdateView();
  if (TurretDataUtils::GetTurretType(model->CardType) == TurretType::Doom_Cannon) {
    ScreenUtils::SendTrigger(GuideTrigger::OnClickItemLevalUpNormalCardBtn);
  }
  QeBehaviorEventTracker::TrackClickCardInfo(model->CardType, 1);
}

void TurretCardInfoView::UpdateView() {
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  if (!model || cards == nullptr) return;
  const int cardType = model->CardType;
  ScreenUtils::BindClick(_CloseBtn.Get(), [] {
    ScreenUtils::PlayButton();
    GameUIUtils::CloseWindow(WindowID::TurretCardInfoView);
  });
  engine::GameObject* levelUpObject = _LevelUpBtn.Alive() ? &_LevelUpBtn->Owner() : nullptr;
  // The default action, replaced further down by a way to the shop when cards or currency are
  // short. As UpdateView runs again after card messages, the binding follows the current state.
  ScreenUtils::BindClick(levelUpObject, [this] { LevelUpClick(); });
  if (engine::GameObject* real = _ShowRealDataBtn.Get()) {
    engine::EventListener::Get(*real).onPress = [this](engine::GameObject&, bool pressed) {
      OnPress_ShowRealDataBtn(pressed);
    };
  }
  const TurretType type = TurretDataUtils::GetTurretType(cardType);
  SetSprite(_Card, "Big/" + ToString(type));
  // FillRows writes the normal figures, so the pressed mark goes off with them, even if a refresh
  // arrives while the button is held.
  ScreenUtils::SetShown(_SelectedIcon, false);

  dataModel = cards->GetTurretCardDataState(cardType);
  cardLevel = dataModel.CardLevel;
  cardNumber = dataModel.CardCount;
  levelUpModel = cards->GetTurretCardLevelUpModel(type, TurretDataUtils::GetTurretRarity(cardType));
  // From here on levelUpModel is read only behind a test of isMaxLevel, as it is empty at the top
  // level.
  isMaxLevel = !levelUpModel.has_value();
  isFullSlider = !isMaxLevel && cardNumber >= levelUpModel->LevelUpCostCard;
  if (CardBody* body = _CardBody.Get()) {
    body->SetCardBody(TurretDataUtils::GetTurretName(cardType), cardLevel, isMaxLevel,
                      isMaxLevel ? TurretCardDataManager::MAX_COST : levelUpModel->LevelUpCostCard,
                      cardNumber);
  }

  const bool enough = cards->IsCardEnoughLevelUp(cardType);
  const bool canLevelUp = cards->IsCardCanLevelUp(cardType);
  // Missing cards come first: a player short of both cards and currency is sent to the shop for
  // cards.
  if (!enough) {
    ScreenUtils::BindClick(levelUpObject, [this] { OpenShopView(false); });
  } else if (!canLevelUp) {
    ScreenUtils::BindClick(levelUpObject, [this] { OpenShopView(true); });
  }
  if (UpgradeBtn* button = _LevelUpBtn.Get()) {
    button->SetBtnState(
        !enough, canLevelUp,
        isMaxLevel ? std::string("MAX") : std::to_string(levelUpModel->LevelUpCostCurrecy),
        isMaxLevel);
  }
  FillRows();
}

// Rows are addressed by fixed position: 0 damage, 1 DPS, 2 hit speed, 3 range, 4 and 5 for figures
// of certain towers. A row the layout lacks is skipped.
void TurretCardInfoView::SetRow(std::size_t index, const std::string& title,
                                const std::string& icon, const std::string& value,
                                const std::string& unit) {
  if (index >= infoList.size()) return;
  if (TowerAttributeInfo* row = infoList[index].Get()) {
    row->SetAttribute(false, title, icon, value, "", false, false, unit);
  }
}

// Needs a non-null model and a current cardLevel, which UpdateView provides. Without a table row
// for that level the stars, title and description are still set and the attribute rows keep what
// they show.
void TurretCardInfoView::FillRows() {
  const int cardType = model->CardType;
  const TurretType t = TurretDataUtils::GetTurretType(cardType);
  if (CardItemStarsMgr* stars = _StarMgr.Get()) stars->UpdateStarsActive(cardLevel, false);
  SetLabel(_Title, TurretDataUtils::GetTurretName(t));
  SetLabel(_Des, TurretDataUtils::GetTurretDes(t));
  const TurretAttributeModel* r = AttributeRow(cardType, cardLevel);
  if (r == nullptr) return;
  // The bonus is a fraction added to 1: with 0.25, a cooldown of 1.0 becomes 0.8 sec.
  const float rateFactor = 1.0f + AttributeCardUtils::GetAttributeNumber(2002);
  FillAttackRows(*r, t);
  SetRow(2, "HIT SPEED", "Cooldown", FormatF3(r->Cooldown / rateFactor), "sec");
  SetRow(3, "range", "Range", FormatF3(r->Range), "");
  // Towers not named here leave rows 4 and 5 alone; the poison tower's row 4 is filled by
  // FillAttackRows.
  switch (t) {
    case TurretType::Poison_Bottle:
      SetRow(5, "duration", "Time", FormatF3(r->DotDuration), "");
      break;
    case TurretType::Ice_Pot:
      SetRow(4, "slowdown", "SpeedCutValue",
             FormatF3((1.0f + AttributeCardUtils::GetAttributeNumber(2003)) * r->SpeedCutValue),
             "");
      SetRow(5, "duration", "Time", FormatF3(r->SpeedCutDuration), "");
      break;
    case TurretType::Arcane_Jewelry:
      SetRow(4, "explosion radius", "ScatteringRadius",
             FormatF3((1.0f + AttributeCardUtils::GetAttributeNumber(2004)) * r->ScatteringRadius),
             "");
      break;
    default:
      break;
  }
}

void TurretCardInfoView::FillAttackRows(const TurretAttributeModel& r, TurretType t) {
  const float atkFactor = 1.0f + AttributeCardUtils::GetAttributeNumber(2001);
  const float rateFactor = 1.0f + AttributeCardUtils::GetAttributeNumber(2002);
  SetRow(0, "damage", "ATK", Scaled(r.ATK, atkFactor).ToString(), "");
  // Example: ATK 100, attack bonus 0.1, rate bonus 0.2 and cooldown 0.5 give 100 * 1.1 * 1.2 * 2 =
  // 264.
  const BigNumber dps =
      Scaled(r.ATK, static_cast<double>(atkFactor) * rateFactor * Rate(r.Cooldown));
  SetRow(1, "DPS", "DPS", dps.ToString(), "");
  if (t == TurretType::Poison_Bottle) {
    SetRow(4, "dot damage", "DotATK", Scaled(r.DotATK, atkFactor).ToString(), "");
  }
}

// Runs on press and on release: both animate the rows and switch the mark, then a press writes the
// figures for GetTurretMaxLevel while a release restores the normal ones.
void TurretCardInfoView::OnPress_ShowRealDataBtn(bool pressed) {
  for (const auto& handle : infoList) {
    if (TowerAttributeInfo* row = handle.Get()) row->AttributeAnim(true);
  }
  ScreenUtils::SetShown(_SelectedIcon, pressed);
  if (!model) return;
  const int cardType = model->CardType;
  const TurretAttributeModel* r = AttributeRow(cardType, cardLevel);
  if (r == nullptr) return;
  const TurretType t = TurretDataUtils::GetTurretType(cardType);
  if (!pressed) {
    // Only the rows the press changed go back; the others keep their state.
    FillAttackRows(*r, t);
    return;
  }
  const float atkFactor = 1.0f + AttributeCardUtils::GetAttributeNumber(2001);
  const float rateFactor = 1.0f + AttributeCardUtils::GetAttributeNumber(2002);
  const int level = TurretDataUtils::GetTurretMaxLevel(t);
  const BigNumber atk = TurretDataUtils::GetATKNumber(r->ATK, level);
  SetRow(0, "damage", "ATK", atk.ToString(), "");
  // The DPS takes just the rate bonus on top of atk, whereas the dot figure below is multiplied by
  // atkFactor explicitly.
  SetRow(1, "DPS", "DPS",
         Scaled(atk, static_cast<double>(rateFactor) * Rate(r->Cooldown)).ToString(), "");
  if (t == TurretType::Poison_Bottle) {
    BigNumber dot = TurretDataUtils::GetNoAdditiveATKNumber(r->DotATK, level);
    dot.Times(atkFactor);
    SetRow(4, "dot damage", "DotATK", dot.ToString(), "");
  }
  ScreenUtils::LogEvent(EventNameConst::click_realdate_button, "action", "times");
  QeBehaviorEventTracker::TrackShowShowRealdate();
}

void TurretCardInfoView::LevelUpClick() {
  ScreenUtils::PlayButton();
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  // Checked again at the click, since cards or currency may have changed after the button was
  // bound. Nothing is redrawn here; that is left to HandleMessage.
  if (!model || cards == nullptr || !cards->IsCardCanLevelUp(model->CardType)) return;
  cards->LevelUpCard(model->CardType);
  if (TurretDataUtils::GetTurretType(model->CardType) == TurretType::Doom_Cannon) {
    ScreenUtils::SendTrigger(GuideTrigger::OnClickInfoLevelUpNormalCardBtn);
  }
}

void TurretCardInfoView::OpenShopView(bool isCurrency) {
  CardScreenUtils::OpenShopFromCard(isCurrency, WindowID::TurretCardInfoView, false);
}

std::vector<MessageName>& TurretCardInfoView::AddMessage() {
  for (MessageName name : {MessageName::NormalTurretSpaceLevelUp, MessageName::TurretBuilderLevelUp,
                           MessageName::AddNormalSpaceCard, MessageName::AddBuilderCard,
                           MessageName::TurretCurrencyChange, MessageName::ChangeTurretCardSelected,
                           MessageName::AddTurretCard, MessageName::LevelupTurretCard}) {
    notifyList.push_back(name);
  }
  return notifyList;
}

void TurretCardInfoView::HandleMessage(const Message::MessageBody& body) {
  if (!model) return;
  // These two messages carry a type and a rarity, and a refresh starts only when both match the
  // shown card; a payload without them is ignored. The other messages go straight to the refresh.
  if (body.name == MessageName::AddTurretCard || body.name == MessageName::LevelupTurretCard) {
    const TurretType* type = body.Get<TurretType>(0);
    const TurretRarity* rarity = body.Get<TurretRarity>(1);
    if (type == nullptr || rarity == nullptr ||
        *type != TurretDataUtils::GetTurretType(model->CardType) ||
        *rarity != TurretDataUtils::GetTurretRarity(model->CardType)) {
      return;
    }
  }
  StartRoutine(DelayUpdateView());
}

engine::Routine TurretCardInfoView::DelayUpdateView() {
  co_await engine::WaitSeconds(0.2f);
  // The card may have changed again during the wait; UpdateView reads its state anew and checks
  // the model and manager itself.
  UpdateView();
}
