#pragma once
// engine/crypto.h — digests, Base64 and the two AES forms the game uses, through OpenSSL EVP.
//
// Offers: MD5 (bytes and lower-case hex), strict Base64, AES-256-CBC with zero padding (the player
// store's form) and AES-128-ECB with PKCS#7 padding (the event upload's form).
// Every function takes and returns raw bytes in std::string; nothing here knows about UTF-8.
// Failures (wrong key or IV size, a cipher text that is not whole blocks, bad PKCS#7 padding,
// invalid Base64) return std::nullopt; nothing throws and nothing is logged, since keys and
// plain texts must never reach the log.
// Not here: key storage (keys come from the settings resource), text encodings, random numbers.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::array<unsigned char, 16> Md5(std::string_view data);
// 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);

// Standard alphabet, "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: the length must be a multiple of 4, only the standard alphabet, at most two "=" and only
// at the end; no white space. The empty text decodes to the empty text.
std::optional<std::string> Base64Decode(std::string_view text);

// AES-256-CBC, 32-byte key, 16-byte IV. The plain text is padded with 0x00 bytes to a multiple of
// 16; an aligned text gets no extra block and the empty text gives the empty cipher text.
std::optional<std::string> AesCbcZeroPadEncrypt(std::string_view key, std::string_view iv,
                                                std::string_view plain);
// Returns the raw deciphered bytes, padding included: the caller strips the trailing NULs.
std::optional<std::string> AesCbcZeroPadDecrypt(std::string_view key, std::string_view iv,
                                                std::string_view cipher);

// AES-128-ECB, 16-byte key, PKCS#7 padding (an aligned text gets a whole extra block).
std::optional<std::string> AesEcbPkcs7Encrypt(std::string_view key, std::string_view plain);
std::optional<std::string> AesEcbPkcs7Decrypt(std::string_view key, std::string_view cipher);

}  // namespace engine
