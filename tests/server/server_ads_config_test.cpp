// The bundled server's sign-in answer configures the game's ads: its video and interstitial
// configurations name several simulated networks that have adapters, and through them the
// mediation loads videos and pays a watched one.
#include <gtest/gtest.h>
#include <httplib.h>

#include <set>
#include <string>

#include "ads/adapters/VexoAdServedTurks.h"
#include "ads/adapters/VexoAdSimTurk.h"
#include "ads/mediation_fixture.h"
#include "engine/json.h"
#include "engine/resources.h"
#include "online/server/WireFormat.h"
#include "server/GameServer.h"

namespace {

using ads_test::Format;
using ads_test::Platform;

// Starts the game server on an in-memory database, signs a new player in over HTTP and feeds the
// ads configuration from the answer to the mediation. One test counts the networks that a
// configuration can really use; the other loads videos through them and plays three. The adapters
// must be registered before the ads builder is made, and the scripts go into the default simulated
// world, which is shared by the whole process.
class DefaultAdsConfig : public ads_test::MediationTest {
 protected:
  DefaultAdsConfig() : server_(Options()) {
    VexoAdServedTurks::Register();
    Fresh();  // a builder made with the served adapters
    if (auto scripts = engine::Resources::LoadText("Config/SimAds")) {
      EXPECT_TRUE(simads::World::Default().SetScripts(*scripts).empty());
    }
    std::string error;
    // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(server_.Start(&error)) << error;
  }
  // The factory is static, so it is cleared here to keep the served adapters out of tests that run
  // later in the same process.
  ~DefaultAdsConfig() override { VexoAdTurkBuilder::SetServedTurkFactory(nullptr); }

  static server::ServerOptions Options() {
    server::ServerOptions options;
    options.dbPath = ":memory:";
    // RemoteConfig signs its body with the same salt; with a different one the server would refuse
    // the sign-in.
    options.salt = "ABC";
    return options;
  }

  // The remote configuration of a new player's sign-in.
  nlohmann::ordered_json RemoteConfig() {
    // The signature covers these exact bytes, so the same string is both signed and posted.
    const std::string body = R"({"action":"sign_in","user":{"name":"Ada"}})";
    httplib::Client client("127.0.0.1", server_.Port());
    auto result =
        client.Post(("/user/no_user_id?accesskey=" + Network::Wire::SignBody(body, "ABC")).c_str(),
                    body, "application/json");
    EXPECT_TRUE(result && result->status == 200);
    auto answer = engine::ParseJson(result ? result->body : std::string());
    EXPECT_TRUE(answer && answer->contains("remote_config"));
    return answer ? (*answer)["remote_config"] : nlohmann::ordered_json();
  }

  // The networks of the format's placements that have settings and a served adapter.
  static std::set<Platform> ServedNetworks(const VexoMonetizationAdsInitializationModel& model) {
    // A set, because one network can appear in several placements and must count once.
    std::set<Platform> networks;
    for (const auto& list : model.placementModels) {
      for (const auto& id : list.placementIdModels) {
        VexoAdTurk* turk = VexoAdTurkBuilder::Instance().GetAdTurk(id.platform);
        // A network counts when it has an adapter, has settings in this configuration and its
        // adapter is a simulated one; a placement that merely names it is not enough.
        if (turk != nullptr && model.SDKs.GetSDKConfig(id.platform) &&
            dynamic_cast<VexoAdSimTurk*>(turk) != nullptr) {
          networks.insert(id.platform);
        }
      }
    }
    return networks;
  }

  server::GameServer server_;
};

TEST_F(DefaultAdsConfig, SignInConfiguresBothFormatsOverSeveralServedNetworks) {
  const auto remote = RemoteConfig();
  for (const auto& [key, format, least] :
       {std::tuple{"video_config", Format::video, 3u},
        std::tuple{"interstitial_ads_config", Format::interstitials, 2u}}) {
    SCOPED_TRACE(key);
    // The parser takes text, so the member is written back to JSON first. The counts below are
    // minimums, which lets the configuration gain networks without breaking the test.
    auto config = VexoVideoAdsConfig::FromJson(remote[key].dump());
    ASSERT_TRUE(config.has_value());
    const auto model = VexoVideoAdConfigConvert::toInitializationModel(*config);
    EXPECT_GE(ServedNetworks(model).size(), least);
  }
}

TEST_F(DefaultAdsConfig, VideosLoadThroughSeveralNetworksAndAWatchedOnePays) {
  const auto remote = RemoteConfig();
  Configure(Format::video, remote["video_config"].dump());
  Run(20);
  std::set<Platform> loaded;
  auto& cache = Dispatcher().MonetizationCache();
  for (Platform network : VexoAdTurkBuilder::Instance().Networks()) {
    if (cache.GetCachedCountInPlatform(Format::video, network) > 0) loaded.insert(network);
  }
  std::string names;
  // The names serve the failure message, to show which networks did load.
  for (Platform network : loaded) names += ToString(network) + " ";
  EXPECT_GE(loaded.size(), 3u) << names;

  int rewards = 0, closes = 0;
  VexoVideoAdHelper::Instance().SetVideoDidFinishHandler(
      [&](Platform, const std::string&, const std::string&, bool reward) {
        closes++;
        rewards += reward ? 1 : 0;
      });
  for (int show = 0; show < 3; ++show) {
    // Checked before each play, so every round also proves that a video is left after the earlier
    // ones were used.
    ASSERT_TRUE(VexoVideoAdHelper::Instance().IsVideoReady("test", {}, false)) << show;
    VexoVideoAdHelper::Instance().PlayVideo("test", VexoMonetizationAdsPlacementKey::global);
    Run(12);
  }
  // Closes count every finish and rewards just the paid ones; three of both means that each show
  // ended once and paid.
  EXPECT_EQ(closes, 3);
  EXPECT_EQ(rewards, 3);
}

}  // namespace
