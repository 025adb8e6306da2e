// The built-in player and rewarded video: with one simulated network configured, it asks for a
// boost, watches the video in the ad window, and the game grants that boost once; every video
// it watches pays its window once.

#include <memory>

#include "ads/VideoAdsManager.h"
#include "data/managers/BoostManagers.h"
#include "data/managers/GameStateManager.h"
#include "data/managers/InstanceDataManager.h"
#include "tests/ads/mediation_fixture.h"
#include "tests/e2e/e2e_fixture.h"

namespace e2e_test {
namespace {

constexpr const char* kVideoConfig =
    R"({"management_config":{"cap_reset_interval":0},"sdk_config":{"admob":{"app_id":"app"}},)"
    R"("placement_config":{"global":["admob#boost-video#10"]}})";

struct BoostStarts {
  int count = 0;
  void Handle(const Message::MessageBody&) { ++count; }
};

TEST_F(EndToEnd, TheAutoplayerWatchesABoostVideoAndGetsOneBoost) {
  simads::World::Default().Reset();  // the networks' clock starts with this run's engine
  GameRun run(dir_, true);
  simads::Script script;  // fills after a second, callbacks from the SDK's thread
  simads::World::Default().Get("admob").SetScript(script);
  VexoAdTurkBuilder::Instance().SetTurk(
      std::make_unique<ads_test::SimTurk>(VexoMonetizationAdsPlatform::admob));
  VideoAdsManager::Instance().StartVideo(kVideoConfig);
  BoostStarts boosts;
  Message::MessageManager::Instance().RegisterMessage(
      MessageName::SpeedUpStart, Message::MessageDelegate::Bind(&boosts, &BoostStarts::Handle));

  VideoAdsManager& videos = VideoAdsManager::Instance();
  run.PlayUntil([&] { return boosts.count > 0; }, 300);
  run.Play(30);  // more play: the boost runs, nobody asks for another
  EXPECT_EQ(boosts.count, 1) << run.Player().Journal();
  // Every video watched (the boost's, perhaps the free bonus's too) paid its window once.
  EXPECT_GE(videos.VideosWatched(), 1);
  EXPECT_EQ(videos.VideoRewards(), videos.VideosWatched());
  EXPECT_EQ(run.Player().VideoPresses(), videos.VideosWatched());
  FireRateUpManager* fire = InstanceDataManager::Instance().FireRateUpManager();
  ASSERT_NE(fire, nullptr);
  EXPECT_GT(fire->FireUpLeftTime(), FireRateUpManager::ONCE_FIRE_UP_TIME - 120);
  EXPECT_LE(fire->FireUpLeftTime(), FireRateUpManager::ONCE_FIRE_UP_TIME);
  EXPECT_FALSE(GameStateManager::Instance().IsInAdPlayTime);
  EXPECT_EQ(engine::Engine::Current().TimeScale(), 1.0f);
  EXPECT_TRUE(UnexpectedErrors().empty()) << Lines(UnexpectedErrors());
}

}  // namespace
}  // namespace e2e_test
