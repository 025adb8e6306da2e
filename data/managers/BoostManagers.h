#pragma once
// data/managers/BoostManagers.h — the two timed boosts won with rewarded videos.
//
// FireRateUpManager (towers fire 1.5 times as fast) and ProfitUpManager (kills pay twice the
// coins), one each per data container. The time left runs on the server-synchronised clock
// (GameTimeManager), also while the game is closed, and each record is saved as compact JSON in
// the common saved data after every change. Times are 64-bit seconds throughout, in memory and in
// the saved record, so no boost wraps in 2038.
// The two keep their records differently: the fire-rate record holds a start and a length and
// recomputes the time left; the coin record holds the time left and when it was last reduced.
// The rate and "is running" answers use the time left as last computed; reading the time left
// brings it up to date (and saves). A saved record that is not valid is logged and read as none.
// Main thread only.

#include <cstdint>

struct FireRateUpModel {
  int64_t LeftTime = 0;
  int64_t FireUpStartTime = 0;  // clock seconds of the last grant; 0 when none runs
  int64_t FireUpTime = 0;       // length of the current boost from FireUpStartTime
};

struct ProfitUpModel {
  int64_t ProfitUpTime = 0;  // clock seconds of the last update of LeftTime; 0 when none runs
  int64_t LeftTime = 0;
};

class FireRateUpManager {
 public:
  static constexpr float FIRE_UP_RATE = 1.5f;
  static constexpr int64_t ONCE_FIRE_UP_TIME = 14400;
  static constexpr int64_t GUIDE_FIRE_UP_TIME = 900;
  static constexpr int64_t MAX_FIRE_UP_TIME = 57600;

  FireRateUpManager();

  // Adds four hours (a quarter of an hour for the tutorial), capped at sixteen; SpeedUpStart.
  void AddFireRateUpTime(bool isGuide);
  // Brings the time left up to date and returns it.
  int64_t FireUpLeftTime();
  float FireUpRate() const { return IsFireRateUp() ? FIRE_UP_RATE : 1.0f; }
  bool IsFireRateUp() const { return fireRateUpModel_.LeftTime > 0; }

  void CheckLeftTime();
  void UpdateFireUpTime();
  // Zeroes the record and sends SpeedUpEnd; the caller saves.
  void ResetFireRateUpModel();
  void SaveModelStr();

  const FireRateUpModel& Model() const { return fireRateUpModel_; }

 private:
  FireRateUpModel fireRateUpModel_;
};

class ProfitUpManager {
 public:
  static constexpr float PROFIT_UP_RATE = 2.0f;
  static constexpr int64_t ONCE_PROFIT_UP_TIME = 14400;
  static constexpr int64_t MAX_PROFIT_UP_TIME = 57600;

  ProfitUpManager();

  // Adds four hours to the stored time left, capped at sixteen; AddProfit.
  void AddProfitUpTime();
  // Brings the time left up to date and returns it; ResetProfit when it runs out here.
  int64_t ProfitUpLeftTime();
  float PrfitUpRate() const { return IsProfitUp() ? PROFIT_UP_RATE : 1.0f; }
  bool IsProfitUp() const { return profitUpModel_.LeftTime > 0; }

  void CheckLeftTime();
  void UpdateProfitUpTime();
  void UpdateProfitModel();
  // Zeroes the record; sends nothing.
  void ResetProfitUpModel();
  void SaveModelStr();

  const ProfitUpModel& Model() const { return profitUpModel_; }

 private:
  ProfitUpModel profitUpModel_;
};
