/*
 * Turns text into Base64 AES-CBC cipher text and back. The two calls that take the IV as text
 * refuse an empty key or IV, decode the IV and hand over to the byte-level pair, which callers
 * holding decoded bytes can use directly. Empty arguments and a malformed IV throw
 * std::invalid_argument, whereas cipher text that cannot be decoded or deciphered comes back as
 * std::nullopt.
 */
#include "data/store/AESUtils.h"

#include <stdexcept>

#include "engine/crypto.h"

namespace {

// The size is checked after decoding: 24 Base64 characters ending in "==" give 24 / 4 * 3 - 2 = 16
// bytes, one AES block.
std::string DecodeIv(std::string_view ivText) {
  auto iv = engine::Base64Decode(ivText);
  if (!iv || iv->size() != 16) throw std::invalid_argument("IVStr must be Base64 of 16 bytes");
  return *iv;
}

}  // namespace

std::string AESUtils::AESEncrtyptToStr(std::string_view plainText, std::string_view keyStr,
                                       std::string_view IVStr) {
  if (keyStr.empty()) throw std::invalid_argument("keyStr can not be null");
  if (IVStr.empty()) throw std::invalid_argument("IVStr can not be null");
  return EncrtyptToStr(plainText, keyStr, DecodeIv(IVStr));
}

std::optional<std::string> AESUtils::AESDecryptToStr(std::string_view cipherText,
                                                     std::string_view keyStr,
                                                     std::string_view IVStr) {
  if (keyStr.empty()) throw std::invalid_argument("key can not be null");
  if (IVStr.empty()) throw std::invalid_argument("iv can not be null");
  return DecryptToStr(cipherText, keyStr, DecodeIv(IVStr));
}

std::string AESUtils::EncrtyptToStr(std::string_view plainText, std::string_view key,
                                    std::string_view iv) {
  auto cipher = engine::AesCbcZeroPadEncrypt(key, iv, plainText);
  if (!cipher) throw std::invalid_argument("key must be 32 bytes and iv 16 bytes");
  return engine::Base64Encode(*cipher);
}

std::optional<std::string> AESUtils::DecryptToStr(std::string_view cipherText, std::string_view key,
                                                  std::string_view iv) {
  auto bytes = engine::Base64Decode(cipherText);
  if (!bytes) return std::nullopt;
  auto plain = engine::AesCbcZeroPadDecrypt(key, iv, *bytes);
  if (!plain) return std::nullopt;
  // Zero padding records no length, so the last nonzero byte marks the end: "abc" deciphers to 16
  // bytes, `end` is 2 and the size becomes 3.
  const auto end = plain->find_last_not_of('\0');
  plain->resize(end == std::string::npos ? 0 : end + 1);
  return plain;
}
