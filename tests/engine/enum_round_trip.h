#pragma once
// Checks an enumeration's ToString / Parse pair over a range of numbers: a member's name parses
// back to that member, and a number without a member prints as the number and does not parse.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

template <typename E>
std::optional<E> Parse(std::string_view text);

template <typename E>
void ExpectNamesRoundTrip(int low, int high) {
  for (int v = low; v <= high; ++v) {
    const E value = static_cast<E>(v);
    const std::string text = ToString(value);
    if (text == std::to_string(v)) {
      EXPECT_FALSE(Parse<E>(text).has_value()) << text;
    } else {
      EXPECT_EQ(Parse<E>(text), value) << text;
    }
  }
}
