/*
 * Checks the small helpers for hashing, version numbers, strings and enum annotations against
 * fixed answers. The version cases also cover results that are remembered between calls, and the
 * annotation cases use a table specialised here for one enum and one annotation type.
 */
#include "shell/SmallUtils.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace {

TEST(MD5Utils, Md5EncriptIsLowerCaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(MD5Utils::Md5Encript(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MD5Utils::Md5Encript("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // "é" is the two UTF-8 bytes c3 a9.
  EXPECT_EQ(MD5Utils::Md5Encript("\xc3\xa9"), MD5Utils::Md5Encript(std::string("\xc3\xa9", 2)));
  // Looks for the first character outside lower-case hex, so an upper-case digit would fail as
  // well.
  EXPECT_EQ(MD5Utils::Md5Encript("UserGroup").find_first_not_of("0123456789abcdef"),
            std::string::npos);
}

TEST(VersionUtils, SpiltVersionWeighsEachPartAPowerOfHundred) {
  struct Case {
    const char* version;
    int expected;
  };
  // The parts weigh 10000, 100 and 1, so 1.2.3 gives 10000 + 200 + 3 = 10203. A part may exceed
  // 99: 1.100.0 gives 20000, the same as 2.0.0. A missing or empty third part counts as 0, while
  // one part, four parts or empty text make the whole result 0.
  const Case cases[] = {
      {"1.1.0", 10100},   {"1.1", 10100},   {"3.0.0", 30000}, {"1", 0}, {"1.2.3.4", 0},
      {"1.100.0", 20000}, {"2.0.0", 20000}, {"1.2.3", 10203}, {"", 0},  {"1.2.", 10200},
  };
  // Twice over: the second round also reads the values kept from the first.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) {
      EXPECT_EQ(VersionUtils::SpiltVersion(c.version), c.expected) << c.version;
    }
  }
}

TEST(VersionUtils, BrokenVersionTextIsLoggedAndCountsAsZero) {
  engine::LogCapture capture;
  EXPECT_EQ(VersionUtils::SpiltVersion("1.x.0"), 0);
  EXPECT_TRUE(capture.HasError("1.x.0"));
  // Read again, it is logged again: a broken text is never kept.
  capture.Clear();
  EXPECT_EQ(VersionUtils::SpiltVersion("1.x.0"), 0);
  EXPECT_TRUE(capture.HasError("1.x.0"));
}

TEST(StringExtension, OnlyNullAndEmptyAreNullOrEmpty) {
  EXPECT_TRUE(StringExtension::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(StringExtension::IsNullOrEmpty(""));
  EXPECT_TRUE(StringExtension::IsNullOrEmpty(std::string()));
  EXPECT_FALSE(StringExtension::IsNullOrEmpty(" "));
}

enum class Switch { Fast, Slow, Off };
struct Label {
  std::string text;
};

}  // namespace

template <>
struct EnumAnnotations<Switch, Label> {
  // The table is built on the first call and lives until the program ends, so the returned
  // reference stays valid. Fast alone has an entry; Slow and the undeclared value 9 have to come
  // back empty.
  static const std::map<Switch, Label>& Table() {
    static const std::map<Switch, Label> table = {{Switch::Fast, {"fast mode"}}};
    return table;
  }
};

namespace {

TEST(EnumHelper, GetAttributeOfTypeFindsTheMembersAnnotation) {
  EXPECT_EQ(EnumHelper::GetAttributeOfType<Label>(Switch::Fast)->text, "fast mode");
  EXPECT_FALSE(EnumHelper::GetAttributeOfType<Label>(Switch::Slow).has_value());
  EXPECT_FALSE(EnumHelper::GetAttributeOfType<Label>(static_cast<Switch>(9)).has_value());
  // No table pairs Switch with int, and the general case must answer with nothing instead of
  // failing to compile.
  EXPECT_FALSE(EnumHelper::GetAttributeOfType<int>(Switch::Fast).has_value());
}

}  // namespace
