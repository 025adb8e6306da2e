/*
 * Checks that a user's group and sample number are derived from the device identifier once and
 * then stay as saved. The single test walks through an empty, a first and a changed identifier
 * over fresh singletons and in-memory preferences.
 */
#include <gtest/gtest.h>

#include "data/store/CommonDataHanadler.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "online/events/GroupUtils.h"
#include "shell/Singleton.h"

namespace {

class GroupUtilsSaved : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
  }
  void TearDown() override {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(nullptr);
    engine::ResetDeviceFacts();
  }
  void UseDeviceId(std::string id) {
    engine::DeviceFacts facts;
    facts.deviceId = std::move(id);
    engine::SetDeviceFacts(facts);
  }
};

TEST_F(GroupUtilsSaved, NumbersAreFixedOnceFromTheDeviceIdentifier) {
  auto& data = CommonDataHanadler::Instance();
  UseDeviceId("");
  Utils::GroupUtils::GroupingUser();
  Utils::GroupUtils::InitQeBeNum();
  EXPECT_EQ(data.UserGroup(), -1);
  EXPECT_EQ(data.QeBeEventPercentNum(), -1);

  UseDeviceId("abc");
  Utils::GroupUtils::GroupingUser();
  Utils::GroupUtils::InitQeBeNum();
  // The number for "abc" is 0x90150 = 590160, which gives 590160 % 4 = 0 and 590160 % 100 = 60.
  EXPECT_EQ(data.UserGroup(), 0);
  EXPECT_EQ(data.QeBeEventPercentNum(), 60);

  UseDeviceId("a");  // a later identifier changes nothing
  Utils::GroupUtils::GroupingUser();
  Utils::GroupUtils::InitQeBeNum();
  // Derived anew, "a" would give 1 and 57 (0xcc175 = 835957).
  EXPECT_EQ(data.UserGroup(), 0);
  EXPECT_EQ(data.QeBeEventPercentNum(), 60);
}

}  // namespace
