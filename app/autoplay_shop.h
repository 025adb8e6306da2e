#pragma once
// app/autoplay_shop.h — the built-in player's visits to the shop.
//
// Like a player who takes what is free and spends the gems the boxes give: once the shop is open
// to it, it goes in when the shop's red dot shows (the free box is ready) or when the gems shown
// at the top pay for a rare box (and once to see the prices). There it claims the free box when it
// says "free" (not the one a video pays for), then buys rare boxes while the gems last (a rare box
// gives the most attribute cards per gem), and leaves. Each box opens in the box window, which the
// pop-up handling taps through. It taps only what a tap reaches. Not here: card currency packs
// (card currency is not what runs short) and gem packs.

#include <string>

#include "app/autoplay_windows.h"
#include "data/managers/CoinsDataManager.h"
#include "engine/engine.h"
#include "screens/shop/ShopInfoViews.h"
#include "screens/shop/ShopItems.h"
#include "screens/shop/ShopView.h"
#include "shell/GameUIUtils.h"

class ShopVisit {
 public:
  // A visit that has tapped this often leaves whatever is left.
  static constexpr int kMaxTaps = 40;

  // The object to tap next, or none: nothing to do, or a window of someone else's is in the way.
  engine::GameObject* Next() {
    engine::Engine& engine = engine::Engine::Current();
    if (GameUIUtils::IsShowWindow(WindowID::ShopBoxInfoView)) {
      if (!visiting_) return nullptr;
      auto* info = engine.FindObjectOfType<ShopBoxInfoView>();
      if (info == nullptr) return nullptr;
      if (++taps_ <= kMaxTaps && Gems() >= Shown(info->_DiamonLabel)) {
        if (engine::GameObject* buy = autoplay::IfReachable(info->_DiamondBtn)) {
          ++bought_;
          return buy;
        }
      }
      return autoplay::IfReachable(info->_CloseBtn);
    }
    if (GameUIUtils::IsShowWindow(WindowID::ShopView)) {
      if (!visiting_) return nullptr;
      auto* shop = engine.FindObjectOfType<ShopView>();
      if (shop == nullptr) return nullptr;
      if (++taps_ <= kMaxTaps) {
        if (engine::GameObject* next = NextInShop()) return next;
      }
      EndVisit();
      return autoplay::IfReachable(shop->_CloseBtn);
    }
    if (visiting_) EndVisit();
    if (!Due() || autoplay::AnyWindowShown()) return nullptr;
    engine::GameObject* button = shopButton_.Get();
    if (button == nullptr || !autoplay::Reaches(*button)) return nullptr;
    visiting_ = true;
    taps_ = 0;
    boughtAtStart_ = bought_;
    claimedAtStart_ = claimed_;
    return button;
  }

  int BoxesBought() const { return bought_; }

 private:
  static int Gems() { return DiamondDataManager::Instance().DiamondCount(); }
  // A price as its label shows it; a label that shows none is a price never met.
  static int Shown(const engine::Handle<engine::Label>& label) {
    const engine::Label* l = label.Get();
    if (l == nullptr || l->Text().empty()) return 1 << 30;
    try {
      return std::stoi(l->Text());
    } catch (const std::exception&) {
      return 1 << 30;
    }
  }

  // Due when the red dot shows or the gems pay for a rare box; after a visit that took nothing,
  // only once the dot or the gems have changed since.
  bool Due() const {
    const bool dot = DotShown();
    // Before the first visit the price is not known: a look tells it.
    const bool due = dot || rarePrice_ == 0 || Gems() >= rarePrice_;
    return due && (!idle_ || dot != idleDot_ || Gems() != idleGems_);
  }
  bool DotShown() const {
    engine::GameObject* dot = redDot_.Get();
    return dot != nullptr && dot->ActiveInHierarchy();
  }
  void EndVisit() {
    visiting_ = false;
    idle_ = bought_ == boughtAtStart_ && claimed_ == claimedAtStart_;
    idleDot_ = DotShown();
    idleGems_ = Gems();
  }

  engine::GameObject* NextInShop() {
    engine::Engine& engine = engine::Engine::Current();
    for (FreeShopBoxItem* free : engine.FindObjectsOfType<FreeShopBoxItem>()) {
      engine::GameObject* label = free->_FreeLabelObj.Get();
      if (label == nullptr || !label->ActiveInHierarchy()) continue;
      if (engine::GameObject* tap = autoplay::IfReachable(free->_BoxCollider)) {
        ++claimed_;
        return tap;
      }
    }
    for (ShopBoxItem* box : engine.FindObjectsOfType<ShopBoxItem>()) {
      if (box->_ShopboxId != BoxType::rare_box) continue;
      rarePrice_ = Shown(box->_DiamonLabel);
      if (Gems() < rarePrice_) continue;
      if (engine::GameObject* tap = autoplay::IfReachable(&box->Owner())) return tap;
    }
    return nullptr;
  }

  bool visiting_ = false;
  int taps_ = 0;
  int bought_ = 0;
  int claimed_ = 0;
  int boughtAtStart_ = 0;
  int claimedAtStart_ = 0;
  bool idle_ = false;  // the last visit took nothing
  bool idleDot_ = false;
  int idleGems_ = 0;
  int rarePrice_ = 0;  // as the shop last showed it; 0 until the first visit
  mutable autoplay::KeptPath shopButton_{"MainView/HUD", "BottomContent/ShopIcon/ShopBtn"};
  mutable autoplay::KeptPath redDot_{"MainView/HUD", "BottomContent/ShopIcon/ShopBtn/RedDot"};
};
