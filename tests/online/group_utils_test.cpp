#include "online/events/GroupUtils.h"

#include <gtest/gtest.h>

namespace {

using Utils::GroupUtils;

TEST(GroupUtils, NumbersComeFromTheJoinedHexOfTheDigest) {
  // md5("abc") = 90 01 50 ...: the 0x01 byte is written "1", so the text is "90150".
  EXPECT_EQ(GroupUtils::EncryptWithMD5("abc"), 0x90150);
  EXPECT_EQ(GroupUtils::Group(GroupUtils::INVALID_GROUP, "abc"), 0);
  EXPECT_EQ(GroupUtils::SampleNumber(GroupUtils::INVALID_GROUP, "abc"), 60);
  // md5("") = d4 1d 8c ...: "d41d8c" = 13901196.
  EXPECT_EQ(GroupUtils::EncryptWithMD5(""), 0xd41d8c);
  // md5("a") = 0c c1 75 ...: the leading zero of 0x0c goes too: "cc175".
  EXPECT_EQ(GroupUtils::EncryptWithMD5("a"), 0xcc175);
  EXPECT_EQ(GroupUtils::Group(GroupUtils::INVALID_GROUP, "a"), 0xcc175 % 4);
  EXPECT_EQ(GroupUtils::SampleNumber(GroupUtils::INVALID_GROUP, "a"), 0xcc175 % 100);
}

TEST(GroupUtils, SavedNumbersAndMissingIdentifiersStayAsTheyAre) {
  EXPECT_EQ(GroupUtils::Group(2, "abc"), 2);
  EXPECT_EQ(GroupUtils::SampleNumber(0, "abc"), 0);
  EXPECT_EQ(GroupUtils::Group(GroupUtils::INVALID_GROUP, ""), GroupUtils::INVALID_GROUP);
  EXPECT_EQ(GroupUtils::SampleNumber(GroupUtils::INVALID_GROUP, ""), GroupUtils::INVALID_GROUP);
}

}  // namespace
