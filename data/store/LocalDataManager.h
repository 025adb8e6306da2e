#pragma once
// data/store/LocalDataManager.h — the key texts of the three saved-data families over one store
// instance.
//
// common: the `CommonDatakey` member name; per scene: the active scene's name, "/" and the
// `SceneDataKey` member name, taken at the moment of each call; guide: the caller's text as is.
// Each LocalDataManager owns its own CustomPlayerPrefes, and so its own flush clock.

#include <functional>
#include <string>
#include <string_view>

#include "data/store/CommonDatakey.h"
#include "data/store/CustomPlayerPrefes.h"
#include "data/store/SceneDataKey.h"

class LocalDataManager {
 public:
  template <typename T>
  void SaveDataCommon(CommonDatakey key, const T& value) {
    SaveValue<T>(ToString(key), value, true);
  }
  // The text of `key` made when the store next saves (CustomPlayerPrefes::SaveLater).
  void SaveDataCommonLater(CommonDatakey key, std::function<std::string()> text) {
    playPrefes_.SaveLater(ToString(key), std::move(text));
  }
  // The text `key` (as is) holds from now, enciphered into its entry when the store next saves
  // or reads it (CustomPlayerPrefes::SaveLater).
  void SaveTextLater(std::string_view key, std::string text) {
    playPrefes_.SaveLater(key, [text = std::move(text)] { return text; });
  }
  static void WriteDataCommonLater(CommonDatakey key) {
    CustomPlayerPrefes::WriteLater(ToString(key));
  }
  template <typename T>
  T GetDataCommon(CommonDatakey key, const T& defaultValue) {
    return GetValue<T>(ToString(key), defaultValue, true);
  }
  template <typename T>
  void SaveDataByScene(SceneDataKey key, const T& value) {
    SaveValue<T>(ToString(key), value, false);
  }
  // The same for the active scene's `key`; gives the key text it went under (for WriteLater).
  std::string SaveDataBySceneLater(SceneDataKey key, std::function<std::string()> text) {
    std::string keyText = GetKeyBySecene(ToString(key));
    playPrefes_.SaveLater(keyText, std::move(text));
    return keyText;
  }
  // Whether the active scene's `key` has an entry, readable or not.
  bool HasDataByScene(SceneDataKey key) const {
    return playPrefes_.HasKey(GetKeyBySecene(ToString(key)));
  }
  template <typename T>
  T GetDataByScene(SceneDataKey key, const T& defaultValue) {
    return GetValue<T>(ToString(key), defaultValue, false);
  }
  template <typename T>
  void SaveDataGuide(std::string_view key, const T& value) {
    SaveValue<T>(key, value, true);
  }
  template <typename T>
  T GetDataGuide(std::string_view key, const T& defaultValue) {
    return GetValue<T>(key, defaultValue, true);
  }

  template <typename T>
  void SaveValue(std::string_view key, const T& value, bool isCommonData) {
    if (isCommonData) {
      playPrefes_.ReadyToSave<T>(key, value);
    } else {
      playPrefes_.ReadyToSave<T>(GetKeyBySecene(key), value);
    }
  }
  template <typename T>
  T GetValue(std::string_view key, const T& defaultValue, bool isCommonData) {
    if (isCommonData) return playPrefes_.ReadyToGetValue<T>(key, defaultValue);
    return playPrefes_.ReadyToGetValue<T>(GetKeyBySecene(key), defaultValue);
  }

  // The active scene's name, "/" and the key text.
  static std::string GetKeyBySecene(std::string_view key);

  // Writes the preferences to disk now.
  void ForceSave() { playPrefes_.SaveToDisk(true); }
  // Hands the changes to the writer now, without waiting for the disk.
  void SaveSoon() { playPrefes_.SaveToDiskSoon(); }

  // Replaces where the active scene's name comes from (nullptr: the running engine's active
  // scene). While no scene is loaded it is the game's one scene, "MainScene".
  static void SetActiveSceneName(std::function<std::string()> name);

 private:
  CustomPlayerPrefes playPrefes_;
};
