#pragma once
// online/events/GroupUtils.h — the player's A/B group (0 to 3) and behaviour-event sample number
// (0 to 99), fixed once from the device identifier.
//
// Both numbers come from the first three bytes of the MD5 of the identifier's UTF-8 text, each
// written in lower-case hex without a leading zero, joined and read as one hex number ("abc":
// 90 01 50 -> "90150" -> 590160 -> group 0, sample 60). A number already saved never changes;
// without an identifier nothing is fixed and both stay INVALID_GROUP.

#include <string_view>

namespace Utils {

class GroupUtils {
 public:
  static constexpr int INVALID_GROUP = -1;

  // The joined-hex number of the identifier (3 to 6 hex digits: 0 to 0xffffff).
  static int EncryptWithMD5(std::string_view id);

  // The value to keep: `saved` unless it is INVALID_GROUP and `id` is not empty, in which case
  // EncryptWithMD5(id) modulo `modulo`.
  static int FixedNumber(int saved, std::string_view id, int modulo);

  // Fix the saved `UserGroup` (modulo 4) and `QeBeEventPercentNum` (modulo 100) from the
  // engine's device identifier, once.
  static void GroupingUser();
  static void InitQeBeNum();

  static int Group(int saved, std::string_view id) { return FixedNumber(saved, id, 4); }
  static int SampleNumber(int saved, std::string_view id) { return FixedNumber(saved, id, 100); }
};

}  // namespace Utils
