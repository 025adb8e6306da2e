/*
 * Turns an identifier into a small, repeatable number through its MD5 and leaves a number fixed
 * earlier alone.
 */
#include "online/events/GroupUtils.h"

#include <cstdio>
#include <string>

#include "engine/crypto.h"

namespace Utils {

int GroupUtils::EncryptWithMD5(std::string_view id) {
  auto digest = engine::Md5(id);
  std::string joined;
  for (int i = 0; i < 3; ++i) {
    char part[3];
    std::snprintf(part, sizeof part, "%x", static_cast<unsigned>(digest[i]));
    joined += part;
  }
  return static_cast<int>(std::stoul(joined, nullptr, 16));
}

int GroupUtils::FixedNumber(int saved, std::string_view id, int modulo) {
  if (saved != INVALID_GROUP || id.empty()) return saved;
  // Six hex digits at most fit an int, so the remainder is never negative.
  return EncryptWithMD5(id) % modulo;
}

}  // namespace Utils
