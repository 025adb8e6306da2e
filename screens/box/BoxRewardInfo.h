#pragma once
// screens/box/BoxRewardInfo.h — what the box window shows of one reward before it is credited:
// its picture, titles, whether it is a first card, and the counts of its count-up.
//
// Read from the owned cards and balances at the moment of the call; nothing is changed. A card
// id the tower table does not know is logged and shown without counts.

#include <string>

#include "data/managers/BoxRewardModel.h"

struct BoxRewardInfo {
  enum class Kind { Currency, Card, AttributeCard, Unknown };
  Kind kind = Kind::Unknown;
  std::string bigSprite;       // "Big/..." or "AttributeCard/<id>"
  std::string currencySprite;  // "coin_icon", "diamond_icon", "brush_icon"; currency only
  std::string revealTitle;     // the big card's title, upper case
  std::string smallName;       // the small card's name
  std::string amountText;      // "x3" for cards, "+1.50K" style for currency
  bool isNew = false;          // a card the player has never owned
  int owned = 0;               // cards or currency owned before the box
  int need = 0;                // cards for the next level; 0 at the top level
};

BoxRewardInfo DescribeBoxReward(const BoxRewardModel& reward);
