/*
 * Shows the tower cards in three groups, selected, unlocked but unselected, and locked, and lets
 * the player open a card to inspect or use it. CardsItemView creates the CardItem objects when it
 * is enabled and places the groups; after that a card refreshes itself through UpdateItems, which
 * caches the manager's answers and then draws from them. Cards talk through messages: opening one
 * makes the others fold up, and a changed selection makes two cards exchange their types in place.
 * OnClickInfo and OnClickUse lead on to the detail and replacement windows.
 */
#include "screens/cards/TurretCardView.h"

#include <algorithm>
#include <string>

#include "battle/TurretDataManager.h"
#include "battle/TurretDataUtils.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "guides/GuideManager.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEnMethodHelper.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/cards/CardViewModels.h"
#include "screens/common/ScreenUtils.h"
#include "shell/Debugger.h"
#include "shell/GameUIUtils.h"
#include "shell/PoolManager.h"

using CardScreenUtils::SetLabel;
using CardScreenUtils::SetSprite;
using Message::MessageName;

namespace {

// A wheel step of the scroll view, in screen units per unit of wheel delta.
constexpr float kWheelStepUnits = 20.0f;

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  ScreenUtils::SetShown(object, shown);
}

template <class T>
void ShowOwner(const engine::Handle<T>& component, bool shown) {
  if (T* c = component.Get()) c->Owner().SetActive(shown);
}

}  // namespace

// =================================================================================================
// TurretCardView
// =================================================================================================

void TurretCardView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  (void)contextData;
  ScreenUtils::BindClick(_CloseBtn.Get(), [] {
    ScreenUtils::PlayButton();
    GameUIUtils::CloseWindow(WindowID::TurretCardView);
  });
  ScreenUtils::SendTrigger(GuideTrigger::OnOpenCardView);
  StartRoutine(DelayGuideScroll());
  QeBehaviorEventTracker::TrackOpenCardView();
}

engine::Routine TurretCardView::DelayGuideScroll() {
  co_await engine::WaitSeconds(0.1f);
  // Tested after the wait and not when the window opens, so a guide started by the OnOpenCardView
  // trigger in the meantime counts too.
  if (!GuideManager::Instance().IsBlockGuiding(GuideBlock::ChangeSelecetCard)) co_return;
  // A wheel step of -8: the content moves up, towards the cards below.
  if (engine::ScrollView* scroller = _Scroller.Get()) {
    scroller->Drag({0.0f, 8.0f * kWheelStepUnits});
  }
}

void TurretCardView::OnDestroyWindow() {
  GameStateManager& state = GameStateManager::Instance();
  // RecommendCardsView raises this flag before it opens the window; it ends with the window.
  state.IsNewMapReplace = false;
  if (state.BuiderLevelChange) {
    if (TurretDataManager* towers = InstanceDataManager::Instance().TurretDataManager()) {
      towers->AutoMerge();
    }
  }
}

// =================================================================================================
// CardsItemView
// =================================================================================================

void CardsItemView::OnItemStart() {
  CardScreenUtils::AddClick(_CardsItemView1.Get(), [this] { CloseOpenCards(); });
  CardScreenUtils::AddClick(_CardsItemView2.Get(), [this] { CloseOpenCards(); });
}

void CardsItemView::OnItemEnable() {
  BuildCards();
}

// Sorts the types into the three groups by what the card manager says and creates fresh cards for
// them. The old cards go before the manager and the prefab are checked, so if either is missing
// the groups are left empty.
void CardsItemView::BuildCards() {
  // A second enable rebuilds the groups instead of stacking a second set of cards.
  for (auto* list : {&unlockedCardItems, &unUsedCardItems, &lockedCardItems}) {
    for (const auto& handle : *list) {
      if (CardItem* card = handle.Get()) engine::Engine::Current().Destroy(&card->Owner());
    }
    list->clear();
  }
  TurretCardDataManager* cards = CardScreenUtils::Cards();
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(CARD_ITEM_NAME, true);
  if (cards == nullptr || layout == nullptr) return;
  // Walks the enum by its values 1 to 8, so a tower type outside that range needs this bound
  // changed to appear.
  for (int value = 1; value <= 8; ++value) {
    const auto type = static_cast<TurretType>(value);
    if (type == TurretType::Mortal_Glove || type == TurretType::Purple_Chomper) continue;
    // Locked is the default. An unlocked card goes to unlockedCardItems only if it is also
    // selected, so that list holds the selected cards and unUsedCardItems the rest of the unlocked
    // ones.
    std::vector<engine::Handle<CardItem>>* list = &lockedCardItems;
    engine::GameObject* root = _LockedRoot.Get();
    if (cards->IsTurretCardUnlock(type)) {
      const bool selected = cards->IsCardSelected(type);
      list = selected ? &unlockedCardItems : &unUsedCardItems;
      root = selected ? _ContactUsRoot.Get() : _UnUsedRoot.Get();
    }
    if (root == nullptr) continue;
    engine::GameObject* object = engine::Layouts::Instantiate(*layout, root, CARD_ITEM_NAME);
    CardItem* card = object != nullptr ? object->GetComponent<CardItem>() : nullptr;
    if (card == nullptr) continue;
    object->SetName(ToString(type));
    // Type and rarity must be set before UpdateItems, which returns early on type 0 and asks the
    // manager about exactly this pair.
    card->turretType = type;
    card->turretRarity = TurretRarity::Normal;
    card->UpdateItems();
    list->emplace_back(card);
  }
  LayoutGroups();
}

// Places cards in rows of four and stacks the groups downwards. With the selected group at y 61,
// the unselected group sits at -507 and the locked one at -1075, or at -507 when there are no
// unselected cards. The 568 step is fixed and does not grow with the rows of a group.
void CardsItemView::LayoutGroups() {
  auto place = [](const std::vector<engine::Handle<CardItem>>& list, float rowStep) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (CardItem* card = list[i].Get()) {
        // x runs -400, -134, 132, 398 across a row. Index 5 is the second card of the second row:
        // x = -134 and, with a step of 412, y = -412 - 87 = -499.
        const int n = static_cast<int>(i);
        card->Owner().SetLocalPosition({static_cast<float>((n % 4) * 266 - 400),
                                        static_cast<float>(-(n / 4) * rowStep - 87), 0.0f});
      }
    }
  };
  engine::GameObject* used = _ContactUsRoot.Get();
  engine::GameObject* unused = _UnUsedRoot.Get();
  engine::GameObject* locked = _LockedRoot.Get();
  if (used != nullptr) used->SetLocalPosition({0.0f, 61.0f, 0.0f});
  place(unlockedCardItems, 412.0f);
  const float usedY = used != nullptr ? used->LocalPosition().y : 61.0f;
  if (unused != nullptr) {
    unused->SetActive(!unUsedCardItems.empty());
    if (!unUsedCardItems.empty()) unused->SetLocalPosition({0.0f, usedY - 568.0f, 0.0f});
  }
  place(unUsedCardItems, 412.0f);
  if (locked != nullptr) {
    locked->SetActive(!lockedCardItems.empty());
    if (!lockedCardItems.empty()) {
      const float y =
          !unUsedCardItems.empty() && unused != nullptr ? unused->LocalPosition().y : usedY;
      locked->SetLocalPosition({0.0f, y - 568.0f, 0.0f});
    }
  }
  place(lockedCardItems, 432.0f);
}

// Locked cards are left out because they have no click handler and so cannot be opened.
void CardsItemView::CloseOpenCards() {
  for (auto* list : {&unlockedCardItems, &unUsedCardItems}) {
    for (const auto& handle : *list) {
      if (CardItem* card = handle.Get()) card->CloseOpenCard();
    }
  }
  LayoutGroups();
}

std::vector<MessageName>& CardsItemView::AddMessage() {
  notifyList.push_back(MessageName::OpenCardItem);
  notifyList.push_back(MessageName::ChangeTurretCardSelected);
  return notifyList;
}

// Payload 0 is the type coming in and payload 1 the type going out. The swap happens only when the
// outgoing type is found among the selected cards and the incoming one among the unselected;
// otherwise both lists stay as they are.
void CardsItemView::HandleMessage(const Message::MessageBody& body) {
  if (body.name != MessageName::ChangeTurretCardSelected) return;
  const TurretType* newType = body.Get<TurretType>(0);
  const TurretType* oldType = body.Get<TurretType>(1);
  if (newType == nullptr || oldType == nullptr) return;
  // The two cards swap what they show; their places stay.
  for (const auto& usedHandle : unlockedCardItems) {
    CardItem* used = usedHandle.Get();
    if (used == nullptr || used->turretType != *oldType) continue;
    for (const auto& unusedHandle : unUsedCardItems) {
      CardItem* unused = unusedHandle.Get();
      if (unused == nullptr || unused->turretType != *newType) continue;
      used->turretType = *newType;
      used->turretRarity = TurretRarity::Normal;
      unused->turretType = *oldType;
      unused->turretRarity = TurretRarity::Normal;
      used->UpdateItems();
      unused->UpdateItems();
      return;
    }
  }
}

// Handles whose card is gone are dropped, so positions in the result need not match those in list.
std::vector<CardItem*> CardsItemView::Items(const std::vector<engine::Handle<CardItem>>& list) {
  std::vector<CardItem*> out;
  for (const auto& handle : list) {
    if (CardItem* card = handle.Get()) out.push_back(card);
  }
  return out;
}

// =================================================================================================
// CardItem
// =================================================================================================

void CardItem::OnItemStart() {
  manager = CardScreenUtils::Cards();
}

void CardItem::OnItemEnable() {
  UpdateItems();
}

void CardItem::UpdateItems() {
  // The card is enabled once before the list gives it its type: nothing to show yet.
  if (static_cast<int>(turretType) == 0) return;
  manager = CardScreenUtils::Cards();
  if (manager == nullptr) return;
  // Has to come first: the body, slider and guide steps draw from the fields it caches.
  UpdateData();
  UpdateCardBody();
  UpdateCardSlider();
  UpdateBottom();
  UpdateGuideTargets();
}

// The card's buttons are tutorial targets: the body button is "NewCard" on a card that could be
// switched in (unlocked, not selected) and "Doom_Cannon" on that card, and the use and info
// buttons, shown only on an opened card, are "UseBtn" and "UpgradeBtn". Cards swap types in
// place, so the names follow every refresh.
void CardItem::UpdateGuideTargets() {
  // The first case wins: a Doom_Cannon that is unlocked but not selected is named NewCard.
  std::string guideName;
  if (isUnlocked && !isSelected) {
    guideName = "NewCard";
  } else if (turretType == TurretType::Doom_Cannon) {
    guideName = ToString(TurretType::Doom_Cannon);
  }
  if (engine::GameObject* body = _CardBtn.Get()) {
    // The plain name and an empty tag are written back, since this card may have been a target
    // before its type or state changed.
    body->SetName(guideName.empty() ? "CardBtn" : guideName);
    body->SetTag(guideName.empty() ? "" : std::string(TagConst::GUIDE_POS));
  }
  if (engine::Sprite* use = _UseBtn.Get()) use->Owner().SetTag(std::string(TagConst::GUIDE_POS));
  if (UpgradeBtn* info = _UpgradeBtn.Get()) info->Owner().SetTag(std::string(TagConst::GUIDE_POS));
}

void CardItem::UpdateData() {
  dataState = manager->GetTurretCardDataState(turretType, turretRarity);
  levelUpModel = manager->GetTurretCardLevelUpModel(turretType, turretRarity);
  isMaxLevel = !levelUpModel.has_value();
  isCanLevelUp = manager->IsTurretCardCanLevelUp(turretType, turretRarity);
  isSelected = manager->IsCardSelected(turretType);
  isUnlocked = manager->IsTurretCardUnlock(turretType);
  // At the top level there is no cost to compare, so the bar counts as full. With a cost of 10, 10
  // cards fill it and 9 do not.
  isFullSlider = isMaxLevel || dataState.CardCount >= levelUpModel->LevelUpCostCard;
  if (isUnlocked) {
    ScreenUtils::BindClick(_CardBtn.Get(), [this] { OnClickCard(); });
    ScreenUtils::BindClick(_LongCardBtn.Get(), [this] { OnClickCard(); });
    if (UpgradeBtn* button = _UpgradeBtn.Get()) {
      ScreenUtils::BindClick(&button->Owner(), [this] { OnClickInfo(); });
    }
  } else {
    ScreenUtils::BindClick(_CardBtn.Get(), nullptr);
    ScreenUtils::BindClick(_LongCardBtn.Get(), nullptr);
    if (UpgradeBtn* button = _UpgradeBtn.Get()) ScreenUtils::BindClick(&button->Owner(), nullptr);
  }
}

void CardItem::UpdateCardBody() {
  Show(_CardGlow, isSelected);
  Show(_LongCardGlow, isSelected);
  SetSprite(_UseBtn, isSelected ? "btn_gray" : "btn_yellow");
  if (engine::Sprite* use = _UseBtn.Get()) {
    if (auto* button = use->Owner().GetComponent<engine::Button>()) {
      button->pressedScale = isSelected ? 1.0f : 0.95f;
    }
  }
  SetLabel(_UseBtnLabel, isSelected ? "EQUIPPED" : "USE");
  if (UpgradeBtn* button = _UpgradeBtn.Get()) {
    // The isMaxLevel test also keeps the empty levelUpModel from being read.
    const bool currencyEnough =
        isMaxLevel || manager->CurrencyCount() >= levelUpModel->LevelUpCostCurrecy;
    button->SetBtnState(
        !isFullSlider, currencyEnough,
        isMaxLevel ? std::string("MAX") : std::to_string(levelUpModel->LevelUpCostCurrecy),
        isMaxLevel);
  }
  Show(_Mask, !isUnlocked);
  SetSprite(_Card, "Long/" + ToString(turretType));
  CardScreenUtils::SetMaterial(_Card, isUnlocked ? nullptr : _greyMaterial);
  Show(_Title, isUnlocked);
  ShowOwner(_NotFound, !isUnlocked);
  if (!isUnlocked) {
    SetLabel(_NotFound,
             "Unlock in wave " + std::to_string(TurretDataUtils::GetTurretUnlockLevel(turretType)));
  }
  if (CardItemStarsMgr* stars = _StarMgr.Get()) stars->UpdateStarsActive(dataState.CardLevel, true);
  if (engine::Sprite* use = _UseBtn.Get()) {
    if (isSelected) {
      ScreenUtils::BindClick(&use->Owner(), nullptr);
    } else {
      ScreenUtils::BindClick(&use->Owner(), [this] { OnClickUse(); });
    }
  }
  SetBodies();
}

// A closed card shows the normal body alone. An open unselected card shows the long body and the
// upgrade button; an open selected card keeps the normal body and gains the upgrade button.
void CardItem::SetBodies() {
  Show(_NormalBody, !isOpen || isSelected);
  ShowOwner(_UpgradeBtn, isOpen);
  Show(_LongBody, isOpen && !isSelected);
}

void CardItem::UpdateCardSlider() {
  if (CardBody* body = _CardBody.Get()) {
    body->SetCardBody(TurretDataUtils::GetTurretName(turretType), dataState.CardLevel, isMaxLevel,
                      isMaxLevel ? TurretCardDataManager::MAX_COST : levelUpModel->LevelUpCostCard,
                      dataState.CardCount);
  }
}

void CardItem::UpdateBottom() {
  // The new-card mark shows from the first refresh after the card was won until the next one.
  std::vector<TurretType>& newCards = GameStateManager::Instance().NewCard();
  const auto it = std::find(newCards.begin(), newCards.end(), turretType);
  // Must come before the erase, which invalidates the iterator and takes the type off the list,
  // duplicates included.
  Show(_NewTag, it != newCards.end());
  newCards.erase(std::remove(newCards.begin(), newCards.end(), turretType), newCards.end());
}

// Asks the widget and not the NewCard list, because UpdateBottom has already taken the type off
// that list.
bool CardItem::IsNewTagShown() const {
  return ScreenUtils::IsShown(_NewTag);
}

void CardItem::CloseOpenCard() {
  if (!isOpen) return;
  isOpen = false;
  SetBodies();
}

void CardItem::OnClickCard() {
  ScreenUtils::PlayButton();
  // The same click opens and closes. The scale animation plays on opening alone, and its callback
  // rewinds and disables the tween so that the next opening starts from the beginning.
  isOpen = !isOpen;
  SetBodies();
  if (isOpen) {
    if (engine::TweenScale* open = _LongBodyOpenAnim.Get()) {
      open->SetEnabled(true);
      open->PlayForward();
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
  // The order and the types of this payload, bool then int, must match what HandleMessage reads
  // back.
  Message::MessageManager::Instance().SendMessage(MessageName::OpenCardItem,
                                                  {isOpen, static_cast<int>(turretType)});
  if (turretType == TurretType::Doom_Cannon) {
    ScreenUtils::SendTrigger(GuideTrigger::OnClickNormalCard);
  }
  // Sent for any unselected card, whatever its type, and also when the click closes it.
  if (!isSelected) ScreenUtils::SendTrigger(GuideTrigger::OnClickMortalGloveCard);
}

void CardItem::OnClickInfo() {
  ScreenUtils::PlayButton();
  if (!GameUIUtils::IsShowWindow(WindowID::TurretCardInfoView)) {
    GameUIUtils::ShowWindow(WindowID::TurretCardInfoView,
                            std::make_shared<CardInfoViewModel>(
                                TurretDataUtils::GetTurretID(turretType, turretRarity)));
  }
  Show(_NewTag, false);
}

void CardItem::OnClickUse() {
  ScreenUtils::PlayButton();
  if (!GameUIUtils::IsShowWindow(WindowID::ReplaceCardView)) {
    GameUIUtils::ShowWindow(WindowID::ReplaceCardView,
                            std::make_shared<ReplaceCardViewModel>(turretType, Owner().Position()));
  }
  ClickInfoOrUse();
}

// Keeps the selection as it was before the swap and reports the click. The tracked id is the enum
// value plus 1000, so value 3 is sent as 1003.
void CardItem::ClickInfoOrUse() {
  if (manager == nullptr) return;
  const std::string status = manager->CardSelectModelListJson();
  QeEnMethodHelper::Instance().UseCardStatusBefore = status;
  QeBehaviorEventTracker::TrackClickCardUse(static_cast<int>(turretType) + 1000, 1);
}

std::vector<MessageName>& CardItem::AddMessage() {
  notifyList.push_back(MessageName::AddTurretCard);
  notifyList.push_back(MessageName::LevelupTurretCard);
  notifyList.push_back(MessageName::TurretCurrencyChange);
  notifyList.push_back(MessageName::ChangeTurretCardSelected);
  notifyList.push_back(MessageName::OpenCardItem);
  return notifyList;
}

void CardItem::HandleMessage(const Message::MessageBody& body) {
  switch (body.name) {
    case MessageName::AddTurretCard:
    case MessageName::LevelupTurretCard: {
      const TurretType* type = body.Get<TurretType>(0);
      const TurretRarity* rarity = body.Get<TurretRarity>(1);
      // An added or levelled-up card concerns just the item of that type and rarity, while a
      // currency or selection change can affect other cards' buttons too and refreshes without
      // this test.
      if (type != nullptr && rarity != nullptr && *type == turretType && *rarity == turretRarity) {
        UpdateItems();
      }
      break;
    }
    case MessageName::TurretCurrencyChange:
    case MessageName::ChangeTurretCardSelected:
      UpdateItems();
      break;
    case MessageName::OpenCardItem: {
      const bool* open = body.Get<bool>(0);
      const int* type = body.Get<int>(1);
      // Another card was opened, so this one folds. The type test keeps the sender from closing
      // itself on its own message, and messages about a closing card are ignored.
      if (open != nullptr && type != nullptr && *open && *type != static_cast<int>(turretType) &&
          isOpen) {
        isOpen = false;
        Show(_NormalBody, true);
        ShowOwner(_UpgradeBtn, false);
        Show(_LongBody, false);
      }
      break;
    }
    default:
      break;
  }
}
