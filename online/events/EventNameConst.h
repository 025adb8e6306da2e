#pragma once
// online/events/EventNameConst.h — the analytics event names. The member name is the event name
// sent to the back-ends.

#include <string>

enum class EventNameConst {
  lose_funnel,
  try_show_freebouns,
  first_fail,
  use_gems_for,
  open_box,
  wave_level,
  unlock_new_tower,
  unlock_card_level,
  select_tower,
};

// The member name; a value without a member prints as its number.
std::string ToString(EventNameConst name);
