#pragma once
// data/managers/GemsChangeReason.h — why gems changed. The member name is sent with the behaviour
// events and the analytics event, so the names are a sent format.

#include <string>

#include "engine/enum_names.h"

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

inline constexpr engine::EnumName<GemsChangeReason> kGemsChangeReasonNames[] = {
    {GemsChangeReason::rare_box, "rare_box"},
    {GemsChangeReason::epic_box, "epic_box"},
    {GemsChangeReason::box_reward, "box_reward"},
    {GemsChangeReason::wave_up, "wave_up"},
    {GemsChangeReason::stage_up, "stage_up"},
    {GemsChangeReason::debug, "debug"},
    {GemsChangeReason::buy_specialdeal, "buy_specialdeal"},
    {GemsChangeReason::cardcurrency_1, "cardcurrency_1"},
    {GemsChangeReason::cardcurrency_2, "cardcurrency_2"},
    {GemsChangeReason::cardcurrency_3, "cardcurrency_3"},
};

// The member name; a value without a member prints as its number.
inline std::string ToString(GemsChangeReason reason) {
  return engine::NameOf(kGemsChangeReasonNames, reason);
}
