#pragma once
// shell/SmallUtils.h — small static helpers several subsystems share: the MD5 text that keys the
// player store, the numeric form of version texts, the null-or-empty test and the lookup of an
// annotation on an enumeration member.
// Not here: the test for a stored user id (CheckUserIDUtils, beside the saved data it reads).

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct MD5Utils {
  // The MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::string Md5Encript(std::string_view text);
};

struct VersionUtils {
  // "a.b" -> a*10000 + b*100, "a.b.c" -> a*10000 + b*100 + c, any other count of parts -> 0.
  // Parts are read with ConvertUtil::Str2Int; a part that is not a number makes the whole
  // version 0 (and is logged), since a broken saved version must not stop the game.
  static int SpiltVersion(std::string_view version);
};

struct StringExtension {
  // A C++ text cannot be null: a null pointer stands for it.
  static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
  static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }
  static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
};

// Annotations on enumeration members: the owner of an enumeration E that carries annotations of
// kind T specialises EnumAnnotations<E, T> with a static `Table()` returning a
// std::map<E, T> of the annotated members (the first annotation of kind T of each).
template <typename E, typename T>
struct EnumAnnotations {
  static const std::map<E, T>& Table() {
    static const std::map<E, T> none;
    return none;
  }
};

struct EnumHelper {
  // The annotation of kind T on the member `value`, or nothing when it carries none.
  template <typename T, typename E>
  static std::optional<T> GetAttributeOfType(E value) {
    const auto& table = EnumAnnotations<E, T>::Table();
    auto it = table.find(value);
    if (it == table.end()) return std::nullopt;
    return it->second;
  }
};
