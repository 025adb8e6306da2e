#pragma once
// engine/device.h — facts about the device the game runs on, read from the desktop.
//
// Offers: one DeviceFacts record for the process, gathered on first use (Device()) and replaceable
// as a whole (SetDeviceFacts) so tests and headless runs can fix every fact.
//   deviceId      a random UUID-style text made once and kept in the preferences
//   model         "<system> <machine>" from uname, e.g. "Linux x86_64"; osVersion is the release
//   country       the region of the locale (LC_ALL, else LANG): "en_US.UTF-8" -> "US"; empty when
//                 the locale names none ("C", "POSIX", "en")
//   timeZone      TZ (without a leading ':'), else the system's zone name, else "UTC"
//   advertising   the desktop has no advertising id: the all-zero id with tracking off, the
//                 answer a phone gives when the player limits tracking
//   network       assumed reachable; no carrier
// Not here: the game's device-information facade (online/), anything sent to a server.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Preferences;

struct DeviceFacts {
  std::string deviceId;
  std::string model;
  std::string osName;
  std::string osVersion;
  std::string country;
  std::string language;
  std::string timeZone;
  int utcOffsetMinutes = 0;  // of local time, at the moment the facts were read
  std::string advertisingId = "00000000-0000-0000-0000-000000000000";
  bool advertisingTrackingEnabled = false;
  bool networkReachable = true;
  std::string carrier;
};

// The process's facts: read from the desktop on first use, with the current Prefs(); so call it
// after the preferences file is open, or the id is made in memory only and lost at exit.
const DeviceFacts& Device();
void SetDeviceFacts(DeviceFacts facts);
// The next Device() reads the desktop again.
void ResetDeviceFacts();

// Reads every fact; the device id comes from `prefs` (made and saved there when missing).
DeviceFacts ReadDesktopFacts(Preferences& prefs);

// The device id kept in `prefs`, made the first time and saved at once (a Save() of `prefs`,
// which also writes whatever else was pending).
std::string DeviceIdFrom(Preferences& prefs);
// The preference key that holds the device id.
inline constexpr std::string_view kDeviceIdKey = "engine.device_id";

// "en_US.UTF-8" -> "US", "de_DE@euro" -> "DE"; empty when there is no two-letter region.
std::string CountryFromLocale(std::string_view locale);
// "en_US.UTF-8" -> "en"; empty for "C" and "POSIX".
std::string LanguageFromLocale(std::string_view locale);

// The asynchronous advertising-id request of the phone, answered at once from Device():
// (identifier, tracking enabled, error text).
using AdvertisingIdCallback =
    std::function<void(const std::string& id, bool trackingEnabled, const std::string& error)>;
void RequestAdvertisingId(const AdvertisingIdCallback& callback);

// Opens a link with the system's URL opener (SDL's, while a window exists; otherwise the link is
// only logged). Tests and headless runs put an opener of their own in its place (null: the
// system's again). Callers check the link first: this opens what it is given.
using UrlOpener = std::function<void(const std::string& url)>;
void OpenUrl(const std::string& url);
void SetUrlOpener(UrlOpener opener);

}  // namespace engine
