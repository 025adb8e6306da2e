/*
 * Pairs each enum with a constexpr table of names, which the ToString overloads and the two Parse
 * specializations search through the engine's helpers. A new member needs a row in its table as
 * well, or its text form is lost.
 */
#pragma once
// ads/mediation/VexoMonetizationAdsTypes.h — the names and numbers the ad mediation shares: ad
// networks, formats, the placement key, the ready status and the request state of a placement id.
//
// The member name of a network is its text in events, cache keys and debug lines; ToString gives
// it (a value without a member prints as its number) and Parse<E> reads it back.

#include <optional>
#include <string>
#include <string_view>

#include "engine/enum_names.h"

// The networks are numbered 0 to 12 without gaps, so count is both their number and a value that
// stands for no network; a new request record starts with it. A new network goes before count,
// which then moves up by one.
enum class VexoMonetizationAdsPlatform : int {
  vungle = 0,
  applovin = 1,
  adcolony = 2,
  ironsource = 3,
  fyber = 4,
  enginenet = 5,
  admob = 6,
  fb_an = 7,
  chartboost = 8,
  bytedance_union = 9,
  tapjoy = 10,
  sen = 11,
  mintegral = 12,
  count = 13,
};

// A new format must also be added to kAllAdsFormats. The dispatcher's Tick walks that array, so a
// format left out would never have its scheduled pass run.
enum class VexoMonetizationAdsFormat : int { native = 0, video = 1, interstitials = 2, banner = 3 };

enum class VexoMonetizationAdsPlacementKey : int { global = 0 };

enum class VexoMonetizationAdsStatus : int { NotInitialize = 0, Ready = 1, Loading = 2 };

// Only Idle lets an id be requested. Requesting and CalmDown end by themselves after a time and so
// give the dispatcher a wake time; Disable and BlackList do not.
enum class PlacementIDState : int {
  Idle = 0,
  Requesting = 1,
  CalmDown = 2,
  Disable = 3,
  BlackList = 4
};

// These texts are part of the request state's map keys and of the tracked scan string, so each
// must be unique. The count member has a row too, so code that parses a network name has to expect
// it as a result.
inline constexpr engine::EnumName<VexoMonetizationAdsPlatform> kVexoMonetizationAdsPlatformNames[] =
    {{VexoMonetizationAdsPlatform::vungle, "vungle"},
     {VexoMonetizationAdsPlatform::applovin, "applovin"},
     {VexoMonetizationAdsPlatform::adcolony, "adcolony"},
     {VexoMonetizationAdsPlatform::ironsource, "ironsource"},
     {VexoMonetizationAdsPlatform::fyber, "fyber"},
     {VexoMonetizationAdsPlatform::enginenet, "enginenet"},
     {VexoMonetizationAdsPlatform::admob, "admob"},
     {VexoMonetizationAdsPlatform::fb_an, "fb_an"},
     {VexoMonetizationAdsPlatform::chartboost, "chartboost"},
     {VexoMonetizationAdsPlatform::bytedance_union, "bytedance_union"},
     {VexoMonetizationAdsPlatform::tapjoy, "tapjoy"},
     {VexoMonetizationAdsPlatform::sen, "sen"},
     {VexoMonetizationAdsPlatform::mintegral, "mintegral"},
     {VexoMonetizationAdsPlatform::count, "count"}};

inline constexpr engine::EnumName<VexoMonetizationAdsFormat> kVexoMonetizationAdsFormatNames[] = {
    {VexoMonetizationAdsFormat::native, "native"},
    {VexoMonetizationAdsFormat::video, "video"},
    {VexoMonetizationAdsFormat::interstitials, "interstitials"},
    {VexoMonetizationAdsFormat::banner, "banner"}};

// The dispatcher passes the placement key as its own "global" literal and does not take it from
// this table, so the two texts have to be changed together.
inline constexpr engine::EnumName<VexoMonetizationAdsPlacementKey>
    kVexoMonetizationAdsPlacementKeyNames[] = {{VexoMonetizationAdsPlacementKey::global, "global"}};

inline constexpr engine::EnumName<VexoMonetizationAdsStatus> kVexoMonetizationAdsStatusNames[] = {
    {VexoMonetizationAdsStatus::NotInitialize, "NotInitialize"},
    {VexoMonetizationAdsStatus::Ready, "Ready"},
    {VexoMonetizationAdsStatus::Loading, "Loading"}};

inline constexpr engine::EnumName<PlacementIDState> kPlacementIDStateNames[] = {
    {PlacementIDState::Idle, "Idle"},
    {PlacementIDState::Requesting, "Requesting"},
    {PlacementIDState::CalmDown, "CalmDown"},
    {PlacementIDState::Disable, "Disable"},
    {PlacementIDState::BlackList, "BlackList"}};

// The overloads are chosen by enum type, so callers such as StateKey can join the result straight
// into a string.
inline std::string ToString(VexoMonetizationAdsPlatform v) {
  return engine::NameOf(kVexoMonetizationAdsPlatformNames, v);
}
inline std::string ToString(VexoMonetizationAdsFormat v) {
  return engine::NameOf(kVexoMonetizationAdsFormatNames, v);
}
inline std::string ToString(VexoMonetizationAdsPlacementKey v) {
  return engine::NameOf(kVexoMonetizationAdsPlacementKeyNames, v);
}
inline std::string ToString(VexoMonetizationAdsStatus v) {
  return engine::NameOf(kVexoMonetizationAdsStatusNames, v);
}
inline std::string ToString(PlacementIDState v) {
  return engine::NameOf(kPlacementIDStateNames, v);
}

// Declared without a body, so just the specialized enums can be parsed and another type fails at
// link time. The type cannot be deduced from the text and must be spelled out, as in
// Parse<VexoMonetizationAdsFormat>("video").
template <class E>
std::optional<E> Parse(std::string_view text);
// A full specialization is an ordinary function, so it needs inline to be defined in a header that
// several sources include.
template <>
inline std::optional<VexoMonetizationAdsPlatform> Parse(std::string_view text) {
  return engine::ValueOf(kVexoMonetizationAdsPlatformNames, text);
}
template <>
inline std::optional<VexoMonetizationAdsFormat> Parse(std::string_view text) {
  return engine::ValueOf(kVexoMonetizationAdsFormatNames, text);
}

// Every format, in declaration order (per-format tables are filled from it).
inline constexpr VexoMonetizationAdsFormat kAllAdsFormats[] = {
    VexoMonetizationAdsFormat::native, VexoMonetizationAdsFormat::video,
    VexoMonetizationAdsFormat::interstitials, VexoMonetizationAdsFormat::banner};
