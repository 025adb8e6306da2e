/*
 * Plays scripted videos through VideoAdsManager and checks which result reaches the callback and
 * how long the ad flag stays set. SetStandIn picks the outcome, Show requests the video and
 * collects its result, and FinishVideo ends one that is still playing. The singletons are reset
 * around each test, so no script or count carries over.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "data/managers/GameStateManager.h"
#include "shell/Singleton.h"

namespace {

class VideoStandIn : public ::testing::Test {
 protected:
  void SetUp() override { Utils::SingletonRegistry::ResetAll(); }
  void TearDown() override { Utils::SingletonRegistry::ResetAll(); }

  VideoAdsManager& Ads() { return VideoAdsManager::Instance(); }
  bool InAd() { return GameStateManager::Instance().IsInAdPlayTime; }
  void Show() {
    // The callback points into this fixture. TearDown resets the singletons while the two vectors
    // still exist.
    Ads().ShowVideo(
        [this](AdResult r, const std::string&, const std::string& place, const std::string&) {
          results.push_back(r);
          places.push_back(place);
        },
        AdPlaceName::free_bonus);
  }

  std::vector<AdResult> results;
  std::vector<std::string> places;
};

TEST_F(VideoStandIn, ScriptedOutcomes) {
  struct Case {
    VideoAdsManager::StandIn standIn;
    std::optional<AdResult> result;
  } cases[] = {
      {{false, true, true}, std::nullopt},  // nothing ready: nothing plays, nothing is reported
      {{true, true, true}, AdResult::AD_SUCCESS},
      {{true, true, false}, AdResult::AD_FAILED},
  };
  for (const Case& c : cases) {
    results.clear();
    Ads().SetStandIn(c.standIn);
    EXPECT_EQ(Ads().CanShowVideoAd(AdPlaceName::free_bonus, true), c.standIn.ready);
    Show();
    ASSERT_EQ(results.size(), c.result ? 1u : 0u);
    if (c.result) {
      EXPECT_EQ(results[0], *c.result);
      EXPECT_EQ(places[0], "free_bonus");
    }
    EXPECT_FALSE(InAd());
    EXPECT_FALSE(Ads().IsPlaying());
  }
  // One ask for each of the three rounds, although a round calls both CanShowVideoAd and
  // ShowVideo.
  EXPECT_EQ(Ads().LoggedAsks(AdPlaceName::free_bonus), 3);
}

TEST_F(VideoStandIn, APlayingVideoHoldsTheAdFlagUntilItsResult) {
  // The second value is false here, so ShowVideo returns with the video still playing.
  Ads().SetStandIn({true, false, true});
  Show();
  EXPECT_TRUE(Ads().IsPlaying());
  EXPECT_TRUE(InAd());
  EXPECT_TRUE(results.empty());
  Ads().FinishVideo(false);
  EXPECT_FALSE(InAd());
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::AD_FAILED});
  // A second close of the same video changes nothing.
  Ads().FinishVideo(true);
  EXPECT_EQ(results.size(), 1u);
}

}  // namespace
