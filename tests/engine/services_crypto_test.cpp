// Known answers below were produced with the openssl command line, e.g.
//   printf 'abc' | openssl md5
//   printf 'hello\0\0\0\0\0\0\0\0\0\0\0' | openssl enc -aes-256-cbc -K <key hex> -iv <iv hex>
//   -nopad printf '{"a":1}' | openssl enc -aes-128-ecb -K <key hex>
#include "engine/crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Base64Decode;
using engine::Base64Encode;

const std::string kCbcKey = "0123456789abcdef0123456789abcdef";
const std::string kCbcIv = "fedcba9876543210";
const std::string kEcbKey = "abcdefghijklmnop";

std::string Unbase64(const std::string& text) {
  return Base64Decode(text).value();
}

TEST(Crypto, Md5MatchesKnownDigests) {
  EXPECT_EQ(engine::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(engine::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  auto raw = engine::Md5("abc");
  EXPECT_EQ(raw[0], 0x90);
  EXPECT_EQ(raw[15], 0x72);
}

TEST(Crypto, Base64RoundTripsEveryTailLength) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {{"", ""},
                        {"M", "TQ=="},
                        {"Ma", "TWE="},
                        {"Man", "TWFu"},
                        {std::string("\x00\xff\xfe", 3), "AP/+"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes), c.text);
    EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
  }
}

TEST(Crypto, Base64RejectsInvalidText) {
  for (const char* bad :
       {"TQ=", "TQ", "T===", "TW=u", "TW E", "TWFu\n", "TWF-", "====", "TQ==TQ=="}) {
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << '"' << bad << '"';
  }
}

TEST(Crypto, CbcZeroPadMatchesOpenssl) {
  struct Case {
    std::string plain, cipherBase64;
  };
  const Case cases[] = {
      {"hello", "9tB988iMhQj7We3XGhBIXA=="},
      // 16 bytes: exactly one block, no padding block.
      {"0123456789ABCDEF", "1VFJCLzFXnrEAcBQppAgpQ=="},
      // 17 bytes: two blocks.
      {"0123456789ABCDEFG", "1VFJCLzFXnrEAcBQppAgpTnwE1Az4lgdnptEzhcOmXA="},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto cipher = engine::AesCbcZeroPadEncrypt(kCbcKey, kCbcIv, c.plain);
    ASSERT_TRUE(cipher) << c.plain;
    EXPECT_EQ(Base64Encode(*cipher), c.cipherBase64) << c.plain;

    auto plain = engine::AesCbcZeroPadDecrypt(kCbcKey, kCbcIv, Unbase64(c.cipherBase64));
    ASSERT_TRUE(plain);
    std::string padded = c.plain;
    padded.resize((c.plain.size() + 15) / 16 * 16, '\0');
    EXPECT_EQ(*plain, padded) << "decrypt keeps the zero padding for the caller to strip";
  }
}

TEST(Crypto, CbcRejectsBadSizes) {
  EXPECT_EQ(engine::AesCbcZeroPadEncrypt("short", kCbcIv, "x"), std::nullopt);
  EXPECT_EQ(engine::AesCbcZeroPadEncrypt(kCbcKey, "short", "x"), std::nullopt);
  EXPECT_EQ(engine::AesCbcZeroPadDecrypt(kCbcKey, kCbcIv, std::string(17, 'a')), std::nullopt);
}

// Each pass gives what a pass on its own gives, whatever key, IV or failure came before it (the
// set-up of a key is kept between passes).
TEST(Crypto, APassIsTheSameAfterOtherKeysIvsAndFailures) {
  const std::string otherIv(16, '\x01');
  const std::string otherKey(32, 'k');
  const std::string hello = "9tB988iMhQj7We3XGhBIXA==";
  const std::string twoBlocks = "1VFJCLzFXnrEAcBQppAgpTnwE1Az4lgdnptEzhcOmXA=";
  EXPECT_EQ(Base64Encode(*engine::AesCbcZeroPadEncrypt(kCbcKey, kCbcIv, "0123456789ABCDEFG")),
            twoBlocks);
  EXPECT_EQ(Base64Encode(*engine::AesCbcZeroPadEncrypt(kCbcKey, kCbcIv, "0123456789ABCDEFG")),
            twoBlocks)
      << "the chain of the pass before does not carry over";

  const auto underOtherIv = engine::AesCbcZeroPadEncrypt(kCbcKey, otherIv, "hello");
  ASSERT_TRUE(underOtherIv);
  EXPECT_NE(Base64Encode(*underOtherIv), hello);
  const auto underOtherKey = engine::AesCbcZeroPadEncrypt(otherKey, kCbcIv, "hello");
  ASSERT_TRUE(underOtherKey);
  EXPECT_NE(*underOtherKey, *underOtherIv);
  EXPECT_EQ(Base64Encode(*engine::AesCbcZeroPadEncrypt(kCbcKey, kCbcIv, "hello")), hello);

  std::string padded = "hello";
  padded.resize(16, '\0');
  EXPECT_EQ(engine::AesCbcZeroPadDecrypt(kCbcKey, otherIv, *underOtherIv), padded);
  EXPECT_EQ(engine::AesCbcZeroPadDecrypt(otherKey, kCbcIv, *underOtherKey), padded);
  EXPECT_EQ(engine::AesCbcZeroPadDecrypt(kCbcKey, kCbcIv, Unbase64(hello)), padded);

  // A pass that fails (bad padding under the wrong key) leaves the next one sound.
  const std::string ecb = Unbase64("VUihUobB0PL8a/dYZeR14w==");
  EXPECT_EQ(engine::AesEcbPkcs7Decrypt("ponmlkjihgfedcba", ecb), std::nullopt);
  EXPECT_EQ(engine::AesEcbPkcs7Decrypt(kEcbKey, ecb), R"({"a":1})");
  EXPECT_EQ(engine::AesEcbPkcs7Decrypt("ponmlkjihgfedcba", ecb), std::nullopt);
  EXPECT_EQ(Base64Encode(*engine::AesEcbPkcs7Encrypt(kEcbKey, R"({"a":1})")),
            "VUihUobB0PL8a/dYZeR14w==");
}

TEST(Crypto, EcbPkcs7MatchesOpenssl) {
  struct Case {
    std::string plain, cipherBase64;
  };
  const Case cases[] = {
      {R"({"a":1})", "VUihUobB0PL8a/dYZeR14w=="},
      // Aligned input gets a whole block of padding.
      {"0123456789ABCDEF", "+6Ful0MnMyULnsvDQWUMK45kzoc/F027JCP82BRYDhU="},
      {"", "jmTOhz8XTbskI/zYFFgOFQ=="},
  };
  for (const auto& c : cases) {
    auto cipher = engine::AesEcbPkcs7Encrypt(kEcbKey, c.plain);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(Base64Encode(*cipher), c.cipherBase64) << c.plain;
    EXPECT_EQ(engine::AesEcbPkcs7Decrypt(kEcbKey, Unbase64(c.cipherBase64)), c.plain);
  }
}

TEST(Crypto, EcbRejectsBadKeyCipherAndPadding) {
  EXPECT_EQ(engine::AesEcbPkcs7Encrypt(kCbcKey, "x"), std::nullopt) << "32-byte key is not AES-128";
  EXPECT_EQ(engine::AesEcbPkcs7Decrypt(kEcbKey, ""), std::nullopt);
  EXPECT_EQ(engine::AesEcbPkcs7Decrypt(kEcbKey, std::string(15, 'a')), std::nullopt);
  // A block deciphered under the wrong key ends in garbage, not valid PKCS#7 (checked for this
  // fixed pair).
  EXPECT_EQ(engine::AesEcbPkcs7Decrypt("ponmlkjihgfedcba", Unbase64("VUihUobB0PL8a/dYZeR14w==")),
            std::nullopt);
}

}  // namespace
