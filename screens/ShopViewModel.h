#pragma once
// screens/ShopViewModel.h — the payload of the shop window (ShopView).
//
// The record only: whether the shop opens scrolled to its card-currency section (the card windows
// send a player short of card currency there) or at its default place.

#include "shell/UIWindowDefine.h"

struct ShopViewModel : BaseWindowContextData {
  ShopViewModel() = default;
  explicit ShopViewModel(bool isScrollCurrency) : IsScrollCurrency(isScrollCurrency) {}
  bool IsScrollCurrency = false;
};
