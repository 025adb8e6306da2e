/*
 * Checks how the game clock derives its time from a movable device clock and a fake server's
 * answers, without real waiting. A test sets a user id, lets the clock ask, then answers or fails
 * the pending request by hand and reads the time. The lead is device seconds minus server seconds,
 * and the clock shows the device time less that lead. The user id has to be set before the first
 * Clock() call, because creating the manager already sends a request when an id exists.
 */
#include "data/managers/GameTimeManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/store/CommonDataHanadler.h"
#include "engine/prefs.h"
#include "fake_client.h"
#include "shell/TimeUtils.h"

namespace {

class GameTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
    server_ = std::make_shared<FakeServer>();
    Network::Client::SetTransport(server_);
    // The extra 999 ms must be cut off, not rounded up: 1700000100999 ms has to read as 1700000100
    // s.
    TimeUtils::SetUtcClock([this] { return device_ * 1000 + 999; });
  }
  void TearDown() override {
    Utils::SingletonRegistry::ResetAll();
    Network::Client::SetTransport(nullptr);
    // The installed lambda captures this fixture, so it must not outlive the test.
    TimeUtils::SetUtcClock(nullptr);
    engine::SetPrefs(nullptr);
  }
  GameTimeManager& Clock() { return GameTimeManager::Instance(); }

  std::shared_ptr<FakeServer> server_;
  int64_t device_ = 1700000100;
};

TEST_F(GameTimeTest, WithoutUserIdTheClockFollowsTheDevice) {
  Clock().SyncTime();
  Clock().OnApplicationPause(false);
  EXPECT_TRUE(server_->pending.empty());
  EXPECT_FALSE(Clock().HasSyncTimeSuccess());
  device_ += 50;
  Clock().UpdateTime();
  EXPECT_EQ(Clock().CurrentUTCTimeSeconds(), 1700000150);
}

TEST_F(GameTimeTest, AnswerSetsTheLeadAndTheDeviceMovesTheClock) {
  CommonDataHanadler::Instance().SetUserID("u1");
  std::vector<std::string> calls;
  Clock().AddSyncTimeSucceed([&] { calls.push_back("shop"); });
  Clock().AddSyncTimeSucceed([&] {
    calls.push_back("offline");
    // Registers from inside a running callback: the list must tolerate growing while it is being
    // called, and the newcomer must not run in the same round.
    Clock().AddSyncTimeSucceed([&] { calls.push_back("late"); });
  });
  ASSERT_EQ(server_->pending.size(), 1u);  // made at creation
  server_->AnswerMs(1700000000999);
  EXPECT_TRUE(Clock().HasSyncTimeSuccess());
  // The lead is 1700000100 - 1700000000 = 100. UpdateTime() has not been called since the answer,
  // so the answer itself has to refresh the current time.
  EXPECT_EQ(Clock().CurrentUTCTimeSeconds(), 1700000000);
  EXPECT_EQ(calls, (std::vector<std::string>{"shop", "offline"}));

  device_ += 3600;  // the player moves the device clock
  Clock().UpdateTime();
  EXPECT_EQ(Clock().CurrentUTCTimeSeconds(), 1700003600);

  Clock().OnApplicationPause(true);
  EXPECT_TRUE(server_->pending.empty());
  Clock().OnApplicationPause(false);
  ASSERT_EQ(server_->pending.size(), 1u);
  // The device now stands at 1700003700, so the new lead is 3500.
  server_->AnswerMs(1700000200000);  // the lead is measured again, callbacks are not called again
  EXPECT_EQ(Clock().CurrentUTCTimeSeconds(), 1700000200);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(GameTimeTest, FailedOrTimelessAnswersKeepTheLead) {
  CommonDataHanadler::Instance().SetUserID("u1");
  bool called = false;
  Clock().AddSyncTimeSucceed([&] { called = true; });
  server_->AnswerMs(1700000000000);  // lead 100
  Clock().SyncTime();
  server_->Fail();
  Clock().SyncTime();
  server_->AnswerMs(0);  // an answer without a usable time
  Clock().UpdateTime();
  EXPECT_EQ(Clock().CurrentUTCTimeSeconds(), 1700000000);
  EXPECT_TRUE(called);
}

TEST_F(GameTimeTest, TimelessFirstAnswerIsNotASuccess) {
  CommonDataHanadler::Instance().SetUserID("u1");
  bool called = false;
  Clock().AddSyncTimeSucceed([&] { called = true; });
  // 500 ms is 0 whole seconds, which counts as no time at all.
  server_->AnswerMs(500);  // "utc_time" below one second
  EXPECT_FALSE(Clock().HasSyncTimeSuccess());
  EXPECT_FALSE(called);
  EXPECT_EQ(Clock().CurrentUTCTimeSeconds(), 1700000100);
}

TEST_F(GameTimeTest, AsksWhileARequestIsInFlightShareItsAnswer) {
  CommonDataHanadler::Instance().SetUserID("u1");
  Clock();  // asks once when made
  std::vector<bool> heard;
  Clock().SyncTime([&](bool answered) { heard.push_back(answered); });
  Clock().OnApplicationPause(false);  // a resume, heard by the clock and the offline manager
  Clock().SyncTime([&](bool answered) { heard.push_back(answered); });
  // The request from creation, two explicit asks and the resume have produced a single request.
  ASSERT_EQ(server_->pending.size(), 1u);
  server_->AnswerMs(1700000000000);
  EXPECT_EQ(heard, (std::vector<bool>{true, true}));
  EXPECT_EQ(Clock().LeadTime(), 100);
  Clock().SyncTime([&](bool answered) { heard.push_back(answered); });
  ASSERT_EQ(server_->pending.size(), 1u);  // the next ask is a new request
  server_->Fail();
  EXPECT_EQ(heard.back(), false);
}

TEST_F(GameTimeTest, AnswerAfterTheManagerIsGoneIsDropped) {
  CommonDataHanadler::Instance().SetUserID("u1");
  Clock();
  ASSERT_EQ(server_->pending.size(), 1u);
  // Taken out before the reset so that its success handler can still be run once the manager has
  // been destroyed.
  auto pending = std::move(server_->pending.front());
  Utils::SingletonRegistry::ResetAll();
  pending.success(TimeAnswerMs(1700000000000));  // must not touch the destroyed manager
  SUCCEED();
}

}  // namespace
