// The ad-wait window: it waits for a rewarded video for the window that asked, plays it for that
// window's callback, or gives up with its notice and closes.

#include "ads/LoadingView.h"
#include "ads/VideoAdsManager.h"
#include "online/events/TrackedEvents.h"
#include "tests/ads/video_fixture.h"
#include "tests/screens/screens_fixture.h"

namespace screens_test {
namespace {

class AdWait : public ScreenTest {
 protected:
  void Open(AdPlaceName place = AdPlaceName::shop_box) {
    LoadingView::ShowFor([this](AdResult r, VexoMonetizationAdsPlatform, const std::string& p,
                                const std::string&) { results.push_back(ToString(r) + " " + p); },
                         place, [this](const std::string&, const std::string&) { ++starts; });
    Frames(1);
  }
  // The network's videos load in `loadSeconds`; the video format is configured at once.
  void StartVideos(double loadSeconds = 0.0) {
    NoVideos();
    simads::Script script = ads_test::VideoNetwork::Quick();
    script.loadSeconds = loadSeconds;
    videos_ = std::make_unique<ads_test::VideoNetwork>(script);
    videos_->Start();
  }
  static bool Shown() { return GameUIUtils::IsShowWindow(WindowID::LoadingView); }
  bool NoVideoShown() {
    auto* view = GameUIUtils::GetGameShownWindow<LoadingView>(WindowID::LoadingView);
    return view != nullptr && view->_AdLoadingAnim.Alive() &&
           view->_AdLoadingAnim->ActiveInHierarchy();
  }

  std::vector<std::string> results;
  int starts = 0;
};

TEST_F(AdWait, AReadyVideoStillWaitsHalfASecondThenPlaysForTheAskingWindow) {
  // The shop and the retain choice hear that a video was there; other places hear nothing.
  const struct {
    AdPlaceName place;
    const char* event;
  } cases[] = {{AdPlaceName::shop_box, "click_watch_box"},
               {AdPlaceName::replace_card, "click_watch_retain"},
               {AdPlaceName::offline, ""}};
  StartVideos();
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.place));
    results.clear();
    starts = 0;
    TrackedEvents::Instance().Clear();
    Open(c.place);
    ASSERT_TRUE(Shown());
    Seconds(0.4);
    EXPECT_TRUE(results.empty());
    Seconds(0.2);
    EXPECT_EQ(results, (std::vector<std::string>{"AD_SUCCESS " + ToString(c.place)}));
    EXPECT_EQ(starts, 1);
    Seconds(0.2);
    EXPECT_FALSE(Shown());
    std::vector<std::string> availability;
    for (const auto& e : TrackedEvents::Instance().All()) {
      if (e.name == "click_watch_box" || e.name == "click_watch_retain") {
        availability.push_back(e.name + " " + e.Value("action"));
      }
    }
    EXPECT_EQ(availability, *c.event == 0
                                ? std::vector<std::string>{}
                                : std::vector<std::string>{std::string(c.event) + " fill"});
  }
}

TEST_F(AdWait, AVideoThatComesDuringTheWaitPlaysThen) {
  StartVideos(3.0);  // the first video loads 3 s after the start
  Open(AdPlaceName::weaken_boss);
  Seconds(2.9);
  EXPECT_TRUE(results.empty());
  Seconds(0.2);
  EXPECT_EQ(results, (std::vector<std::string>{"AD_SUCCESS weaken_boss"}));
  Seconds(0.2);
  EXPECT_FALSE(Shown());
}

TEST_F(AdWait, WithoutAVideoItGivesUpAfterFiveAndAHalfSecondsAndClosesTwoSecondsLater) {
  StartVideos(60.0);  // configured, but nothing loads in time
  Open();
  Seconds(5.3);
  EXPECT_FALSE(NoVideoShown());
  Seconds(0.4);
  EXPECT_TRUE(NoVideoShown());
  // A second press meanwhile opens nothing more.
  Open();
  Seconds(1.7);
  EXPECT_TRUE(Shown());
  Seconds(0.5);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(results.empty());  // the asking window is told nothing
  EXPECT_EQ(starts, 0);
  int nofill = 0;
  for (const auto& e : TrackedEvents::Instance().All()) {
    nofill += e.name == "click_watch_box" && e.Value("action") == "nofill";
  }
  EXPECT_EQ(nofill, 1);
}

TEST_F(AdWait, AVideoGoneBetweenThePollAndThePlayIsReportedAsFailed) {
  StartVideos(60.0);
  Open(AdPlaceName::offline);
  auto* view = GameUIUtils::GetGameShownWindow<LoadingView>(WindowID::LoadingView);
  ASSERT_NE(view, nullptr);
  view->ShowAd();  // as if the poll had seen a video that went before the play
  EXPECT_EQ(results, (std::vector<std::string>{"AD_FAILED offline"}));
  Frames(1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(starts, 0);
}

TEST_F(AdWait, WithoutAPayloadItWarnsAndAVideoRewardsNobody) {
  StartVideos();
  GameUIUtils::ShowWindow(WindowID::LoadingView);
  Seconds(1.0);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(results.empty());
  bool warned = false;
  for (const auto& line : log.Lines()) {
    warned |= line.text.find("please check loading model") != std::string::npos;
  }
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace screens_test
