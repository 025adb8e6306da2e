/*
 * Gathers facts about the desktop from environment variables, uname, the time zone files and the
 * preferences, and opens links. The first Device() call fills one process-wide record through
 * ReadDesktopFacts, and later calls return that same record until it is replaced or reset. The
 * locale parsers are pure text functions, while DeviceIdFrom writes to the preferences when no id
 * is stored. Link opening keeps separate state: a replaceable opener that is tried before SDL.
 */
#include "engine/device.h"

#include <SDL.h>
#include <openssl/rand.h>
#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "engine/log.h"
#include "engine/prefs.h"

namespace engine {
namespace {

// Empty means "not read yet", which is what makes Device() read the desktop.
std::optional<DeviceFacts>& Current() {
  static std::optional<DeviceFacts> current;
  return current;
}

// An unset variable and one set to nothing both come back empty, so callers need a single test.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string LocaleText() {
  std::string all = Env("LC_ALL");
  return all.empty() ? Env("LANG") : all;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The "language_REGION" part before any ".codeset" or "@modifier".
std::string_view LocaleName(std::string_view locale) {
  // With neither mark present, find_first_of gives npos and the whole text is kept. The result
  // views the caller's characters.
  return locale.substr(0, locale.find_first_of(".@"));
}

std::string NewDeviceId() {
  std::array<unsigned char, 16> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<unsigned char>(device());
  }
  // Keeps the low four bits and forces the high four to 4: 0xa7 becomes 0x47.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) id.push_back('-');
    id.push_back(kHex[bytes[i] >> 4]);
    id.push_back(kHex[bytes[i] & 0x0f]);
  }
  return id;
}

std::string SystemTimeZone() {
  std::string zone = Env("TZ");
  if (!zone.empty() && zone[0] == ':') zone.erase(0, 1);
  if (!zone.empty()) return zone;
  std::ifstream file("/etc/timezone");
  if (std::getline(file, zone) && !zone.empty()) return zone;
  std::error_code ec;
  std::string target = std::filesystem::read_symlink("/etc/localtime", ec).string();
  if (auto at = target.find("zoneinfo/"); !ec && at != std::string::npos) {
    // Skips the 9 characters of "zoneinfo/": "/usr/share/zoneinfo/Europe/Paris" gives
    // "Europe/Paris".
    return target.substr(at + 9);
  }
  return "UTC";
}

int UtcOffsetMinutes() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return 0;
  // tm_gmtoff is in seconds east of UTC with daylight saving included: 19800 gives 330, and zones
  // to the west are negative.
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

std::string CountryFromLocale(std::string_view locale) {
  std::string_view name = LocaleName(locale);
  auto underscore = name.find('_');
  if (underscore == std::string_view::npos) return "";
  std::string_view region = name.substr(underscore + 1);
  if (region.size() != 2 || !IsAsciiLetter(region[0]) || !IsAsciiLetter(region[1])) return "";
  std::string country(region);
  // Clearing bit 0x20 is right only for letters, which the check above ensures: 'u' (0x75) becomes
  // 'U' (0x55).
  for (char& c : country) c = static_cast<char>(c & ~0x20);  // ASCII upper case
  return country;
}

std::string LanguageFromLocale(std::string_view locale) {
  std::string_view name = LocaleName(locale);
  std::string_view language = name.substr(0, name.find('_'));
  // The codeset is already cut off, so "C.UTF-8" is caught here too.
  if (language.empty() || language == "C" || language == "POSIX") return "";
  for (char c : language) {
    if (!IsAsciiLetter(c)) return "";
  }
  std::string out(language);
  for (char& c : out) c = static_cast<char>(c | 0x20);
  return out;
}

std::string DeviceIdFrom(Preferences& prefs) {
  std::string id = prefs.GetString(kDeviceIdKey);
  if (!id.empty()) return id;
  id = NewDeviceId();
  prefs.SetString(kDeviceIdKey, id);
  prefs.Save();
  Log::Info("made a new device id");
  return id;
}

DeviceFacts ReadDesktopFacts(Preferences& prefs) {
  DeviceFacts facts;
  facts.deviceId = DeviceIdFrom(prefs);
  utsname names{};
  // If uname fails, the system name, release and model stay empty and the other facts are still
  // read.
  if (uname(&names) == 0) {
    facts.osName = names.sysname;
    facts.osVersion = names.release;
    facts.model = std::string(names.sysname) + " " + names.machine;
  }
  std::string locale = LocaleText();
  facts.country = CountryFromLocale(locale);
  facts.language = LanguageFromLocale(locale);
  facts.timeZone = SystemTimeZone();
  facts.utcOffsetMinutes = UtcOffsetMinutes();
  return facts;
}

const DeviceFacts& Device() {
  auto& current = Current();
  if (!current) current = ReadDesktopFacts(Prefs());
  return *current;
}

// When set before the first Device() call, the desktop is not read and no id is made in the
// preferences.
void SetDeviceFacts(DeviceFacts facts) {
  Current() = std::move(facts);
}

void ResetDeviceFacts() {
  // Ends the life of the record, so references obtained from Device() must not be used afterwards.
  Current().reset();
}

void RequestAdvertisingId(const AdvertisingIdCallback& callback) {
  if (!callback) return;
  const DeviceFacts& facts = Device();
  callback(facts.advertisingId, facts.advertisingTrackingEnabled, "");
}

namespace {
UrlOpener& CurrentUrlOpener() {
  static UrlOpener opener;
  return opener;
}
}  // namespace

void OpenUrl(const std::string& url) {
  // An empty std::function tests false, so control falls through to SDL.
  if (const UrlOpener& opener = CurrentUrlOpener()) {
    opener(url);
    return;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    Log::Info("no window to open a link from: " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0)
    Log::Warning("cannot open a link: " + std::string(SDL_GetError()));
}

void SetUrlOpener(UrlOpener opener) {
  CurrentUrlOpener() = std::move(opener);
}

}  // namespace engine
