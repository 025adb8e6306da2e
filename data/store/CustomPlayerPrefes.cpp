#include "data/store/CustomPlayerPrefes.h"

#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "data/store/AESUtils.h"
#include "engine/crypto.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/utf8.h"
#include "shell/Debugger.h"

namespace {

// The key bytes and IV bytes of the store's cipher, from the settings resource.
struct CipherSettings {
  std::string key;
  std::string iv;
};

CipherSettings LoadCipherSettings() {
  CipherSettings settings;
  auto json = engine::Resources::LoadJson("Config/Settings");
  if (!json || !json->is_object()) {
    Utils::Debugger::LogError("Config/Settings is missing: the player store cannot be read");
    return settings;
  }
  const auto key = json->find("store_key");
  if (key == json->end() || !key->is_string() || key->get<std::string>().size() != 32) {
    Utils::Debugger::LogError("Config/Settings: \"store_key\" must be 32 ASCII characters");
  } else {
    settings.key = key->get<std::string>();
  }
  const auto iv = json->find("store_iv");
  std::optional<std::string> ivBytes;
  if (iv != json->end() && iv->is_string()) ivBytes = engine::Base64Decode(iv->get<std::string>());
  if (!ivBytes || ivBytes->size() != 16) {
    Utils::Debugger::LogError("Config/Settings: \"store_iv\" must be 24 Base64 characters");
  } else {
    settings.iv = *ivBytes;
  }
  return settings;
}

const CipherSettings& Cipher() {
  static const CipherSettings settings = LoadCipherSettings();
  return settings;
}

CustomPlayerPrefes::Clock& EngineClock() {
  static CustomPlayerPrefes::Clock clock;
  return clock;
}

// The running engine's engine time; 0 while no engine runs.
double EngineSeconds() {
  if (EngineClock()) return EngineClock()();
  const engine::Engine* running = engine::Engine::CurrentOrNull();
  return running ? running->EngineTime() : 0.0;
}

// One line per unreadable key text for the whole process, so a corrupt entry read every frame
// does not flood the log.
void ReportUnreadable(std::string_view key, std::string_view why) {
  static std::set<std::string, std::less<>> reported;
  if (reported.find(key) != reported.end()) return;
  reported.emplace(key);
  Utils::Debugger::LogError("Player store: the entry of \"" + std::string(key) + "\" " +
                            std::string(why) + "; its default is used");
}

template <typename Int>
std::optional<Int> ParseInt(const std::string& text) {
  Int value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// What the process already knows of the entries, so that a frame's reads and writes do not
// hash and encipher again what they did before: per key text its entry key, and the text the
// entry last held with its plain text. All are pure functions of their inputs (the cipher's key
// and IV never change), so they hold whatever backend or instance wrote the entry. One hashed
// lookup per read or write (the guide reads a few entries every frame). Never freed: an owner
// that goes at the process's end may still write.
struct KnownEntry {
  std::string entry;   // the entry key of the key text
  std::string cipher;  // empty: not known yet
  std::string plain;
  // OthersChanges() when the entry was last seen holding `cipher` (or absent, with `absent`):
  // while it stays, a read needs no lookup in the preferences. 0: not seen.
  std::uint64_t seenAt = 0;
  bool absent = false;
};

// The preferences' changes made by WriteEntry, each to the entry it knows it wrote.
std::uint64_t& OwnChanges() {
  static std::uint64_t own = 0;
  return own;
}

// Changes to the preferences other than WriteEntry's (any other writer, a delete, a repair,
// other preferences put in place): any of them may have changed any entry. Never 0.
std::uint64_t OthersChanges() {
  return engine::PrefsChangeCount() - OwnChanges();
}

void MarkSeen(KnownEntry& known, bool absent) {
  known.seenAt = OthersChanges();
  known.absent = absent;
}

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

KnownEntry& Known(std::string_view key) {
  static auto* known = new std::unordered_map<std::string, KnownEntry, TextHash, std::equal_to<>>;
  auto it = known->find(key);
  if (it == known->end()) {
    it = known->emplace(std::string(key), KnownEntry{engine::Md5Hex(key), {}, {}}).first;
  }
  return it->second;
}

// The texts SaveLater left to make, by key text.
using LaterTexts = std::map<std::string, std::function<std::string()>, std::less<>>;
LaterTexts& Later() {
  static auto* later = new LaterTexts;
  return *later;
}

// How many texts SaveLater was left.
std::uint64_t& LaterCount() {
  static std::uint64_t count = 0;
  return count;
}

// Enciphers `value` into the entry of `key` (no flush).
void WriteEntry(std::string_view key, std::string_view value) {
  const auto& cipher = Cipher();
  if (cipher.key.empty()) throw std::invalid_argument("keyStr can not be null");
  if (cipher.iv.empty()) throw std::invalid_argument("IVStr can not be null");
  KnownEntry& known = Known(key);
  // The text reads back without the zero padding's trailing zeros.
  const std::size_t end = value.find_last_not_of('\0');
  const std::string_view plain = value.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (known.cipher.empty() || known.plain != plain) {
    known.cipher = AESUtils::EncrtyptToStr(value, cipher.key, cipher.iv);
    known.plain = plain;
  }
  const std::uint64_t before = engine::PrefsChangeCount();
  engine::Prefs().SetString(known.entry, known.cipher);
  OwnChanges() += engine::PrefsChangeCount() - before;
  MarkSeen(known, false);
}

// Makes and writes every text SaveLater left (the preferences are about to save).
void WriteLaterTexts() {
  LaterTexts later = std::exchange(Later(), {});
  for (auto& [key, text] : later) WriteEntry(key, text());
}

}  // namespace

void CustomPlayerPrefes::SetEngineClock(Clock clock) {
  EngineClock() = std::move(clock);
}

void CustomPlayerPrefes::Save(std::string_view key, std::string_view value) {
  if (auto it = Later().find(key); it != Later().end()) Later().erase(it);
  WriteEntry(key, value);
  SaveToDisk(false);
}

void CustomPlayerPrefes::SaveLater(std::string_view key, std::function<std::string()> text) {
  static const bool hooked = (engine::SetBeforeSave(WriteLaterTexts), true);
  (void)hooked;
  Later().insert_or_assign(std::string(key), std::move(text));
  ++LaterCount();
  SaveToDisk(false);
}

std::uint64_t CustomPlayerPrefes::Revision() {
  return engine::PrefsChangeCount() + LaterCount();
}

void CustomPlayerPrefes::WriteLater(std::string_view key) {
  auto it = Later().find(key);
  if (it == Later().end()) return;
  const std::function<std::string()> text = std::move(it->second);
  Later().erase(it);
  WriteEntry(key, text());
}

std::string CustomPlayerPrefes::GetValue(std::string_view key, std::string_view defaultValue) {
  auto text = ReadText(key, defaultValue);
  return text ? *text : std::string(defaultValue);
}

bool CustomPlayerPrefes::HasKey(std::string_view key) const {
  return Later().find(key) != Later().end() || engine::Prefs().HasKey(Known(key).entry);
}

std::optional<std::string> CustomPlayerPrefes::ReadText(std::string_view key,
                                                        std::string_view defaultText) {
  WriteLater(key);
  KnownEntry& known = Known(key);
  if (known.seenAt == OthersChanges()) {
    // Nothing but the store's own writes to other entries changed the preferences since.
    if (known.absent || known.cipher == defaultText) return std::string(defaultText);
    return known.plain;
  }
  const std::string& entry = known.entry;
  std::string stored = engine::Prefs().GetString(entry, defaultText);
  // The plain default comes back for an absent entry: taken as is, nothing to decipher.
  if (stored == defaultText) {
    if (!engine::Prefs().HasKey(entry)) MarkSeen(known, true);
    return stored;
  }
  const auto& cipher = Cipher();
  if (cipher.key.empty()) throw std::invalid_argument("key can not be null");
  if (cipher.iv.empty()) throw std::invalid_argument("iv can not be null");
  if (!known.cipher.empty() && known.cipher == stored) {
    MarkSeen(known, false);
    return known.plain;
  }
  auto plain = AESUtils::DecryptToStr(stored, cipher.key, cipher.iv);
  if (!plain) {
    // Replaced by its default at the next flush, so the next start reads it cleanly.
    ReportUnreadable(key, "does not decipher");
    engine::Prefs().SetString(entry, AESUtils::EncrtyptToStr(defaultText, cipher.key, cipher.iv));
    return std::nullopt;
  }
  known.cipher = std::move(stored);
  known.plain = *plain;
  MarkSeen(known, false);
  return plain;
}

bool CustomPlayerPrefes::Parse(std::string_view key, const std::string& text, bool defaultValue) {
  auto number = ParseInt<int32_t>(text);
  if (!number) {
    ReportUnreadable(key, "is not a number");
    return defaultValue;
  }
  return *number == 1;
}

int32_t CustomPlayerPrefes::Parse(std::string_view key, const std::string& text,
                                  int32_t defaultValue) {
  auto number = ParseInt<int32_t>(text);
  if (!number) {
    ReportUnreadable(key, "is not a 32-bit number");
    return defaultValue;
  }
  return *number;
}

int64_t CustomPlayerPrefes::Parse(std::string_view key, const std::string& text,
                                  int64_t defaultValue) {
  auto number = ParseInt<int64_t>(text);
  if (!number) {
    ReportUnreadable(key, "is not a 64-bit number");
    return defaultValue;
  }
  return *number;
}

std::string CustomPlayerPrefes::Parse(std::string_view, const std::string& text,
                                      const std::string&) {
  return text;
}

void CustomPlayerPrefes::SaveToDisk(bool forceSave) {
  const double now = EngineSeconds();
  if (!forceSave && now - lastSaveTime_ <= AUTO_SAVE_TO_DISK_INTERVAL) return;
  // The timer's commit runs off the frame; a forced one is on disk before this returns.
  if (forceSave) {
    engine::Prefs().Save();
  } else {
    engine::Prefs().SaveInBackground();
  }
  lastSaveTime_ = now;
}

void CustomPlayerPrefes::SaveToDiskSoon() {
  engine::Prefs().SaveInBackground();
  lastSaveTime_ = EngineSeconds();
}

bool CustomPlayerPrefes::IsSoundEntry(std::string_view entryKey, std::string_view value) {
  const bool storeKey = entryKey.size() == 32 &&
                        entryKey.find_first_not_of("0123456789abcdef") == std::string_view::npos;
  // The others' plain values are text (numbers, ids, JSON): damage shows as bytes that are no
  // UTF-8.
  if (!storeKey) return engine::IsUtf8(value);
  const auto& cipher = Cipher();
  if (cipher.key.empty() || cipher.iv.empty()) return true;  // nothing to judge by
  return AESUtils::DecryptToStr(value, cipher.key, cipher.iv).has_value();
}
