/*
 * Checks the two timed boosts, fire rate and coin profit, against a clock the tests set
 * themselves. A grant stores the time left with a time stamp, and a read works out what remains
 * from the clock, so the boosts keep counting while the game is closed or paused. Reading is also
 * what notices that a boost has run out and sends its message, which is why the order of clock
 * changes, reads and bus clearing matters. Restart makes the managers load the saved records
 * again, so the clock has to be set before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"

namespace economy_test {
namespace {

class Boosts : public EconomyTest {
 protected:
  FireRateUpManager& FireRate() { return *Registry().FireRateUpManager(); }
  ProfitUpManager& Profit() { return *Registry().ProfitUpManager(); }
  int Count(MessageName name) const {
    int n = 0;
    for (MessageName sent : bus_.Names()) n += sent == name;
    return n;
  }
};

// A normal grant is 14400 s, four hours, and the tutorial one 900 s. With 50000 s left the sum
// would be 64400, so it is cut to the cap of 57600 s, sixteen hours.
TEST_F(Boosts, GrantsAddUpToTheCap) {
  struct Case {
    const char* what;
    int64_t leftBefore;
    bool isGuide;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {"nothing left", 0, false, 14400},
      {"tutorial grant", 0, true, 900},
      {"near the cap", 50000, false, 57600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    SetClock(1'700'000'000);
    // The record is stamped with the current clock, so no time has passed on it when the grant is
    // added.
    if (c.leftBefore > 0) {
      Saved().SetFireRateUpSaveModelStr("{\"LeftTime\":" + std::to_string(c.leftBefore) +
                                        ",\"FireUpStartTime\":1700000000," +
                                        "\"FireUpTime\":" + std::to_string(c.leftBefore) + "}");
    }
    MakeManagers();
    FireRate().AddFireRateUpTime(c.isGuide);
    EXPECT_EQ(FireRate().FireUpLeftTime(), c.expected);
    EXPECT_EQ(Saved().FireRateUpSaveModelStr(),
              "{\"LeftTime\":" + std::to_string(c.expected) +
                  ",\"FireUpStartTime\":1700000000,\"FireUpTime\":" + std::to_string(c.expected) +
                  "}");
  }
  // The coin boost adds to its stored time without bringing it up to date first.
  SetClock(1'700'000'000);
  Profit().AddProfitUpTime();
  SetClock(1'700'000'100);
  // 100 s have passed, yet the result is 14400 + 14400 = 28800 and not 28700. The stamp moves to
  // the second grant, so those 100 s are not taken off later either.
  Profit().AddProfitUpTime();
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 28800);
  EXPECT_EQ(Saved().ProfitUpSaveModelStr(), "{\"ProfitUpTime\":1700000100,\"LeftTime\":28800}");
}

TEST_F(Boosts, FireRateRunsOutOnceWhenRead) {
  SetClock(1'700'000'000);
  MakeManagers();
  EXPECT_EQ(FireRate().FireUpRate(), 1.0f);
  FireRate().AddFireRateUpTime(false);
  EXPECT_TRUE(FireRate().IsFireRateUp());
  EXPECT_EQ(FireRate().FireUpRate(), 1.5f);
  // Clearing the bus here makes the later count cover the running out alone.
  bus_.Clear();
  SetClock(1'700'000'000 + 14400);
  EXPECT_TRUE(FireRate().IsFireRateUp());  // until something reads the time left
  // This read finds nothing left, ends the boost and sends SpeedUpEnd. The next read finds it
  // already ended and must not send again.
  EXPECT_EQ(FireRate().FireUpLeftTime(), 0);
  EXPECT_EQ(FireRate().FireUpLeftTime(), 0);
  EXPECT_EQ(Count(MessageName::SpeedUpEnd), 1);
  EXPECT_FALSE(FireRate().IsFireRateUp());
  EXPECT_EQ(FireRate().FireUpRate(), 1.0f);
}

// Pause and resume: the boosts count on the server clock while the game is closed.
TEST_F(Boosts, CountOnTheClockAcrossAClosedGame) {
  SetClock(1'700'000'000);
  MakeManagers();
  FireRate().AddFireRateUpTime(false);
  Profit().AddProfitUpTime();
  EXPECT_EQ(Profit().PrfitUpRate(), 2.0f);

  // Two of the four hours pass while closed, which leaves 14400 - 7200 = 7200 s on both boosts.
  SetClock(1'700'000'000 + 2 * 3600);
  Restart();
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 7200);
  EXPECT_EQ(FireRate().FireUpLeftTime(), 7200);
  EXPECT_EQ(Count(MessageName::SpeedUpEnd), 0);

  SetClock(1'700'000'000 + 5 * 3600);
  // Cleared before the restart, because the fire-rate message is sent while the managers are being
  // made.
  bus_.Clear();
  Restart();
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 0);
  EXPECT_EQ(Profit().PrfitUpRate(), 1.0f);
  EXPECT_EQ(Saved().ProfitUpSaveModelStr(), "{\"ProfitUpTime\":0,\"LeftTime\":0}");
  EXPECT_EQ(Count(MessageName::ResetProfit), 0);  // a reset at creation is silent
  EXPECT_EQ(Count(MessageName::SpeedUpEnd), 1);   // the fire-rate reset always announces
  EXPECT_EQ(FireRate().FireUpLeftTime(), 0);
}

TEST_F(Boosts, CountOnTheClockAcrossPauseAndResume) {
  SetClock(1'700'000'000);
  MakeManagers();
  FireRate().AddFireRateUpTime(false);
  Profit().AddProfitUpTime();
  // Repeated reads must not take the same seconds twice. Subtracting the whole time since the
  // grant at each read would cost 1 + 2 + ... + 10 = 55 s instead of 10.
  for (int second = 1; second <= 10; ++second) {  // the bottom bar reads both once a second
    SetClock(1'700'000'000 + second);
    FireRate().FireUpLeftTime();
    Profit().ProfitUpLeftTime();
  }
  SetClock(1'700'000'000 + 10 + 3600);  // an hour in the background, nothing reads
  // Ten seconds of play and 3600 in the background leave 14400 - 3610 = 10790 s.
  EXPECT_EQ(FireRate().FireUpLeftTime(), 14400 - 3610);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 14400 - 3610);
}

TEST_F(Boosts, CoinBoostRunningOutDuringPlayAnnouncesResetProfit) {
  SetClock(1'700'000'000);
  MakeManagers();
  Profit().AddProfitUpTime();
  bus_.Clear();
  SetClock(1'700'000'000 + 14400);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 0);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 0);
  // Comparing the whole list shows that the second read sent nothing and that no other recorded
  // message came along.
  EXPECT_EQ(bus_.Names(), std::vector<MessageName>{MessageName::ResetProfit});
}

// Setting the clock back (or a server answer correcting a fast device clock) never adds boost
// time: a boost holds at what it had and counts on once the clock is past its stamp again.
TEST_F(Boosts, AClockSetBackAddsNoTime) {
  const int64_t t = 1'700'000'000;
  SetClock(t);
  MakeManagers();
  FireRate().AddFireRateUpTime(false);
  Profit().AddProfitUpTime();
  SetClock(t + 100);
  // This read brings the coin boost up to date at t + 100. The fire rate is not read here, so it
  // still holds 14400 when the clock goes back a day.
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 14300);

  SetClock(t - 86400);
  EXPECT_EQ(FireRate().FireUpLeftTime(), 14400);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 14300);
  Restart();  // the same at the next start
  EXPECT_EQ(FireRate().FireUpLeftTime(), 14400);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 14300);

  // The fire rate counts 200 s from its grant at t, and the coin boost 100 s from its read at t +
  // 100, so both arrive at 14200.
  SetClock(t + 200);
  EXPECT_EQ(FireRate().FireUpLeftTime(), 14200);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 14200);
}

TEST_F(Boosts, DamagedRecordsGrantNoMoreThanTheCap) {
  const int64_t t = 1'700'000'000;
  SetClock(t);
  // Both records are stamped with the current clock, so no elapsed time lowers the 900000 s; the
  // cut to 57600 comes from the cap alone.
  Saved().SetFireRateUpSaveModelStr(
      "{\"LeftTime\":900000,\"FireUpStartTime\":1700000000,"
      "\"FireUpTime\":900000}");
  Saved().SetProfitUpSaveModelStr("{\"ProfitUpTime\":1700000000,\"LeftTime\":900000}");
  MakeManagers();
  EXPECT_EQ(FireRate().FireUpLeftTime(), 57600);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 57600);
}

TEST_F(Boosts, TimesPast2038StayExact) {
  // A signed 32-bit second ends at 2,147,483,647. The restart sends the stamp through the saved
  // text too, so parsing it must keep 64 bits as well.
  const int64_t after2038 = 2'200'000'000;  // beyond the largest 32-bit second
  SetClock(after2038);
  MakeManagers();
  FireRate().AddFireRateUpTime(false);
  Profit().AddProfitUpTime();
  SetClock(after2038 + 600);
  Restart();
  EXPECT_EQ(FireRate().FireUpLeftTime(), 14400 - 600);
  EXPECT_EQ(Profit().ProfitUpLeftTime(), 14400 - 600);
  EXPECT_EQ(FireRate().Model().FireUpStartTime, after2038);
}

TEST_F(Boosts, UnreadableRecordsAreLoggedAndReset) {
  // These fail in different ways: text that does not parse, JSON that is not an object, and an
  // object with fields missing. The last must not grant its 5 s.
  for (const char* text : {"not json", "[1,2]", "{\"LeftTime\":5}"}) {
    SCOPED_TRACE(text);
    Utils::SingletonRegistry::ResetAll();
    Saved().SetFireRateUpSaveModelStr(text);
    Saved().SetProfitUpSaveModelStr(text);
    // The capture has to exist before the managers are made, since the records are read and the
    // errors logged there.
    engine::LogCapture log;
    MakeManagers();
    EXPECT_TRUE(log.HasError("FireRateUpSaveModelStr"));
    EXPECT_TRUE(log.HasError("ProfitUpSaveModelStr"));
    EXPECT_FALSE(FireRate().IsFireRateUp());
    EXPECT_FALSE(Profit().IsProfitUp());
    // The zero record replaces the broken text, so the next start reads a valid one.
    EXPECT_EQ(Saved().FireRateUpSaveModelStr(),
              "{\"LeftTime\":0,\"FireUpStartTime\":0,\"FireUpTime\":0}");
  }
}

}  // namespace
}  // namespace economy_test
