#include "engine/enum_names.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A gap (2), a negative member, a member with two names (the first is the one printed) and a
// name that differs from another only in case.
enum class Sample : std::int32_t { Minus = -1, Zero = 0, One = 1, Three = 3 };

constexpr engine::EnumName<Sample> kSampleNames[] = {
    {Sample::Minus, "Minus"}, {Sample::Zero, "Zero"},  {Sample::One, "One"},
    {Sample::Three, "Three"}, {Sample::Three, "Drei"}, {Sample::One, "one_alias"},
};

TEST(EnumNames, MembersPrintTheirFirstNameOthersTheirNumber) {
  struct Case {
    Sample value;
    std::string text;
  } cases[] = {
      {Sample::Minus, "Minus"},        {Sample::Zero, "Zero"},
      {Sample::Three, "Three"},        {static_cast<Sample>(2), "2"},
      {static_cast<Sample>(-7), "-7"}, {static_cast<Sample>(1000), "1000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::NameOf(kSampleNames, c.value), c.text);
  }
}

TEST(EnumNames, ParseTakesExactNamesOnly) {
  struct Case {
    std::string_view text;
    std::optional<Sample> value;
  } cases[] = {
      {"One", Sample::One},       {"Drei", Sample::Three},
      {"one_alias", Sample::One}, {"one", std::nullopt},  // case matters
      {" One", std::nullopt},                             // no trimming
      {"1", std::nullopt},                                // numbers are not names
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ValueOf(kSampleNames, c.text), c.value) << c.text;
  }
}

}  // namespace
