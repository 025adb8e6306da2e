#pragma once
// data/store/AESUtils.h — the text cipher of the player store.
//
// AES-256 in CBC mode with zero padding under a 32-character key text (its UTF-8 bytes are the
// key) and a 16-byte IV held as 24 Base64 characters; cipher texts travel as Base64. The empty
// text enciphers to the empty text. Deciphering strips every trailing U+0000 (the padding).
// An empty key or IV text is an argument error. A cipher text that is not Base64 or not whole
// blocks gives std::nullopt. Nothing here logs: keys and plain texts never reach the log.

#include <optional>
#include <string>
#include <string_view>

class AESUtils {
 public:
  static std::string AESEncrtyptToStr(std::string_view plainText, std::string_view keyStr,
                                      std::string_view IVStr);
  static std::optional<std::string> AESDecryptToStr(std::string_view cipherText,
                                                    std::string_view keyStr,
                                                    std::string_view IVStr);

  // The same on a key and IV already decoded to bytes.
  static std::string EncrtyptToStr(std::string_view plainText, std::string_view key,
                                   std::string_view iv);
  static std::optional<std::string> DecryptToStr(std::string_view cipherText, std::string_view key,
                                                 std::string_view iv);
};
