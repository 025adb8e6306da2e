#include "engine/crypto.h"

#include <openssl/evp.h>

#include <memory>
#include <string>

namespace engine {
namespace {

constexpr std::size_t kBlock = 16;

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// The provider's implementation of `name`, fetched once: a cipher passed by its legacy handle is
// looked up again in every EVP_CipherInit_ex. Falls back to that handle if the fetch fails.
const EVP_CIPHER* Fetched(const char* name, const EVP_CIPHER* legacy) {
  // Kept for the process (never freed: the static that holds it is the owner).
  const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, name, nullptr);
  return fetched != nullptr ? fetched : legacy;
}

const EVP_CIPHER* AesCbc() {
  static const EVP_CIPHER* const cipher = Fetched("AES-256-CBC", EVP_aes_256_cbc());
  return cipher;
}

const EVP_CIPHER* AesEcb() {
  static const EVP_CIPHER* const cipher = Fetched("AES-128-ECB", EVP_aes_128_ecb());
  return cipher;
}

// A context set up for one cipher, direction and key, kept for the next pass with them: setting
// a key up (the provider's parameters, the key schedule) costs far more than a pass over a value
// of a few KiB, and the store enciphers several such values on every save.
struct KeptContext {
  const EVP_CIPHER* cipher = nullptr;
  bool encrypt = false;
  bool ready = false;  // set up with `key` and fit for another pass
  std::string key;
  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx;
};

// The kept context of `cipher` in the direction `encrypt`, on this thread.
KeptContext& ContextFor(const EVP_CIPHER* cipher, bool encrypt) {
  thread_local KeptContext kept[4];
  for (KeptContext& c : kept) {
    if (c.cipher == cipher && c.encrypt == encrypt) return c;
  }
  for (KeptContext& c : kept) {
    if (c.cipher == nullptr) {
      c.cipher = cipher;
      c.encrypt = encrypt;
      return c;
    }
  }
  kept[0].ready = false;  // more pairs than slots: the first one is taken over
  kept[0].cipher = cipher;
  kept[0].encrypt = encrypt;
  return kept[0];
}

// One EVP pass over `input`. `padding` turns PKCS#7 on or off; with it off the input must be
// whole blocks (the callers make sure of that).
std::optional<std::string> RunCipher(const EVP_CIPHER* cipher, bool encrypt, std::string_view key,
                                     std::string_view iv, std::string_view input, bool padding) {
  if (key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher))) {
    return std::nullopt;
  }
  int ivLength = EVP_CIPHER_get_iv_length(cipher);
  if (ivLength > 0 && iv.size() != static_cast<std::size_t>(ivLength)) return std::nullopt;

  KeptContext& kept = ContextFor(cipher, encrypt);
  if (!kept.ctx) kept.ctx.reset(EVP_CIPHER_CTX_new());
  if (!kept.ctx) return std::nullopt;
  EVP_CIPHER_CTX* ctx = kept.ctx.get();
  const unsigned char* ivBytes = ivLength > 0 ? Bytes(iv) : nullptr;
  // With the same key only the IV is set again (and the state left by the last pass cleared).
  const bool sameKey = kept.ready && kept.key == key;
  kept.ready = false;
  const int init =
      sameKey ? EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, ivBytes, -1)
              : EVP_CipherInit_ex(ctx, cipher, nullptr, Bytes(key), ivBytes, encrypt ? 1 : 0);
  if (init != 1) return std::nullopt;
  if (!sameKey) kept.key.assign(key);
  EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);

  std::string out(input.size() + kBlock, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  int written = 0;
  if (!input.empty() && EVP_CipherUpdate(ctx, outBytes, &written, Bytes(input),
                                         static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  int finalWritten = 0;
  if (EVP_CipherFinal_ex(ctx, outBytes + written, &finalWritten) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + finalWritten));
  kept.ready = true;  // a pass that failed leaves the context to be set up afresh
  return out;
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::array<unsigned char, 16> Md5(std::string_view data) {
  std::array<unsigned char, 16> digest{};
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr);
  return digest;
}

std::string Md5Hex(std::string_view data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned char byte : Md5(data)) {
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0x0f]);
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(bytes),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') {
    ++padding;
    if (text[text.size() - 2] == '=') ++padding;
  }
  // EVP_DecodeBlock skips white space and is lax about "=", so check the text first.
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    if (Base64Value(text[i]) < 0) return std::nullopt;
  }
  if (text.empty()) return std::string();

  std::string out(text.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), Bytes(text),
                          static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) != out.size()) return std::nullopt;
  // EVP_DecodeBlock counts the padding as zero bytes.
  out.resize(out.size() - padding);
  return out;
}

std::optional<std::string> AesCbcZeroPadEncrypt(std::string_view key, std::string_view iv,
                                                std::string_view plain) {
  std::string padded(plain);
  padded.resize((plain.size() + kBlock - 1) / kBlock * kBlock, '\0');
  return RunCipher(AesCbc(), true, key, iv, padded, false);
}

std::optional<std::string> AesCbcZeroPadDecrypt(std::string_view key, std::string_view iv,
                                                std::string_view cipher) {
  if (cipher.size() % kBlock != 0) return std::nullopt;
  return RunCipher(AesCbc(), false, key, iv, cipher, false);
}

std::optional<std::string> AesEcbPkcs7Encrypt(std::string_view key, std::string_view plain) {
  return RunCipher(AesEcb(), true, key, {}, plain, true);
}

std::optional<std::string> AesEcbPkcs7Decrypt(std::string_view key, std::string_view cipher) {
  if (cipher.empty() || cipher.size() % kBlock != 0) return std::nullopt;
  return RunCipher(AesEcb(), false, key, {}, cipher, true);
}

}  // namespace engine
