// The figures of a run for `mergetd --report`.
#include <gtest/gtest.h>

#include <any>

#include "data/store/CommonDataHanadler.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "shell/MessageManager.h"
#include "shell/RunReport.h"
#include "shell/Singleton.h"

namespace {

using Message::MessageManager;
using Message::MessageName;

// Empties the registry before changing the store on both sides of a test, so message listeners and
// saved levels do not pass from one test to the next.
class RunReportTest : public ::testing::Test {
 protected:
  RunReportTest() {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
  }
  ~RunReportTest() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
  }
};

// Four AddTurret messages are sent, but one comes before Begin and one carries true as its second
// argument, the mark of a free tower, which leaves 2 bought.
TEST_F(RunReportTest, CountsBoughtTowersAndMergesOfThisRunOnly) {
  auto& bus = MessageManager::Instance();
  // Before the run's report begins nothing counts.
  bus.SendMessage(MessageName::AddTurret, {std::any(0), std::any(false)});
  RunReport report;
  report.Begin();
  bus.SendMessage(MessageName::AddTurret, {std::any(0), std::any(false)});  // bought
  bus.SendMessage(MessageName::AddTurret, {std::any(0), std::any(true)});   // free bonus, present
  bus.SendMessage(MessageName::AddTurret, {std::any(0), std::any(false)});
  bus.SendMessage(MessageName::MergeTurret, {std::any(0)});
  const auto json = report.Json();
  EXPECT_EQ(json["towers_bought"], 2);
  EXPECT_EQ(json["merges"], 1);
}

// Levels and gems fall back to the values in CommonDataHanadler, while coins and levels won have
// no saved source here and read 0.
TEST_F(RunReportTest, WithoutDataManagersTheSavedLevelsAreReported) {
  auto& data = CommonDataHanadler::Instance();
  data.SetCurrentChapterLevel(7);
  data.SetMaxChapterLevel(9);
  data.SetCurrentDiamondCount(12);
  RunReport report;
  report.Begin();
  // The error count is static and may already be above zero from earlier tests, so the expectation
  // is relative: with 3 before, the report must show 4.
  const auto errorsBefore = engine::Log::ErrorCount();
  engine::Log::Error("one error line");
  const auto json = report.Json();
  EXPECT_EQ(json["current_level"], 7);
  EXPECT_EQ(json["max_level"], 9);
  EXPECT_EQ(json["gems"], 12);
  EXPECT_EQ(json["coins"], 0);
  EXPECT_EQ(json["levels_won"], 0);
  EXPECT_EQ(json["errors"].get<std::size_t>(), errorsBefore + 1);
}

}  // namespace
