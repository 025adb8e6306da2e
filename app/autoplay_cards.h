#pragma once
// app/autoplay_cards.h — the built-in player's visits to the tower cards screen.
//
// Like a player who spends what the boxes give: whenever the card currency shown at the top has
// changed (or the towers button's new-card dot has changed) it opens the cards screen, levels up
// every card whose bar is full and whose cost it can pay — the builder card first, then the
// merge-space card, then the towers in use, then the others — and closes the screen again. A
// tower card is levelled in its info window (tap the card, its info button, then level up); a
// function card through the level-up button under it. It taps only buttons that a tap reaches,
// and never a level-up button that would lead to the shop instead.
// Not here: which towers are in use (the chapter's choice stands: the tips window would put
// towers in use whose cards the cards screen does not list, so they could never be levelled)
// and the attribute cards (they level up by themselves as they come in).

#include <cmath>
#include <string>

#include "app/autoplay_windows.h"
#include "data/managers/InstanceDataManager.h"
#include "data/managers/TurretCardDataManager.h"
#include "engine/engine.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "screens/cards/CardParts.h"
#include "screens/cards/FunctionCards.h"
#include "screens/cards/TurretCardInfoView.h"
#include "screens/cards/TurretCardView.h"
#include "shell/GameUIUtils.h"

class CardVisit {
 public:
  // One step of a visit: a tap on `tap`, or a wheel turn of `scroll` notches over the list.
  struct Step {
    engine::GameObject* tap = nullptr;
    float scroll = 0.0f;
    bool wait = false;  // nothing this time: the screen is still filling in
    explicit operator bool() const { return tap != nullptr || scroll != 0.0f || wait; }
  };

  // A visit that has tapped this often closes the screen whatever is left.
  static constexpr int kMaxTaps = 60;
  // Turns the player waits after the cards screen opens before it reads the list.
  static constexpr int kSettleActs = 2;

  // The next step of the visit, or none: nothing to do, or a window of someone else's is in the
  // way (the caller closes it first).
  Step Next() {
    TurretCardDataManager* cards = InstanceDataManager::Instance().TurretCardDataManager();
    if (cards == nullptr) return {};
    engine::Engine& engine = engine::Engine::Current();
    if (GameUIUtils::IsShowWindow(WindowID::TurretCardInfoView)) {
      if (!visiting_) return {};
      auto* info = engine.FindObjectOfType<TurretCardInfoView>();
      if (info == nullptr) return {};
      if (++taps_ <= kMaxTaps && cards->IsTurretCardCanLevelUp(target_, TurretRarity::Normal)) {
        if (engine::GameObject* up = autoplay::IfReachable(info->_LevelUpBtn)) {
          ++levelUps_;
          return {up};
        }
      }
      return {autoplay::IfReachable(info->_CloseBtn)};
    }
    if (GameUIUtils::IsShowWindow(WindowID::TurretCardView)) {
      if (!visiting_) return {};
      auto* view = engine.FindObjectOfType<TurretCardView>();
      if (view == nullptr) return {};
      // The list fills in over the frames after the screen opens.
      if (taps_++ < kSettleActs) return {nullptr, 0.0f, true};
      if (taps_ <= kMaxTaps) {
        if (Step next = NextInScreen(*cards)) return next;
      }
      EndVisit(*cards);
      return {autoplay::IfReachable(view->_CloseBtn)};
    }
    if (visiting_) EndVisit(*cards);
    if (!Due(*cards) || autoplay::AnyWindowShown()) return {};
    engine::GameObject* towers = towersButton_.Get();
    if (towers == nullptr || !autoplay::Reaches(*towers)) return {};
    visiting_ = true;
    taps_ = 0;
    return {towers};
  }

  int LevelUps() const { return levelUps_; }

 private:
  // A visit is due once the card currency differs from what the last visit left, or the
  // towers button shows new cards.
  bool Due(TurretCardDataManager& cards) const {
    return cards.CurrencyCount() != seenCurrency_ || NewCardsShown() != seenNewCards_;
  }
  // The number on the towers button's new-card dot, empty while the dot is hidden.
  std::string NewCardsShown() const {
    engine::GameObject* dot = newCardsDot_.Get();
    if (dot == nullptr || !dot->ActiveInHierarchy()) return {};
    engine::GameObject* number = dot->FindChild("Number");
    const engine::Label* label = number ? number->GetComponent<engine::Label>() : nullptr;
    return label != nullptr ? label->Text() : std::string("?");
  }

  void EndVisit(TurretCardDataManager& cards) {
    visiting_ = false;
    seenCurrency_ = cards.CurrencyCount();
    seenNewCards_ = NewCardsShown();
  }

  Step NextInScreen(TurretCardDataManager& cards) {
    engine::Engine& engine = engine::Engine::Current();
    for (int type : {101, 102}) {
      if (!cards.IsCardCanLevelUp(type)) continue;
      for (FunctionCardItem* card : engine.FindObjectsOfType<FunctionCardItem>()) {
        if (card->_CardType != type) continue;
        const bool open = card->IsOpen();
        Step step = TapOrScroll(open ? card->_LevelUpBtn.Get() : card->_CardBodyBtn.Get());
        if (step.tap != nullptr && open) ++levelUps_;
        if (step) return step;
      }
    }
    for (bool inUse : {true, false}) {
      for (CardItem* card : engine.FindObjectsOfType<CardItem>()) {
        const TurretType type = card->turretType;
        if (static_cast<int>(type) == 0 || cards.IsCardSelected(type) != inUse) continue;
        if (!cards.IsTurretCardCanLevelUp(type, TurretRarity::Normal)) continue;
        if (!card->IsOpen()) {
          if (Step step = TapOrScroll(card->_CardBtn.Get())) return step;
          continue;
        }
        UpgradeBtn* info = card->_UpgradeBtn.Get();
        Step step = TapOrScroll(info != nullptr ? &info->Owner() : nullptr);
        if (step.tap != nullptr) target_ = type;
        if (step) return step;
      }
    }
    return {};
  }

  // A tap on the object when a tap reaches it; else a wheel turn that brings it towards the
  // middle of the screen (the list scrolls), unless it is already there and still covered.
  Step TapOrScroll(engine::GameObject* object) const {
    if (object == nullptr || !object->ActiveInHierarchy()) return {};
    if (autoplay::Reaches(*object)) return {object};
    const float y = engine::UiSystem::ScreenPointOf(*object).y;
    constexpr float kMiddle = engine::kScreenHeight / 2.0f;
    if (std::fabs(y - kMiddle) < kScrollSlack) return {};
    return {nullptr, y > kMiddle ? -kScrollNotches : kScrollNotches};
  }
  static constexpr float kScrollNotches = 4.0f;
  static constexpr float kScrollSlack = 300.0f;

  bool visiting_ = false;
  int taps_ = 0;
  int levelUps_ = 0;
  int seenCurrency_ = 0;
  std::string seenNewCards_;
  TurretType target_{};
  autoplay::KeptPath towersButton_{"MainView/HUD", "BottomContent/TowerBtn"};
  mutable autoplay::KeptPath newCardsDot_{"MainView/HUD", "BottomContent/TowerBtn/CardTag"};
};
