/*
 * Turns enumeration members into the text carried by event records and, for some types, turns text
 * back into members. A caller picks a member and the ToString overload for its type looks up the
 * name; for event names, ad platforms and ad formats, Parse goes the other way and returns an
 * optional. The platform and format tables are defined in this header, so including code can also
 * read them directly, while the other tables are private to the source file. The tables are
 * constants, so no call has to come before another.
 */
#pragma once
// online/events/QeEventEnums.h — the names the event package sends.
//
// Every enumeration here is a sent format: records carry the member's name as text. Each has
// ToString (a value without a member prints as its number) and Parse (none for an unknown name),
// both over one name table (engine/enum_names.h).

#include <optional>
#include <string>
#include <string_view>

#include "engine/enum_names.h"

// Behaviour events whose name a caller chooses among several (only the names matter).
enum class QeEventName {
  // Numbers follow from position, starting at 0, so inserting a line shifts those below it:
  // wave_up is 22 as the list stands and would become 23. Code that keeps an event beyond one
  // build should keep its name, not its number.
  play_video_freebouns,
  complete_video_freebouns,
  play_video_duoblecoins,
  complete_video_duoblecoins,
  play_video_attackspeed,
  complete_video_attackspeed,
  play_video_offline,
  complete_video_offline,
  obtain_gems,
  reduce_gems,
  click_free_box,
  click_ad_box,
  play_video_box,
  complete_video_box,
  upgrade_card_101,
  upgrade_card_102,
  click_ad_retain,
  show_page_retain,
  play_video_retain,
  complete_video_retain,
  game_state_report,
  game_state_backgroud,
  wave_up,
  wave_fail,
  show_page_weakboss,
  click_ad_weakboss,
  play_video_weakboss,
  complete_video_weakboss,
};

// The numbers are written out, so lines can be moved or added without changing existing values,
// provided that no number is used twice.
enum class QeRewardType {
  coins = 0,
  towers = 1,
  duoblecoins_multiple = 2,
  attackspeed_multiple = 3,
  box = 4,
  retain_tower_level = 5,
  weakboss = 6,
};

enum class QeGuideInfo {
  buy_tower = 0,
  merge_tower = 1,
  drag_tower_attack = 2,
  first_upgrade_buider = 3,
  first_upgrade_tower = 4,
  first_open_shop = 5,
  first_open_box = 6,
  first_click_attackup = 7,
};

// Where the box being opened came from.
enum class QeMethod { unknow = 0, free = 1, ad = 2, gems = 3, wave_up = 4, stage_up = 5 };

// Where an app launch came from.
enum class AppLaunchSource { origin = 0, background = 1 };

enum class QeMonetizationEventEnum {
  ad_imp = 0,
  ad_click = 1,
  video_imp = 2,
  video_click = 3,
  interstitial_imp = 4,
  interstitial_click = 5,
};

enum class QeEventAdSDKInternalEventEnum {
  launch = 0,
  request = 1,
  fill = 2,
  fill_failed = 3,
  impression = 4,
  click = 5,
  mediation_request = 6,
  mediation_fill = 7,
  ready = 8,
  not_ready = 9,
  try_play = 10,
  will_play = 11,
  close = 12,
  scan = 13,
};

enum class QeAdFormatNameEnum { native = 0, video = 1, interstitials = 2, banner = 3 };

enum class QeEventAdPlatformEnum {
  fb_an = 0,
  admob = 1,
  vungle = 2,
  applovin = 3,
  adcolony = 4,
  youappi = 5,
  tapjoy = 6,
  mopub = 7,
  altamob = 8,
  duapp = 9,
  yeahmobi = 10,
  weinisi = 11,
  enginenet = 12,
  chartboost = 13,
  appnext = 14,
  fyber = 15,
  ironsource = 16,
  mobvista = 17,
  trialpay = 18,
  promotion = 19,
  bytedance_union = 20,
  sen = 21,
  mintegral = 22,
  // Equals the number of platforms above it, which run without gaps from fb_an at 0 to mintegral
  // at 22. A new platform takes 23 and moves count to 24, which keeps this true.
  count = 23,
};

// With inline, the files that include this header share one table; constexpr alone would give each
// its own copy. The member count has a row too, so the text "count" parses to a value instead of
// none. Code that indexes an array of count elements with a parsed platform has to rule out that
// value, 23, first.
inline constexpr engine::EnumName<QeEventAdPlatformEnum> kQeEventAdPlatformNames[] = {
    {QeEventAdPlatformEnum::fb_an, "fb_an"},
    {QeEventAdPlatformEnum::admob, "admob"},
    {QeEventAdPlatformEnum::vungle, "vungle"},
    {QeEventAdPlatformEnum::applovin, "applovin"},
    {QeEventAdPlatformEnum::adcolony, "adcolony"},
    {QeEventAdPlatformEnum::youappi, "youappi"},
    {QeEventAdPlatformEnum::tapjoy, "tapjoy"},
    {QeEventAdPlatformEnum::mopub, "mopub"},
    {QeEventAdPlatformEnum::altamob, "altamob"},
    {QeEventAdPlatformEnum::duapp, "duapp"},
    {QeEventAdPlatformEnum::yeahmobi, "yeahmobi"},
    {QeEventAdPlatformEnum::weinisi, "weinisi"},
    {QeEventAdPlatformEnum::enginenet, "enginenet"},
    {QeEventAdPlatformEnum::chartboost, "chartboost"},
    {QeEventAdPlatformEnum::appnext, "appnext"},
    {QeEventAdPlatformEnum::fyber, "fyber"},
    {QeEventAdPlatformEnum::ironsource, "ironsource"},
    {QeEventAdPlatformEnum::mobvista, "mobvista"},
    {QeEventAdPlatformEnum::trialpay, "trialpay"},
    {QeEventAdPlatformEnum::promotion, "promotion"},
    {QeEventAdPlatformEnum::bytedance_union, "bytedance_union"},
    {QeEventAdPlatformEnum::sen, "sen"},
    {QeEventAdPlatformEnum::mintegral, "mintegral"},
    {QeEventAdPlatformEnum::count, "count"},
};

inline constexpr engine::EnumName<QeAdFormatNameEnum> kQeAdFormatNames[] = {
    {QeAdFormatNameEnum::native, "native"},
};

// The enumerations are in the global namespace, so argument-dependent lookup finds these overloads
// even from inside a namespace that has a ToString of its own.
std::string ToString(QeEventName value);
std::string ToString(QeRewardType value);
std::string ToString(QeGuideInfo value);
std::string ToString(QeMethod value);
std::string ToString(AppLaunchSource value);
std::string ToString(QeMonetizationEventEnum value);
std::string ToString(QeEventAdSDKInternalEventEnum value);
std::string ToString(QeAdFormatNameEnum value);
std::string ToString(QeEventAdPlatformEnum value);

// The enumeration appears only in the return type and cannot be deduced, so the caller names it,
// as in Parse<QeEventName>(text). This general form has no body: a type without its own
// specialisation compiles but fails to link. Making another enumeration parseable takes a
// declaration below and a definition in the source file.
template <typename E>
std::optional<E> Parse(std::string_view text);

// The specialisations are declared here because the language requires a specialisation to be
// declared before the first use that would otherwise instantiate the general template.
template <>
std::optional<QeEventAdPlatformEnum> Parse<QeEventAdPlatformEnum>(std::string_view text);
template <>
std::optional<QeAdFormatNameEnum> Parse<QeAdFormatNameEnum>(std::string_view text);
template <>
std::optional<QeEventName> Parse<QeEventName>(std::string_view text);
