#pragma once
// online/events/EventNameConst.h — the analytics event names. The member name is the event name
// sent to the back-ends; every event carries the one key "action".

#include <string>

enum class EventNameConst {
  watch_video,
  video_imp,
  try_show_speedup,
  try_show_doublecoins,
  try_show_freebouns,
  click_watch_offline,
  watch_video_offline,
  watch_video_speedup,
  watch_video_freebouns,
  watch_video_doublecoins,
  show_freebouns_page,
  click_watch_weakboss,
  watch_video_weakboss,
  lose_funnel,
  unlock_new_tower,
  first_fail,
  unlock_card_level,
  use_gems_for,
  open_shop,
  buy_cardcurrency,
  click_watch_box,
  watch_video_box,
  click_free_box,
  select_tower,
  open_box,
  open_map,
  wave_level,
  open_shop_from,
  open_speedup_page,
  open_doublecoins_page,
  show_retain_page,
  click_watch_retain,
  watch_video_retain,
  click_realdate_button,
  show_offline_page,
  show_weakboss_page,
  unlock_attack_space,
  show_tips_attack,
};

// The member name; a value without a member prints as its number.
std::string ToString(EventNameConst name);
