#pragma once
// data/managers/CurrencyType.h — the currencies of rewards: coins, gems (diamonds) and the card
// currency (shown as brushes). The numbers are the child types of currency rewards.

#include <string>

enum class CurrencyType { Coins = 1, Diamonds = 2, Brush = 3 };

// The member name; a value without a member prints as its number.
inline std::string ToString(CurrencyType type) {
  switch (type) {
    case CurrencyType::Coins:
      return "Coins";
    case CurrencyType::Diamonds:
      return "Diamonds";
    case CurrencyType::Brush:
      return "Brush";
  }
  return std::to_string(static_cast<int>(type));
}
