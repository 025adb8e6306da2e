/*
 * Checks that Debugger::LogError passes its text unchanged and in order to the engine's error log,
 * from literals and strings alike.
 */
#include "shell/Debugger.h"

#include <gtest/gtest.h>

#include "engine/log.h"

TEST(Debugger, LogErrorWritesAnErrorLineToTheEngineLog) {
  engine::LogCapture capture;
  Utils::Debugger::LogError("Missing window 12");
  Utils::Debugger::LogError(std::string("second"));
  ASSERT_EQ(capture.Errors().size(), 2u);
  EXPECT_EQ(capture.Errors()[0], "Missing window 12");
  EXPECT_EQ(capture.Errors()[1], "second");
}
