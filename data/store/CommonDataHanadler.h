#pragma once
// data/store/CommonDataHanadler.h — the game's global saved values, one typed property each.
//
// Every property reads through the encrypted player store with a fixed default and writes
// straight through on every set: `T X() const` reads, `void SetX(value)` writes. Nothing is
// cached here; the disk flush follows the store's 20-second rule for this handler's own instance.
// The key text of an entry is the name of its `CommonDatakey` member, so the names in the table
// below are a stored format: never rename one. Values that are records or lists are JSON texts
// made and parsed by their owners. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/store/CommonDatakey.h"
#include "shell/Singleton.h"

class LocalDataManager;

namespace common_data_detail {
using BOOL = bool;
using INT = int32_t;
using LONG = int64_t;
using TEXT = std::string;
using BOOL_PARAM = bool;
using INT_PARAM = int32_t;
using LONG_PARAM = int64_t;
using TEXT_PARAM = std::string_view;
}  // namespace common_data_detail

class CommonDataHanadler : public Utils::Singleton<CommonDataHanadler> {
 public:
  ~CommonDataHanadler();

  // The stored value of `key`, or `defaultValue` when none is stored.
  bool Get(CommonDatakey key, bool defaultValue) const;
  int32_t Get(CommonDatakey key, int32_t defaultValue) const;
  int64_t Get(CommonDatakey key, int64_t defaultValue) const;
  std::string Get(CommonDatakey key, std::string_view defaultValue) const;
  // Without these a text literal would pick the boolean overloads.
  std::string Get(CommonDatakey key, const char* defaultValue) const {
    return Get(key, std::string_view(defaultValue));
  }
  void Save(CommonDatakey key, bool value);
  void Save(CommonDatakey key, int32_t value);
  void Save(CommonDatakey key, int64_t value);
  void Save(CommonDatakey key, std::string_view value);
  void Save(CommonDatakey key, const char* value) { Save(key, std::string_view(value)); }
  // A text made only when the store next saves or reads it (CustomPlayerPrefes::SaveLater).
  void SaveLater(CommonDatakey key, std::function<std::string()> text);

  // One getter and setter per row of data/store/CommonDatakey.h, named by its property column:
  // `int32_t CurrentThemeId() const; void SetCurrentThemeId(int32_t);`, texts as std::string
  // getters and std::string_view setters, 64-bit rows (FirstEnterTime, GamePlayTime) as int64_t.
#define MERGETD_COMMON_PROPERTY(no, key, prop, kind, def) \
  common_data_detail::kind prop() const;                  \
  void Set##prop(common_data_detail::kind##_PARAM value);
  MERGETD_COMMON_DATA_KEYS(MERGETD_COMMON_PROPERTY)
#undef MERGETD_COMMON_PROPERTY

 protected:
  CommonDataHanadler();

 private:
  std::unique_ptr<LocalDataManager> localDataManager_;
};
