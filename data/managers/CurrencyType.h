#pragma once
// data/managers/CurrencyType.h — the currencies of rewards: coins, gems (diamonds) and the card
// currency (shown as brushes). The numbers are the child types of currency rewards.

#include <string>

#include "engine/enum_names.h"

enum class CurrencyType { Coins = 1, Diamonds = 2, Brush = 3 };

inline constexpr engine::EnumName<CurrencyType> kCurrencyTypeNames[] = {
    {CurrencyType::Coins, "Coins"},
    {CurrencyType::Diamonds, "Diamonds"},
    {CurrencyType::Brush, "Brush"},
};

// The member name; a value without a member prints as its number.
inline std::string ToString(CurrencyType type) {
  return engine::NameOf(kCurrencyTypeNames, type);
}
