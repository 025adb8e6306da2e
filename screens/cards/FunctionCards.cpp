/*
 * Shows the builder and merge-space cards, levels them up and explains them in an info window.
 * Both views share one path: ReadState asks the card manager for counts, costs and level, and
 * FillBody and FillButton hand the result to the card parts. The list card refreshes on messages,
 * while the window chooses its button's action once, when shown. A tap on a card first calls its
 * listeners, which move the tower cards, and then sends OpenCardItem, on which another open
 * function card closes.
 */
#include "screens/cards/FunctionCards.h"

#include <climits>
#include <string>

#include "battle/TurretDataUtils.h"
#include "data/managers/TurretCardDataManager.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/cards/CardViewModels.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"

using CardScreenUtils::SetLabel;
using CardScreenUtils::SetSprite;
using Message::MessageName;

namespace {

constexpr int kBuilderCard = 101;
constexpr int kSpaceCard = 102;

int NextCurrencyCost(const TurretCardDataManager& cards, int cardType) {
  if (cardType == kBuilderCard) return cards.GetBuilderCardLevelUpCostCurrency();
  if (cardType == kSpaceCard) return cards.GetNormalSpaceCardLevelUpCostCurrency();
  // Another type gets the highest int as its price, so a smaller currency count does not cover it.
  return INT_MAX;
}

// The body and button values both function-card screens show.
struct FuncCardState {
  int costCard = 0;
  int count = 0;
  int level = 0;
  bool isMaxLevel = false;
  bool isFullSlider = false;
  int currencyCost = 0;
  bool currencyEnough = false;
};

FuncCardState ReadState(TurretCardDataManager& cards, int cardType) {
  FuncCardState s;
  s.costCard = cards.LevelUpCostCard(cardType);
  s.count = cards.GetCardCount(cardType);
  s.level = cards.GetCardLevel(cardType);
  // A card cost of INT_MAX stands for the top level. A smaller count then leaves isFullSlider
  // false, so the top level is told by isMaxLevel and not by a full bar; 12 cards at a cost of 10
  // do fill it.
  s.isMaxLevel = s.costCard == INT_MAX;
  s.isFullSlider = s.count >= s.costCard;
  s.currencyCost = NextCurrencyCost(cards, cardType);
  s.currencyEnough = cards.CurrencyCount() >= s.currencyCost;
  return s;
}

void FillBody(CardBody* body, int cardType, const FuncCardState& s) {
  if (body == nullptr) return;
  body->SetCardBody(TurretDataUtils::GetTurretName(cardType), s.level, s.isMaxLevel, s.costCard,
                    s.count);
}

void FillButton(UpgradeBtn* button, const FuncCardState& s) {
  if (button == nullptr) return;
  button->SetBtnState(s.isMaxLevel || !s.isFullSlider, s.currencyEnough,
                      std::to_string(s.currencyCost), s.isMaxLevel);
}

}  // namespace

// =================================================================================================
// FunctionCardItem
// =================================================================================================

void FunctionCardItem::OnItemStart() {
  UpdateCard();
}

// UpdateCardData must come first: it sets the manager, which the body and bottom steps use without
// a test of their own.
void FunctionCardItem::UpdateCard() {
  UpdateCardData();
  if (manager == nullptr) return;
  UpdateCardBody();
  UpdateCardBottom();
}

void FunctionCardItem::UpdateCardData() {
  manager = CardScreenUtils::Cards();
  if (manager == nullptr) return;
  isCanLevelUp = manager->IsCardCanLevelUp(_CardType);
  // BindClick replaces the earlier handler, so repeated refreshes still give one action per click.
  ScreenUtils::BindClick(_LevelUpBtn.Get(), [this] { LevelUp(); });
  ScreenUtils::BindClick(_CardBodyBtn.Get(), [this] { OnClick_CardBody(); });
  ScreenUtils::BindClick(_LongCardBodyBtn.Get(), [this] { OnClick_CardBody(); });
}

void FunctionCardItem::UpdateCardBody() {
  UpdateFrame();
  const FuncCardState s = ReadState(*manager, _CardType);
  isMaxLevel = s.isMaxLevel;
  isFullSlider = s.isFullSlider;
  FillBody(_CardBody.Get(), _CardType, s);
}

void FunctionCardItem::UpdateCardBottom() {
  if (_CardType != kBuilderCard && _CardType != kSpaceCard) return;
  FillButton(_UpgradeBtn.Get(), ReadState(*manager, _CardType));
}

// Also called by each refresh through UpdateCardBody, not only by a tap.
void FunctionCardItem::UpdateFrame() {
  ScreenUtils::SetShown(_LongBodyFrame, isOpen);
  if (!isOpen) return;
  if (engine::TweenScale* open = _LongBodyOpenAnim.Get()) {
    open->PlayForward();
    open->SetEnabled(true);
    // The handler holds the tween's handle and not the card, and does nothing once the tween is
    // gone.
    engine::Handle<engine::TweenScale> tween(open);
    open->AddOnFinished(
        [tween] {
          if (engine::TweenScale* t = tween.Get()) {
            t->ResetToBeginning();
            t->SetEnabled(false);
          }
        },
        true);
  }
}

// Closes quietly: no listener is called and no message sent, so the caller moves the tower cards
// itself, as FuncCardItemView does.
void FunctionCardItem::CloseOpenCard() {
  if (!isOpen) return;
  isOpen = false;
  ScreenUtils::SetShown(_LongBodyFrame, false);
}

void FunctionCardItem::OnClick_CardBody() {
  ScreenUtils::PlayButton();
  // The flag turns before the listeners run, because UpdatePos reads it through IsOpen.
  isOpen = !isOpen;
  UpdateFrame();
  // Goes over a copy, so a handler may change the event's list without breaking the loop.
  for (const auto& handler : std::vector<OnFuncCardOpenHandler>(onFuncCardOpenEvent)) {
    if (handler) handler();
  }
  Message::MessageManager::Instance().SendMessage(MessageName::OpenCardItem, {isOpen, _CardType});
  if (_CardType == kBuilderCard) ScreenUtils::SendTrigger(GuideTrigger::OnClickBuilderCard);
}

void FunctionCardItem::LevelUp() {
  ScreenUtils::PlayButton();
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  if (cards == nullptr) return;
  // Asks the manager again instead of using isCanLevelUp, which dates from the last refresh.
  if (cards->IsCardCanLevelUp(_CardType)) {
    cards->LevelUpCard(_CardType);
    if (_CardType == kBuilderCard)
      ScreenUtils::SendTrigger(GuideTrigger::OnClickLevelUpBuilderCard);
    return;
  }
  if (!GameUIUtils::IsShowWindow(WindowID::FuncCardInfoView)) {
    GameUIUtils::ShowWindow(WindowID::FuncCardInfoView,
                            std::make_shared<FuncCardInfoViewModel>(_CardType));
  }
}

std::vector<MessageName>& FunctionCardItem::AddMessage() {
  for (MessageName name : {MessageName::NormalTurretSpaceLevelUp, MessageName::TurretBuilderLevelUp,
                           MessageName::AddNormalSpaceCard, MessageName::AddBuilderCard,
                           MessageName::TurretCurrencyChange, MessageName::OpenCardItem}) {
    notifyList.push_back(name);
  }
  return notifyList;
}

void FunctionCardItem::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::OpenCardItem) {
    UpdateCard();
    return;
  }
  const bool* open = body.Get<bool>(0);
  const int* type = body.Get<int>(1);
  // Another card closes this one only by opening: {true, 102} closes an open builder card, while
  // {false, 102} or the card's own {true, 101} leaves it as it is.
  if (open != nullptr && type != nullptr && *open && *type != _CardType && isOpen) {
    isOpen = false;
    ScreenUtils::SetShown(_LongBodyFrame, false);
  }
}

// =================================================================================================
// FuncCardItemView
// =================================================================================================

void FuncCardItemView::OnItemStart() {
  auto closeBoth = [this] {
    if (FunctionCardItem* space = _SpaceCard.Get()) space->CloseOpenCard();
    if (FunctionCardItem* builder = _BuilderCard.Get()) builder->CloseOpenCard();
    UpdatePos();
  };
  // Added behind the object's own click handler, which keeps working.
  CardScreenUtils::AddClick(_CardsItemView1.Get(), closeBoth);
  CardScreenUtils::AddClick(_CardsItemView2.Get(), closeBoth);
  // The tower cards follow each open and close of a function card.
  for (FunctionCardItem* card : {_SpaceCard.Get(), _BuilderCard.Get()}) {
    if (card != nullptr) card->onFuncCardOpenEvent.push_back([this] { UpdatePos(); });
  }
}

void FuncCardItemView::UpdatePos() {
  const bool anyOpen = (_SpaceCard.Alive() && _SpaceCard->IsOpen()) ||
                       (_BuilderCard.Alive() && _BuilderCard->IsOpen());
  if (engine::GameObject* others = _OtherCards.Get()) {
    // These are fixed positions, so repeated calls do not add up; the open one is 86 units lower.
    others->SetLocalPosition({0.0f, anyOpen ? -1139.0f : -1053.0f, 0.0f});
  }
}

// =================================================================================================
// FuncCardInfoView
// =================================================================================================

void FuncCardInfoView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  auto model = std::dynamic_pointer_cast<FuncCardInfoViewModel>(contextData);
  manager = CardScreenUtils::Cards();
  // A wrong or absent payload, or no manager, closes the window before anything is filled.
  if (!model || manager == nullptr) {
    GameUIUtils::CloseWindow(WindowID::FuncCardInfoView);
    return;
  }
  _CardType = model->CardType;
  isCanLevelUp = manager->IsCardCanLevelUp(_CardType);
  ScreenUtils::BindClick(_CloseBtn.Get(),
                         [] { GameUIUtils::CloseWindow(WindowID::FuncCardInfoView); });
  const FuncCardState s = ReadState(*manager, _CardType);
  isMaxLevel = s.isMaxLevel;
  isFullSlider = s.isFullSlider;
  FillBody(_CardBody.Get(), _CardType, s);
  FillButton(_UpgradeBtn.Get(), s);
  SetSprite(_CardSprite, _CardType == kBuilderCard ? "Long/builder" : "Long/space");
  if (UpgradeBtn* button = _UpgradeBtn.Get()) {
    engine::GameObject* object = &button->Owner();
    // Missing cards come before missing currency: with both short, the click leads to the shop for
    // cards. The choice holds until the window is shown again.
    if (!manager->IsCardEnoughLevelUp(_CardType)) {
      ScreenUtils::BindClick(object, [this] { OpenShopView(false); });
    } else if (!isCanLevelUp) {
      ScreenUtils::BindClick(object, [this] { OpenShopView(true); });
    } else {
      ScreenUtils::BindClick(object, [this] { LevelUp(); });
    }
  }
  SetLabel(_LevelLabel, "Lv: [F9D03D]" + std::to_string(s.level) + "[-]");
  if (_CardType == kSpaceCard) {
    // Eight on top of the card's level: level 3 gives 11.
    SetLabel(_Des, "Your merging space can contain " +
                       std::to_string(manager->NormalSpaceCardLevel() + 8) + " towers.");
  } else if (_CardType == kBuilderCard) {
    SetLabel(_Des, "You tower builder can produce level " +
                       std::to_string(manager->BuilderCardLevel()) + " towers directly.");
  }
  // Dropped at the end of the show step; later clicks fetch the manager themselves.
  manager = nullptr;
}

void FuncCardInfoView::LevelUp() {
  ScreenUtils::PlayButton();
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  // Checked again, since the click was bound when the window was shown and an earlier level-up may
  // have used up the cards or currency.
  if (cards == nullptr || !cards->IsCardCanLevelUp(_CardType)) return;
  cards->LevelUpCard(_CardType);
  if (_CardType == kBuilderCard) ScreenUtils::SendTrigger(GuideTrigger::OnClickLevelUpBuilderCard);
}

void FuncCardInfoView::OpenShopView(bool isCurrency) {
  // With true the shop-opening events are sent even when the shop was already showing.
  CardScreenUtils::OpenShopFromCard(isCurrency, WindowID::FuncCardInfoView, true);
}
