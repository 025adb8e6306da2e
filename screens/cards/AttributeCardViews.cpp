/*
 * Shows the attribute cards as a list and plays their level-ups one after another. The list
 * creates its items with unlocked cards first, and an item loads its data rows before drawing,
 * since the drawing reads the unlocked and maximum states found there. The level-up window walks
 * the list in its payload: ShowEntry starts an animation, its end event shows the button, and the
 * button's routine moves to the next entry. After the last entry the window closes and the played
 * level-ups leave the waiting list in GameStateManager.
 */
#include "screens/cards/AttributeCardViews.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/managers/GameStateManager.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "screens/cards/CardLevelUpAnim.h"
#include "screens/cards/CardScreenUtils.h"
#include "screens/common/ScreenUtils.h"
#include "shell/GameUIUtils.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"
#include "shell/SoundManager.h"

using CardScreenUtils::FormatGeneral;
using CardScreenUtils::SetLabel;

namespace {

// Both ends are included, so the list covers eight ids.
constexpr int kFirstCard = 2001;
constexpr int kLastCard = 2008;

std::string Upper(std::string text) {
  for (char& c : text) {
    // Only the letters a to z change; the bytes of accented and other UTF-8 letters pass through.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void MoveY(const engine::Handle<engine::Label>& label, float y) {
  if (engine::Label* l = label.Get()) {
    l->Owner().SetLocalPosition({l->Owner().LocalPosition().x, y, 0.0f});
  }
}

// Bonus x 100 rounded to the nearest whole number (halves to even) with its sign and "%".
std::string RoundedPercent(int cardID, const std::optional<AttributeCardModel>& row) {
  // A bonus of 0.125 gives 12.5 and is written as 12, with the card's sign in front.
  const float percent = AttributeCardUtils::GetAttributeNumber(row) * 100.0f;
  const long rounded = std::lrint(percent);
  return CardScreenUtils::AttributeSign(cardID) + std::to_string(rounded) + "%";
}

}  // namespace

// =================================================================================================
// AttributeCardView
// =================================================================================================

void AttributeCardView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  (void)contextData;
  ScreenUtils::BindClick(_CloseBtn.Get(),
                         [] { GameUIUtils::CloseWindow(WindowID::AttributeCardView); });
  QeBehaviorEventTracker::TrackOpenAttributeCardView();
}

// =================================================================================================
// AttriibuteCardItemListManager
// =================================================================================================

void AttriibuteCardItemListManager::OnItemStart() {
  attriibuteCardItems.clear();
  LayoutAsset layout = PoolManager::Instance().LoadPrefab(CARD_ITEM_NAME, true);
  AttributeCardManager* cards = CardScreenUtils::AttributeCards();
  if (layout == nullptr) return;
  std::vector<int> order;
  // Two passes put the unlocked cards first, each group by rising id: with 2003 and 2006 unlocked
  // the order is 2003, 2006, 2001, 2002, 2004 and so on. Without a card manager the first pass
  // adds none and plain id order remains.
  for (int id = kFirstCard; id <= kLastCard; ++id) {
    if (cards != nullptr && cards->IsCardUnlocked(id)) order.push_back(id);
  }
  for (int id = kFirstCard; id <= kLastCard; ++id) {
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  }
  for (int id : order) {
    engine::GameObject* object = engine::Layouts::Instantiate(*layout, &Owner(), CARD_ITEM_NAME);
    // A card that could not be created is left out of attriibuteCardItems as well.
    if (object == nullptr) continue;
    attriibuteCardItems.push_back(id);
    if (auto* item = object->GetComponent<AttributeCardItem>()) {
      item->SetCardID(id);
      item->UpdateData();
      item->UpdateItemView();
    }
  }
  // The list's grid or table arranges the children in that order.
  if (auto* grid = Owner().GetComponent<engine::Grid>()) grid->Reposition();
  if (auto* table = Owner().GetComponent<engine::Table>()) table->Reposition();
}

// =================================================================================================
// AttributeCardItem
// =================================================================================================

void AttributeCardItem::UpdateAttributeItem(int cardID) {
  // Switches an existing item to another card. The id must be set before the data is read, and the
  // data before the view is drawn.
  _CardID = cardID;
  UpdateData();
  UpdateItemView();
}

void AttributeCardItem::UpdateData() {
  const std::string id = std::to_string(_CardID);
  m_attributeCardModel = AttributeCardUtils::GetAttributeCard(id);
  m_isUnlock = m_attributeCardModel.has_value();
  // The next row is one level up, or level 1 for a locked card. When there is none the card counts
  // as being at its maximum: a level 4 card looks for level 5 and is full without it.
  m_nextAttributeCardModel = AttributeCardUtils::GetAttributeCard(
      id, m_isUnlock ? m_attributeCardModel->CardLevel + 1 : 1);
  m_isMax = !m_nextAttributeCardModel.has_value();
  if (AttributeCardManager* cards = CardScreenUtils::AttributeCards()) {
    m_attributeCardLevelModel = cards->GetAttributeCardLevelModel(id);
  }
  m_cardNameModel = AttributeCardUtils::GetAttributeCardNameModel(_CardID);
}

void AttributeCardItem::UpdateItemView() {
  CardScreenUtils::SetSprite(_CardIcon, "square_card/" + std::to_string(_CardID));
  CardScreenUtils::SetMaterial(_CardIcon, m_isUnlock ? nullptr : _greyMaterial);
  if (engine::Sprite* bg = _CardBg.Get()) bg->color = m_isUnlock ? _unlockColor : _lockColor;
  if (engine::Label* level = _CardLevel.Get()) level->SetEnabled(m_isUnlock);

  // A locked card shows 0 owned, whatever the level model still holds.
  const int owned = m_isUnlock ? m_attributeCardLevelModel.CardCount : 0;
  if (engine::Sprite* slider = _CardSlider.Get()) {
    // The maximum is tested first because the next row is empty then and must not be dereferenced.
    // With 3 cards of 4 needed the bar is at 0.75; 6 of 4 is cut to 1 while the label still reads
    // 6/4. A cost of 0 leaves the bar empty instead of dividing by it.
    if (m_isMax) {
      slider->fillAmount = 1.0f;
    } else if (m_isUnlock && m_nextAttributeCardModel->CardLevelUpCost > 0) {
      slider->fillAmount =
          std::fmin(1.0f, static_cast<float>(owned) /
                              static_cast<float>(m_nextAttributeCardModel->CardLevelUpCost));
    } else {
      slider->fillAmount = 0.0f;
    }
  }
  SetLabel(_CardSliderNumber, m_isMax
                                  ? std::string("MAX")
                                  : std::to_string(owned) + "/" +
                                        std::to_string(m_nextAttributeCardModel->CardLevelUpCost));
  const std::string name = m_cardNameModel ? m_cardNameModel->CardName : "";
  SetLabel(_CardName, Upper(name));
  SetLabel(_CardLevel, "Lv." + std::string(GREEN_COLOR_TONE) +
                           std::to_string(m_isUnlock ? m_attributeCardModel->CardLevel : 0));
  if (m_isUnlock) {
    // An unlocked item has its name higher and its description lower than a locked one, which
    // leaves more space between them.
    MoveY(_CardName, 78.0f);
    MoveY(_CardFunctionDes, -63.0f);
    const std::string des = m_cardNameModel ? m_cardNameModel->CardDis : "";
    SetLabel(
        _CardFunctionDes,
        des + std::string(GREEN_COLOR_TONE) + (_CardID == 2005 ? " -" : " +") +
            FormatGeneral(AttributeCardUtils::GetAttributeNumber(m_attributeCardModel) * 100.0f) +
            "%");
  } else {
    MoveY(_CardName, 48.0f);
    MoveY(_CardFunctionDes, -53.0f);
    SetLabel(_CardFunctionDes, std::string(TO_BE_UNLOCK));
  }
}

// =================================================================================================
// PropCardLevelUpView
// =================================================================================================

void PropCardLevelUpView::OnShowWindow(const std::shared_ptr<BaseWindowContextData>& contextData) {
  _models = std::dynamic_pointer_cast<CardLevelUpViewModels>(contextData);
  // The list must hold an entry, since front() needs one, and the animation controller must be
  // alive, since its end event is what brings up the button.
  if (!_models || !_models->CardLevelUpViewModelList || !animCtr.Alive() ||
      _models->CardLevelUpViewModelList->empty()) {
    GameUIUtils::CloseWindow(WindowID::CardLevelUpView);
    return;
  }
  curModelIndex = 0;
  curModel = _models->CardLevelUpViewModelList->front();
  ScreenUtils::BindClick(_Mask.Get(), [this] { OnTap(); });
  // Added before ShowEntry starts the first animation, and once for the window instead of once per
  // entry.
  animCtr->onAnimFinishedEvent.push_back([this] { OnAnimFinished(); });
  ScreenUtils::SetShown(_CloseBtn, false);
  ShowEntry();
}

void PropCardLevelUpView::ShowEntry() {
  const int id = curModel.CardId;
  const auto name = AttributeCardUtils::GetAttributeCardNameModel(id);
  SetLabel(_TitleLabel, name ? name->CardName : "");
  // cardSpriteName receives the card's name, not a path; the sprite itself is looked up by id. A
  // card without a name row gets an empty text but is still animated.
  cardSpriteName = name ? name->CardName : "";
  CardScreenUtils::SetSprite(_Card, std::string(CARD_SPRITE_FOLD_NAME) + std::to_string(id));
  const std::string key = std::to_string(id);
  // The two rows give the bonus before and after: going from level 2 to level 4 reads the rows of
  // levels 2 and 4 and skips level 3.
  const auto startRow = AttributeCardUtils::GetAttributeCard(key, curModel.StartLevel);
  const auto targetRow = AttributeCardUtils::GetAttributeCard(key, curModel.TargetLevel);
  if (name) SetLabel(_InfoDes, name->CardDis);
  SetLabel(_StartInfoNumber, RoundedPercent(id, startRow));
  SetLabel(_TargetInfoNumber, RoundedPercent(id, targetRow));
  if (CardLevelUpViewAnimCtr* ctr = animCtr.Get()) {
    ctr->InitAnimCtr(curModel.StartLevel, curModel.TargetLevel, curModel.CardsConsumed,
                     cardSpriteName, id);
  }
}

void PropCardLevelUpView::OnTap() {
  if (CardLevelUpViewAnimCtr* ctr = animCtr.Get()) {
    ctr->Accelerate();
    ctr->ResetWhiteMaskActive(false);
  }
}

void PropCardLevelUpView::OnAnimFinished() {
  SoundManager::Instance().PlayAudioClip(AudioName::CardLevelUp);
  isAnimShowed = true;
  // Clearing continuing_ makes the button work again; it is bound and shown only now that the
  // animation is over.
  continuing_ = false;
  ScreenUtils::BindClick(_CloseBtn.Get(), [this] { OnContinue(); });
  ScreenUtils::SetShown(_CloseBtn, true);
}

void PropCardLevelUpView::OnContinue() {
  // One continue per entry: the button waits for the next entry's animation to end.
  if (continuing_ || IsClosing()) return;
  continuing_ = true;
  isAnimShowed = false;
  ScreenUtils::BindClick(_CloseBtn.Get(), nullptr);
  ScreenUtils::SetShown(_CloseBtn, false);
  ScreenUtils::PlayButton();
  if (CardLevelUpViewAnimCtr* ctr = animCtr.Get()) ctr->ResetWhiteMaskActive(false);
  StartRoutine(NextEntry());
}

engine::Routine PropCardLevelUpView::NextEntry() {
  co_await engine::WaitSeconds(0.1f);
  // The message names the entry just finished and goes out before the next one is loaded, so the
  // last entry is announced too.
  const int shownId = curModel.CardId;
  ++curModelIndex;
  Message::MessageManager::Instance().SendMessage(Message::MessageName::AttributeCardLevelUp,
                                                  {shownId});
  const auto& list = *_models->CardLevelUpViewModelList;
  if (curModelIndex < static_cast<int>(list.size())) {
    curModel = list[static_cast<std::size_t>(curModelIndex)];
    if (CardLevelUpViewAnimCtr* ctr = animCtr.Get()) ctr->ResetAnimToBegin();
    // The reset controller gets one frame before ShowEntry sets it up again for the new entry.
    co_await engine::NextFrame();
    ShowEntry();
    co_return;
  }
  GameUIUtils::CloseWindow(WindowID::CardLevelUpView);
  // What this window played leaves the waiting list; level-ups won meanwhile stay for theirs.
  std::vector<CardLevelUpViewModel>& waiting =
      GameStateManager::Instance().WaitToShowAttributeCardLevelUp();
  // Each played entry removes at most one equal entry, so a level-up that waits twice but was
  // played once leaves one behind.
  for (const CardLevelUpViewModel& played : list) {
    const auto it = std::find(waiting.begin(), waiting.end(), played);
    if (it != waiting.end()) waiting.erase(it);
  }
}
