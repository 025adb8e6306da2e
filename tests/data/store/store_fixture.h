#pragma once
// Shared set-up of the store tests: fresh in-memory preferences that count disk flushes, a manual
// engine clock, fresh singletons, and an independent decipher of stored entries (OpenSSL EVP
// directly, with the pair read from the settings file), so the tests check the stored format and
// not just a round trip through the game's own code.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/store/CustomPlayerPrefes.h"
#include "data/store/LocalDataManager.h"
#include "engine/crypto.h"
#include "engine/prefs.h"
#include "shell/Singleton.h"

namespace store_test {

// Memory preferences that count Save() calls.
class CountingPrefs : public engine::Preferences {
 public:
  explicit CountingPrefs(int* saves) : inner_(engine::MakeMemoryPreferences()), saves_(saves) {}
  std::string GetString(std::string_view key, std::string_view def) const override {
    return inner_->GetString(key, def);
  }
  void SetString(std::string_view key, std::string_view value) override {
    inner_->SetString(key, value);
  }
  int GetInt(std::string_view key, int def) const override { return inner_->GetInt(key, def); }
  void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void Save() override { ++*saves_; }

 private:
  std::unique_ptr<engine::Preferences> inner_;
  int* saves_;
};

inline std::string Base64DecodeEvp(const std::string& text) {
  std::string out(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return {};
  std::size_t pad = 0;
  if (!text.empty() && text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

struct Pair {
  std::string key;
  std::string iv;
};

inline Pair SettingsPair() {
  std::ifstream in(std::string(MERGETD_RESOURCE_DIR) + "/Config/Settings.json");
  const auto json = nlohmann::json::parse(in);
  return {json.at("store_key").get<std::string>(),
          Base64DecodeEvp(json.at("store_iv").get<std::string>())};
}

// The plain bytes of a stored entry value, deciphered without the game's helpers (padding kept).
inline std::string DecipherEvp(const std::string& storedValue) {
  const Pair pair = SettingsPair();
  const std::string cipher = Base64DecodeEvp(storedValue);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                     reinterpret_cast<const unsigned char*>(pair.key.data()),
                     reinterpret_cast<const unsigned char*>(pair.iv.data()));
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::string plain(cipher.size() + 16, '\0');
  int len = 0;
  int total = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &len,
                    reinterpret_cast<const unsigned char*>(cipher.data()),
                    static_cast<int>(cipher.size()));
  total = len;
  EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len);
  total += len;
  EVP_CIPHER_CTX_free(ctx);
  plain.resize(static_cast<std::size_t>(total));
  return plain;
}

// The stored entry value of a key text, or nullopt when the entry is absent.
inline std::optional<std::string> StoredValue(std::string_view keyText) {
  const std::string hash = engine::Md5Hex(keyText);
  if (!engine::Prefs().HasKey(hash)) return std::nullopt;
  return engine::Prefs().GetString(hash);
}

// The plain text of a stored entry with the zero padding removed.
inline std::string StoredPlain(std::string_view keyText) {
  std::string plain = DecipherEvp(StoredValue(keyText).value_or(""));
  while (!plain.empty() && plain.back() == '\0') plain.pop_back();
  return plain;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(std::make_unique<CountingPrefs>(&saves_));
    CustomPlayerPrefes::SetEngineClock([this] { return now_; });
    LocalDataManager::SetActiveSceneName(nullptr);
  }
  void TearDown() override {
    Utils::SingletonRegistry::ResetAll();
    CustomPlayerPrefes::SetEngineClock(nullptr);
    LocalDataManager::SetActiveSceneName(nullptr);
    engine::SetPrefs(nullptr);
  }

  int saves_ = 0;
  double now_ = 0.0;
};

}  // namespace store_test
