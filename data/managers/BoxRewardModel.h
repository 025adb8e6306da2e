#pragma once
// data/managers/BoxRewardModel.h — one reward of a box, and the kinds of rewards and boxes.
//
// Every box of the game (boss, map, shop, special deal, compensation) becomes a list of
// BoxRewardModel before its window shows it. The enum numbers are what the tables write and the
// game compares; the BoxType member names are sent with the behaviour events.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/managers/CurrencyType.h"

enum class PropType : int { Currency = 1, Card = 2, AttributeCard = 3 };
enum class BoxType : int { free_box = 0, rare_box = 1, epic_box = 2, wave_box = 3, stage_box = 4 };

// The member names; a value without a member prints as its number.
std::string ToString(PropType type);
std::string ToString(BoxType type);
template <typename E>
std::optional<E> Parse(std::string_view text);
template <>
std::optional<BoxType> Parse<BoxType>(std::string_view text);

struct BoxRewardModel {
  int Id = 0;               // the table row it came from (a running number in fixed lists)
  int RewardType = 0;       // a PropType number
  int RewardChildType = 0;  // CurrencyType number, CardType number or attribute card id
  // The amount. 64-bit: shop coins are a rate times the tower price, which outgrows an int.
  int64_t RewardNum = 0;

  int IsUsed() const { return 0; }

  // Records order by their child type (the shop box's card list is sorted this way).
  friend bool operator<(const BoxRewardModel& a, const BoxRewardModel& b) {
    return a.RewardChildType < b.RewardChildType;
  }
  friend bool operator==(const BoxRewardModel&, const BoxRewardModel&) = default;
};
