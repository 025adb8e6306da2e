// The ad configuration: placement texts, the received record, the conversion and the saved copy.
#include <gtest/gtest.h>

#include "ads/mediation/VexoVideoAdsConfig.h"
#include "engine/log.h"

namespace {

using P = VexoMonetizationAdsPlatform;

// Each text splits at '#' into network, id and cap, and parts after the third are ignored. A
// missing cap counts as 1, while 0 and -1 are taken as written. Network names are matched exactly,
// so "Admob" and even the enum's own "fb_an" are dropped, where "facebook" gives P::fb_an.
TEST(AdsConfig, PlacementTexts) {
  struct Case {
    const char* text;
    std::optional<P> network;  // none: dropped or rejected
    std::string id;
    int cap;
    bool rejected;
  };
  // A cap that is absent differs from one that is present but empty: "admob#" gets the default 1,
  // "admob#x#" is rejected. 99999999999 is a whole number, but it does not fit a 32-bit int.
  const std::vector<Case> cases = {
      {"admob#ca-1#3", P::admob, "ca-1", 3, false},
      {"admob", P::admob, "", 1, false},
      {"admob#", P::admob, "", 1, false},
      {"facebook#fb#0", P::fb_an, "fb", 0, false},
      {"tapjoy#t#2#extra#parts", P::tapjoy, "t", 2, false},
      {"enginenet#e#-1", P::enginenet, "e", -1, false},
      {"Admob#x#1", std::nullopt, "", 0, false},
      {"fb_an#x#1", std::nullopt, "", 0, false},
      {"", std::nullopt, "", 0, false},
      {"admob#x#abc", std::nullopt, "", 0, true},
      {"admob#x#", std::nullopt, "", 0, true},
      {"admob#x#3.5", std::nullopt, "", 0, true},
      {"admob#x#99999999999", std::nullopt, "", 0, true},
  };
  for (const Case& c : cases) {
    PlacementTextResult r = ParsePlacementText(c.text);
    // Both a dropped and a rejected text come back without a model; only the error tells them
    // apart. "Admob#x#1" leaves it empty, "admob#x#abc" fills it.
    EXPECT_EQ(!r.error.empty(), c.rejected) << c.text;
    // This must stop the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(r.model.has_value(), c.network.has_value()) << c.text;
    if (!r.model) continue;
    EXPECT_EQ(r.model->platform, *c.network) << c.text;
    EXPECT_EQ(r.model->placementId, c.id) << c.text;
    EXPECT_EQ(r.model->cap, c.cap) << c.text;
  }
}

TEST(AdsConfig, UnusableConfigurationsAreRejectedWithALoggedError) {
  // The first text is no JSON, the next three each lack one of the three required sections, and
  // the last two hold one bad cap. A single bad cap costs the whole configuration, unlike an
  // unknown network, which costs just its own entry.
  const std::vector<std::string> texts = {
      "not json",
      R"({"sdk_config":{},"placement_config":{}})",
      R"({"management_config":{},"placement_config":{}})",
      R"({"management_config":{},"sdk_config":{}})",
      R"({"management_config":{},"sdk_config":{},"placement_config":{"global":["admob#a#x"]}})",
      R"({"management_config":{},"sdk_config":{},"placement_config":{"negative":["admob#a#1.0"]}})",
  };
  for (const std::string& text : texts) {
    // Created anew for each text, so the count of one error below belongs to this text alone.
    engine::LogCapture log;
    EXPECT_FALSE(VexoVideoAdsConfig::FromJson(text).has_value()) << text;
    ASSERT_EQ(log.Errors().size(), 1u) << text;
    EXPECT_NE(log.Errors()[0].find("rejected"), std::string::npos) << log.Errors()[0];
  }
}

TEST(AdsConfig, ConversionKeepsTheMediationsNetworksAndOrdersPlacements) {
  auto config = VexoVideoAdsConfig::FromJson(R"({
    "management_config": {"platform_cache_count": 2, "cap_reset_interval": 600},
    "sdk_config": {
      "admob": {"app_id": "a", "id_failure_retry_interval": 30, "max_concurrent_placement_number": 3},
      "facebook": {"api_key": "k"}, "mopub": {"app_id": "m"}, "fyber": {"app_id": "f"},
      "unknown": {"app_id": "u"}, "vungle": {"app_id": 7}
    },
    "placement_config": {
      "global": ["admob#g1#2", "nobody#x#1", "facebook#g2", "admob#g3#0", "admob#g1#1"],
      "negative": ["vungle#n1#5"]
    }})");
  ASSERT_TRUE(config.has_value());
  auto model = VexoVideoAdConfigConvert::toInitializationModel(*config);
  ASSERT_TRUE(model.SDKs.admob.has_value());
  EXPECT_EQ(model.SDKs.admob->app_id, "a");
  EXPECT_EQ(model.SDKs.admob->id_failure_retry_interval, 30);
  EXPECT_EQ(model.SDKs.admob->max_concurrent_placement_number, 3);
  EXPECT_FALSE(model.SDKs.admob->is_child_directed);
  ASSERT_TRUE(model.SDKs.facebook.has_value());
  EXPECT_EQ(model.SDKs.facebook->api_key, "k");
  // The settings are stored under the received name facebook but looked up by the platform value
  // fb_an; the lookup has to bridge the two names.
  EXPECT_TRUE(model.SDKs.GetSDKConfig(P::fb_an).has_value());
  ASSERT_TRUE(model.SDKs.vungle.has_value());
  EXPECT_EQ(model.SDKs.vungle->app_id, "");  // a number where text belongs: kept empty
  // Fyber has settings in the received text, yet the conversion does not carry them over. Tapjoy
  // was never in the text.
  EXPECT_FALSE(model.SDKs.GetSDKConfig(P::fyber).has_value());
  EXPECT_FALSE(model.SDKs.tapjoy.has_value());
  ASSERT_TRUE(model.management_config.has_value());
  EXPECT_EQ(model.management_config->cap_reset_interval, 600);
  // The received text has no such value, so the conversion leaves it at 0.
  EXPECT_EQ(model.internalEventPercentage, 0);

  ASSERT_EQ(model.placementModels.size(), 2u);
  EXPECT_EQ(model.placementModels[0].placementKey, "global");
  EXPECT_EQ(model.placementModels[1].placementKey, "negative");
  std::vector<std::string> ids;
  for (const auto& id : model.placementModels[0].placementIdModels) ids.push_back(id.placementId);
  // Only "nobody" falls out. The others keep their received order, g3 stays in spite of its cap of
  // 0, and the second g1 remains an entry of its own.
  EXPECT_EQ(ids, (std::vector<std::string>{"g1", "g2", "g3", "g1"}));
  // The conversion leaves the orders at 0; they are filled by NumberPlacementOrders, which counts
  // from 1 and starts again for each placement. The fourth id of "global" thus gets 4 and the
  // first of "negative" gets 1.
  EXPECT_EQ(model.placementModels[0].placementIdModels[0].placementOrder, 0);
  model.NumberPlacementOrders();
  EXPECT_EQ(model.placementModels[0].placementIdModels[3].placementOrder, 4);
  EXPECT_EQ(model.placementModels[1].placementIdModels[0].placementOrder, 1);
}

TEST(AdsConfig, TheSavedCopyRoundTripsInItsFixedShape) {
  auto config = VexoVideoAdsConfig::FromJson(R"({"management_config":{"cap_reset_interval":60},
    "sdk_config":{"ironsource":{"app_id":"i","id_max_failure_count":4}},
    "placement_config":{"global":["ironsource#v#2"]}})");
  ASSERT_TRUE(config.has_value());
  auto model = VexoVideoAdConfigConvert::toInitializationModel(*config);
  model.internalEventPercentage = 30;
  const std::string text = model.ToJsonText();
  // The two absences are written differently: platform_cache_count was not received and is left
  // out, while a network without settings is written as null. Inside a network's settings, missing
  // fields appear with their defaults, such as the empty api_key.
  const std::string head =
      R"({"management_config":{"cap_reset_interval":60},"SDKs":{"vungle":null,)";
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_NE(text.find(R"("ironsource":{"app_id":"i","api_key":"","is_child_directed":false,)"
                      R"("id_failure_retry_interval":0,"id_max_failure_count":4,)"),
            std::string::npos);
  // The network is saved as its number, here 3 for ironsource, so renumbering the enum would
  // change the meaning of copies already saved. The order is 0 because nothing has numbered the
  // placements.
  EXPECT_NE(text.find(R"({"platform":3,"placementId":"v","cap":2,"placementOrder":0})"),
            std::string::npos);
  EXPECT_NE(text.find(R"("internalEventPercentage":30})"), std::string::npos);

  auto back = VexoMonetizationAdsInitializationModel::FromJsonText(text);
  ASSERT_TRUE(back.has_value());
  // Comparing the two texts covers every saved field at once, including the nulls and the
  // percentage set by hand.
  EXPECT_EQ(back->ToJsonText(), text);

  // Starts after the good read, so the single error counted comes from the broken text.
  engine::LogCapture log;
  EXPECT_FALSE(VexoMonetizationAdsInitializationModel::FromJsonText("[1,2").has_value());
  EXPECT_EQ(log.Errors().size(), 1u);
}

}  // namespace
