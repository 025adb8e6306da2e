/*
 * Logs one info and one error line under a capture; the error total is static, so it is compared
 * with its earlier value.
 */
#include "engine/log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesErrorsAndCountGrows) {
  engine::LogCapture capture;
  std::size_t before = engine::Log::ErrorCount();
  engine::Log::Info("hello");
  engine::Log::Error("table Foo line 3 column Bar");
  EXPECT_EQ(engine::Log::ErrorCount(), before + 1);
  EXPECT_TRUE(capture.HasError("line 3"));
  EXPECT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Errors().size(), 1u);
}
