#pragma once
// data/store/CustomPlayerPrefes.h — one instance of the encrypted player store.
//
// Every logical key becomes one entry of the engine's preferences: the entry key is the MD5 hex
// of the key text, the value the Base64 AES text of the value's text form (booleans "1"/"0",
// integers in decimal, text as is). Writes reach the preferences' memory at once; the instance
// writes the preferences to disk when a write comes more than 20 seconds of engine time after its
// own last flush, or when forced. Each instance has its own flush clock.
//
// The cipher's key text and IV are the settings "store_key" and "store_iv" of Config/Settings,
// loaded once on first use and never logged. An entry that is not Base64, does not decipher or
// does not parse as the asked type reads as the default and is logged once per key text. An
// entry that does not decipher is replaced in memory by its default, so the next flush writes it
// (and the next start reads it without a complaint); other reads never write.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

class CustomPlayerPrefes {
 public:
  static constexpr float AUTO_SAVE_TO_DISK_INTERVAL = 20.0f;

  // Seconds of engine time since the game started; the flush interval is measured on it. By
  // default the running engine's (0 while none runs); nullptr restores that default.
  using Clock = std::function<double()>;
  static void SetEngineClock(Clock clock);

  template <typename T>
  void ReadyToSave(std::string_view key, const T& value) {
    static_assert(IsStoreType<T>, "the store keeps bool, int32_t, int64_t and std::string");
    Save(key, TextOf(value));
  }

  template <typename T>
  T ReadyToGetValue(std::string_view key, const T& defaultValue) {
    static_assert(IsStoreType<T>, "the store keeps bool, int32_t, int64_t and std::string");
    const std::string defaultText = TextOf(defaultValue);
    auto text = ReadText(key, defaultText);
    if (!text) return defaultValue;
    if (*text == defaultText) return defaultValue;
    return Parse(key, *text, defaultValue);
  }

  void Save(std::string_view key, std::string_view value);
  // A text that changes often and is read rarely (a play-time count): `text` makes it when it is
  // needed. It is written to the entry at the start of the preferences' next save (timed, forced
  // or any other) and before any read of the key, so the disk and every read see what Save would
  // have left; the flush clock runs as for Save. A Save of the key replaces it. Whatever `text`
  // reads must outlive it: its owner calls WriteLater before it goes.
  void SaveLater(std::string_view key, std::function<std::string()> text);
  // Writes what SaveLater left for `key` now (nothing when nothing is left).
  static void WriteLater(std::string_view key);
  std::string GetValue(std::string_view key, std::string_view defaultValue);
  // Whether `key` has an entry, readable or not, or a text left for later.
  bool HasKey(std::string_view key) const;
  // A count that moves whenever a read of any key may answer otherwise than before (a change
  // of the preferences, a text left for later): what a reader kept with it holds while it stays.
  static std::uint64_t Revision();

  // Writes the preferences to disk: at once when forced (on disk when it returns), else only once
  // the interval has passed, in the background.
  void SaveToDisk(bool forceSave);
  // Hands the changes to the preferences' writer at once, without waiting for the disk: a stop
  // before the commit leaves the store as it was before them, never half of them.
  void SaveToDiskSoon();

  // Whether a raw preference entry is sound: a store entry (its key 32 hex digits) deciphers;
  // entries of others (the engine's own plain values) are well-formed UTF-8 text. The check the
  // preferences use when they salvage a damaged file.
  static bool IsSoundEntry(std::string_view entryKey, std::string_view value);

 private:
  template <typename T>
  static constexpr bool IsStoreType = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                                      std::is_same_v<T, int64_t> || std::is_same_v<T, std::string>;

  static std::string TextOf(bool value) { return value ? "1" : "0"; }
  static std::string TextOf(int32_t value) { return std::to_string(value); }
  static std::string TextOf(int64_t value) { return std::to_string(value); }
  static std::string TextOf(const std::string& value) { return value; }

  static bool Parse(std::string_view key, const std::string& text, bool defaultValue);
  static int32_t Parse(std::string_view key, const std::string& text, int32_t defaultValue);
  static int64_t Parse(std::string_view key, const std::string& text, int64_t defaultValue);
  static std::string Parse(std::string_view key, const std::string& text,
                           const std::string& defaultValue);

  // The plain text stored under `key`, `defaultText` when none is stored, nullopt (logged once)
  // when the entry cannot be deciphered.
  std::optional<std::string> ReadText(std::string_view key, std::string_view defaultText);

  double lastSaveTime_ = 0.0;
};
