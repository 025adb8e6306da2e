// The ad debug log: off until switched on, lines per format, filters by stage and network.
#include "mediation_fixture.h"

namespace ads_test {
namespace {

using VexoAdsHelper::DebugEventLogManager;
using DebugLogTest = MediationTest;

// The line without its time stamp.
std::string Text(const std::string& logs) {
  // Turns the coloured log into plain lines joined by '|'. A line's text runs from the '>' that
  // ends its opening tag to the next "</color>".
  std::string out;
  std::size_t at = 0;
  while ((at = logs.find('>', at)) != std::string::npos) {
    const std::size_t end = logs.find("</color>", at);
    const std::string line = logs.substr(at + 1, end - at - 1);
    // Cuts at the first ": ", which ends the time stamp. Later ones, as in "video: DidRequest",
    // stay in the text.
    out += line.substr(line.find(": ") + 2) + "|";
    // Steps over the 8 characters of "</color>". Otherwise the '>' of that closing tag would be
    // taken for the start of the next line.
    at = end + 8;
  }
  return out;
}

TEST_F(DebugLogTest, RecordsOnlyOnceSwitchedOnAndFiltersByStageAndNetwork) {
  auto& log = DebugEventLogManager::Instance();
  // Reported while the log is off, so it must not turn up in the full listing further down either.
  log.DidRequest(Format::video, Platform::admob, "a");
  EXPECT_EQ(log.GetLogs(Format::video, "all", "all"), "");
  DebugEventLogManager::EnableDebugLog();
  EXPECT_EQ(engine::Prefs().GetInt("vexo_ads_debug_log_enable"), 1);
  int updates = 0;
  log.LogUpdateEvents.Add([&](Format) { ++updates; });
  log.DidRequest(Format::video, Platform::admob, "a");
  log.DidResponse(Format::video, Platform::admob, "a", "no fill");
  log.DidResponse(Format::video, Platform::vungle, "v", "");
  log.DidClose(Format::video, Platform::vungle, "v", true);
  log.DidRequest(Format::interstitials, Platform::admob, "i");
  log.LogDebugInfo(Format::video, "free text");
  // Six reports follow the subscription, but one of them raises no update.
  EXPECT_EQ(updates, 5);
  // An empty error makes a response LoadOK; any other text makes it LoadFailed and goes on a
  // second line. "all" covers neither the free text, which is listed under DEBUG, nor the
  // interstitial request.
  EXPECT_EQ(Text(log.GetLogs(Format::video, "all", "all")),
            "video: DidRequest, admob, a|video: LoadFailed, admob, a\nno fill|"
            "video: LoadOK, vungle, v|video: Close, vungle, v reward:True|");
  EXPECT_EQ(Text(log.GetLogs(Format::video, "all", "vungle")),
            "video: LoadOK, vungle, v|video: Close, vungle, v reward:True|");
  EXPECT_EQ(Text(log.GetLogs(Format::video, "DidRequest", "admob")),
            "video: DidRequest, admob, a|");
  EXPECT_EQ(Text(log.GetLogs(Format::video, "DEBUG", "all")), "video: free text|");
  EXPECT_EQ(log.GetLogs(Format::video, "Click", "all"), "");
  // After "all", the names stand in the order they first appeared, without repeats, though
  // DidRequest was reported for two formats.
  EXPECT_EQ(log.GetStatusList(), (std::vector<std::string>{"all", "DidRequest", "LoadFailed",
                                                           "LoadOK", "Close", "DEBUG"}));
  EXPECT_EQ(log.GetPlatformList(), (std::vector<std::string>{"all", "admob", "vungle"}));
  EXPECT_NE(log.GetLogs(Format::video, "LoadFailed", "all").find("<color=Red>"), std::string::npos);
  log.ClearLogs(Format::video);
  // Clearing was asked for video, yet the interstitial log is empty too.
  EXPECT_EQ(log.GetLogs(Format::interstitials, "all", "all"), "");
  EXPECT_EQ(updates, 6);
  // The filter names outlive the cleared lines: "all" and the five stages are still there.
  EXPECT_EQ(log.GetStatusList().size(), 6u);
}

TEST_F(DebugLogTest, TheMediationsReportsBecomeLinesAndTheConfigurationIsShown) {
  DebugEventLogManager::EnableDebugLog();
  AddNetwork(Platform::vungle);
  Configure(Format::video, ConfigText({"vungle"}, {"vungle#v1#5"}));
  Run(2);
  Manager().ShowMonetizationAds(Format::video, VexoMonetizationAdsPlacementKey::global, "p");
  // Asked while the first show is still under way, so it is refused. The refusal has no network or
  // id to report, hence "unknown", and it is logged before the first show's PlayOK, which arrives
  // only as time runs on.
  Manager().ShowMonetizationAds(Format::video, VexoMonetizationAdsPlacementKey::global, "p");
  Run(7);
  auto& log = DebugEventLogManager::Instance();
  EXPECT_EQ(Text(log.GetLogs(Format::video, "all", "all")),
            "video: DidRequest, vungle, v1|video: LoadOK, vungle, v1|"
            "video: PlayFailed, unknown, unknown\nthere is a ad playing|video: PlayOK, vungle, v1|"
            "video: Impression, vungle, v1|video: Close, vungle, v1 reward:True|"
            "video: DidRequest, vungle, v1|video: LoadOK, vungle, v1|");
  const std::string config = log.GetMonetizationAdsConfig(Format::video);
  EXPECT_NE(config.find("\"placementId\": \"v1\""), std::string::npos) << config;
  // A format that was never configured gives the text "null", not an empty string.
  EXPECT_EQ(log.GetMonetizationAdsConfig(Format::banner), "null");
}

}  // namespace
}  // namespace ads_test
