/*
 * Checks a JSON parser that returns nullopt for bad text instead of throwing and keeps object
 * members in the order written. Its optional second and third arguments limit the size in bytes
 * and the nesting depth.
 */
#include "engine/json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(Json, ParsesAndKeepsMemberOrder) {
  auto value = engine::ParseJson(R"({"z":1,"a":[true,null,"x"],"m":{"k":2.5}})");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->dump(), R"({"z":1,"a":[true,null,"x"],"m":{"k":2.5}})");
}

TEST(Json, RejectsBadTextWithoutThrowing) {
  for (const char* bad :
       {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1} trailing", "\"\xff\"", "// comment\n1"}) {
    EXPECT_EQ(engine::ParseJson(bad), std::nullopt) << bad;
  }
}

TEST(Json, BoundsSizeAndDepth) {
  // 64 levels is the deepest nesting accepted by default.
  EXPECT_TRUE(engine::ParseJson(Nested(64)));
  EXPECT_EQ(engine::ParseJson(Nested(65)), std::nullopt);
  EXPECT_EQ(engine::ParseJson(Nested(100000)), std::nullopt);
  // Brackets inside strings are text, not nesting.
  EXPECT_TRUE(engine::ParseJson("[\"" + std::string(100, '[') + "\\\"{\"]", 1 << 20, 2));

  // The text is exactly 5 bytes; the space below makes it 6.
  EXPECT_TRUE(engine::ParseJson("[1,2]", 5));
  EXPECT_EQ(engine::ParseJson("[1, 2]", 5), std::nullopt);
}

}  // namespace
