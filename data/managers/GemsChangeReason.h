#pragma once
// data/managers/GemsChangeReason.h — why gems changed. The member name is sent with the behaviour
// events and the analytics event, so the names are a sent format.

#include <string>

enum class GemsChangeReason {
  rare_box = 1,
  epic_box = 2,
  box_reward = 3,
  wave_up = 6,
  stage_up = 7,
  debug = 8,
  buy_specialdeal = 9,
  cardcurrency_1 = 10,
  cardcurrency_2 = 11,
  cardcurrency_3 = 12,
};

// The member name; a value without a member prints as its number.
inline std::string ToString(GemsChangeReason reason) {
  switch (reason) {
    case GemsChangeReason::rare_box:
      return "rare_box";
    case GemsChangeReason::epic_box:
      return "epic_box";
    case GemsChangeReason::box_reward:
      return "box_reward";
    case GemsChangeReason::wave_up:
      return "wave_up";
    case GemsChangeReason::stage_up:
      return "stage_up";
    case GemsChangeReason::debug:
      return "debug";
    case GemsChangeReason::buy_specialdeal:
      return "buy_specialdeal";
    case GemsChangeReason::cardcurrency_1:
      return "cardcurrency_1";
    case GemsChangeReason::cardcurrency_2:
      return "cardcurrency_2";
    case GemsChangeReason::cardcurrency_3:
      return "cardcurrency_3";
  }
  return std::to_string(static_cast<int>(reason));
}
