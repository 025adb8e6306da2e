/*
 * Checks how facts about the device are worked out and handed to callers: country and language
 * from a locale name, an id kept in the preferences, and the time zone from the environment. The
 * facts that Device() returns are shared by the whole process, so the test that replaces them
 * resets them at its end. The other tests pass their own in-memory preferences.
 */
#include "engine/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>

#include "engine/prefs.h"
#include "services_scoped_env.h"

namespace {

// A region that is not two letters, such as 419, gives no country but leaves the language. C and
// POSIX give neither, and the case of the country is normalised: pt_br gives BR.
TEST(Device, LocaleGivesCountryAndLanguage) {
  struct Case {
    const char* locale;
    const char* country;
    const char* language;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "US", "en"},
      {"de_DE@euro", "DE", "de"},
      {"pt_br", "BR", "pt"},
      {"C", "", ""},
      {"POSIX", "", ""},
      {"C.UTF-8", "", ""},
      {"en", "", "en"},
      {"es_419.UTF-8", "", "es"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::CountryFromLocale(c.locale), c.country) << c.locale;
    EXPECT_EQ(engine::LanguageFromLocale(c.locale), c.language) << c.locale;
  }
}

TEST(Device, IdIsMadeOnceAndKept) {
  auto prefs = engine::MakeMemoryPreferences();
  std::string id = engine::DeviceIdFrom(*prefs);
  // The pattern is that of a random (version 4) UUID: the third group starts with 4, the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(
      std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                      "[0-9a-f]{12}")))
      << id;
  EXPECT_EQ(engine::DeviceIdFrom(*prefs), id);
  EXPECT_EQ(prefs->GetString(engine::kDeviceIdKey), id);

  auto other = engine::MakeMemoryPreferences();
  // A new store gets a new id, so the id lives in the store and not in the process.
  EXPECT_NE(engine::DeviceIdFrom(*other), id);
}

TEST(Device, DesktopFactsFollowLocaleAndTz) {
  ScopedEnv all("LC_ALL", "fr_CA.UTF-8");
  ScopedEnv tz("TZ", ":America/Toronto");
  auto prefs = engine::MakeMemoryPreferences();
  prefs->SetString(engine::kDeviceIdKey, "kept-id");
  engine::DeviceFacts facts = engine::ReadDesktopFacts(*prefs);
  EXPECT_EQ(facts.deviceId, "kept-id");
  EXPECT_EQ(facts.country, "CA");
  EXPECT_EQ(facts.language, "fr");
  // The colon that may lead a TZ value is dropped.
  EXPECT_EQ(facts.timeZone, "America/Toronto");
  EXPECT_FALSE(facts.model.empty());
  EXPECT_TRUE(facts.networkReachable);
  EXPECT_FALSE(facts.advertisingTrackingEnabled);
}

TEST(Device, FactsCanBeReplacedAndAdvertisingIdAnswersFromThem) {
  engine::DeviceFacts facts;
  facts.deviceId = "test-device";
  facts.advertisingId = "ad-id";
  facts.advertisingTrackingEnabled = true;
  engine::SetDeviceFacts(facts);
  EXPECT_EQ(engine::Device().deviceId, "test-device");

  std::string id;
  bool tracking = false;
  int calls = 0;
  engine::RequestAdvertisingId([&](const std::string& i, bool t, const std::string& error) {
    id = i;
    tracking = t;
    EXPECT_TRUE(error.empty());
    ++calls;
  });
  // The callback has run before the request returns, so no pumping is needed.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(id, "ad-id");
  EXPECT_TRUE(tracking);
  engine::ResetDeviceFacts();
}

}  // namespace
