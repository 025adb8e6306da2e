// The name tables of the event package's enumerations.
#include "online/events/QeEventEnums.h"

#include "engine/enum_names.h"

namespace {

// Each row pairs a member with its text by naming the member, not by relying on position, so the
// rows can be reordered without changing what is sent. ToString reads the table from value to text
// and Parse<QeEventName> from text to value: wave_up gives "wave_up", and that text gives wave_up
// back. Editing a string therefore changes both what goes out and what is accepted. The compiler
// accepts a new member without a row, so the enumeration and this table have to be extended
// together.
constexpr engine::EnumName<QeEventName> kQeEventNameNames[] = {
    {QeEventName::play_video_freebouns, "play_video_freebouns"},
    {QeEventName::complete_video_freebouns, "complete_video_freebouns"},
    {QeEventName::play_video_duoblecoins, "play_video_duoblecoins"},
    {QeEventName::complete_video_duoblecoins, "complete_video_duoblecoins"},
    {QeEventName::play_video_attackspeed, "play_video_attackspeed"},
    {QeEventName::complete_video_attackspeed, "complete_video_attackspeed"},
    {QeEventName::play_video_offline, "play_video_offline"},
    {QeEventName::complete_video_offline, "complete_video_offline"},
    {QeEventName::obtain_gems, "obtain_gems"},
    {QeEventName::reduce_gems, "reduce_gems"},
    {QeEventName::click_free_box, "click_free_box"},
    {QeEventName::click_ad_box, "click_ad_box"},
    {QeEventName::play_video_box, "play_video_box"},
    {QeEventName::complete_video_box, "complete_video_box"},
    {QeEventName::upgrade_card_101, "upgrade_card_101"},
    {QeEventName::upgrade_card_102, "upgrade_card_102"},
    {QeEventName::click_ad_retain, "click_ad_retain"},
    {QeEventName::show_page_retain, "show_page_retain"},
    {QeEventName::play_video_retain, "play_video_retain"},
    {QeEventName::complete_video_retain, "complete_video_retain"},
    {QeEventName::game_state_report, "game_state_report"},
    {QeEventName::game_state_backgroud, "game_state_backgroud"},
    {QeEventName::wave_up, "wave_up"},
    {QeEventName::wave_fail, "wave_fail"},
    {QeEventName::show_page_weakboss, "show_page_weakboss"},
    {QeEventName::click_ad_weakboss, "click_ad_weakboss"},
    {QeEventName::play_video_weakboss, "play_video_weakboss"},
    {QeEventName::complete_video_weakboss, "complete_video_weakboss"},
};

// Read in one direction only: ToString uses it and no Parse is declared for the type, so editing a
// string here changes the text produced and no lookup by text.
constexpr engine::EnumName<QeRewardType> kQeRewardTypeNames[] = {
    {QeRewardType::coins, "coins"},
    {QeRewardType::towers, "towers"},
    {QeRewardType::duoblecoins_multiple, "duoblecoins_multiple"},
    {QeRewardType::attackspeed_multiple, "attackspeed_multiple"},
    {QeRewardType::box, "box"},
    {QeRewardType::retain_tower_level, "retain_tower_level"},
    {QeRewardType::weakboss, "weakboss"},
};

// The texts are separate literals, not derived from the members. Renaming a member in code leaves
// its text as it was until the string in its row is changed too.
constexpr engine::EnumName<QeGuideInfo> kQeGuideInfoNames[] = {
    {QeGuideInfo::buy_tower, "buy_tower"},
    {QeGuideInfo::merge_tower, "merge_tower"},
    {QeGuideInfo::drag_tower_attack, "drag_tower_attack"},
    {QeGuideInfo::first_upgrade_buider, "first_upgrade_buider"},
    {QeGuideInfo::first_upgrade_tower, "first_upgrade_tower"},
    {QeGuideInfo::first_open_shop, "first_open_shop"},
    {QeGuideInfo::first_open_box, "first_open_box"},
    {QeGuideInfo::first_click_attackup, "first_click_attackup"},
};

constexpr engine::EnumName<QeMethod> kQeMethodNames[] = {
    {QeMethod::unknow, "unknow"},
};

constexpr engine::EnumName<AppLaunchSource> kAppLaunchSourceNames[] = {
    {AppLaunchSource::origin, "origin"},
};

// The members come in imp and click pairs, with the click numbered one above its imp, as in
// video_imp 2 and video_click 3. The table does not depend on that arithmetic, because each row
// names its member.
constexpr engine::EnumName<QeMonetizationEventEnum> kQeMonetizationEventEnumNames[] = {
    {QeMonetizationEventEnum::ad_imp, "ad_imp"},
    {QeMonetizationEventEnum::ad_click, "ad_click"},
    {QeMonetizationEventEnum::video_imp, "video_imp"},
    {QeMonetizationEventEnum::video_click, "video_click"},
    {QeMonetizationEventEnum::interstitial_imp, "interstitial_imp"},
    {QeMonetizationEventEnum::interstitial_click, "interstitial_click"},
};

constexpr engine::EnumName<QeEventAdSDKInternalEventEnum> kQeEventAdSDKInternalEventEnumNames[] = {
    {QeEventAdSDKInternalEventEnum::launch, "launch"},
    {QeEventAdSDKInternalEventEnum::request, "request"},
    {QeEventAdSDKInternalEventEnum::fill, "fill"},
    {QeEventAdSDKInternalEventEnum::fill_failed, "fill_failed"},
    {QeEventAdSDKInternalEventEnum::impression, "impression"},
    {QeEventAdSDKInternalEventEnum::click, "click"},
    {QeEventAdSDKInternalEventEnum::mediation_request, "mediation_request"},
    {QeEventAdSDKInternalEventEnum::mediation_fill, "mediation_fill"},
    {QeEventAdSDKInternalEventEnum::ready, "ready"},
    {QeEventAdSDKInternalEventEnum::not_ready, "not_ready"},
    {QeEventAdSDKInternalEventEnum::try_play, "try_play"},
    {QeEventAdSDKInternalEventEnum::will_play, "will_play"},
    {QeEventAdSDKInternalEventEnum::close, "close"},
    {QeEventAdSDKInternalEventEnum::scan, "scan"},
};

}  // namespace

// The overload is chosen by the enumeration's type at compile time. Scoped enumerations do not
// convert to one another or from an integer, so a value cannot end up in another type's table. The
// result is returned by value, so the caller owns the string.
std::string ToString(QeEventName value) {
  return engine::NameOf(kQeEventNameNames, value);
}
std::string ToString(QeRewardType value) {
  return engine::NameOf(kQeRewardTypeNames, value);
}
std::string ToString(QeGuideInfo value) {
  return engine::NameOf(kQeGuideInfoNames, value);
}
std::string ToString(QeMethod value) {
  return engine::NameOf(kQeMethodNames, value);
}
std::string ToString(AppLaunchSource value) {
  return engine::NameOf(kAppLaunchSourceNames, value);
}
std::string ToString(QeMonetizationEventEnum value) {
  return engine::NameOf(kQeMonetizationEventEnumNames, value);
}
std::string ToString(QeEventAdSDKInternalEventEnum value) {
  return engine::NameOf(kQeEventAdSDKInternalEventEnumNames, value);
}
std::string ToString(QeAdFormatNameEnum value) {
  return engine::NameOf(kQeAdFormatNames, value);
}
// Uses the table in the header, the same one that Parse searches, so a platform survives the round
// trip: applovin becomes "applovin" and parses back to applovin.
std::string ToString(QeEventAdPlatformEnum value) {
  return engine::NameOf(kQeEventAdPlatformNames, value);
}

// A full specialisation is an ordinary function, not a template, so its body belongs in one source
// file. In the header, without inline, it would be defined again in each file that includes it and
// break the one-definition rule.
template <>
std::optional<QeEventAdPlatformEnum> Parse<QeEventAdPlatformEnum>(std::string_view text) {
  // An empty optional means that the text has no row. Callers have to test for it before reading
  // the value, and must not use 0 as a fallback for "unknown", because 0 is a real platform,
  // fb_an.
  return engine::ValueOf(kQeEventAdPlatformNames, text);
}

template <>
std::optional<QeAdFormatNameEnum> Parse<QeAdFormatNameEnum>(std::string_view text) {
  return engine::ValueOf(kQeAdFormatNames, text);
}

template <>
std::optional<QeEventName> Parse<QeEventName>(std::string_view text) {
  // The caller gets a value, not a view into the text, so the buffer behind text need not outlive
  // the call. As with the platforms, 0 is a real member here, play_video_freebouns, so only the
  // empty optional can mean an unknown name.
  return engine::ValueOf(kQeEventNameNames, text);
}
