// The simulated attribution SDK: its script, and when and to whom it answers.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "sdk/analytics/AppsFlyer.h"
#include "sdk/analytics/VendorCalls.h"

namespace {

// Scripts the simulated SDK, starts it for a named object and runs engine frames until the answer
// is due. The receiver keeps data, error and link callbacks in one list, so their order is checked
// along with their text. A script is set before init, and frames must run after init for an answer
// to arrive. What was sent to the vendor is read back from a static probe.
struct Receiver : engine::Component, sdk::AppsFlyerCallbacks {
  void didReceiveConversionData(const std::string& data) override {
    heard.push_back("data " + data);
  }
  void didReceiveConversionDataWithError(const std::string& error) override {
    heard.push_back("error " + error);
  }
  void onOpenStoreLinkGenerated(const std::string& link) override {
    heard.push_back("link " + link);
  }
  std::vector<std::string> heard;
};

class AppsFlyerSdkTest : public ::testing::Test {
 protected:
  // The SDK and the probe hold static state that outlives a test, so both are put back here and
  // again in the destructor, whose body runs while the engine member is still alive.
  AppsFlyerSdkTest() {
    sdk::AppsFlyer::Reset();
    sdk::VendorCalls::EnableProbe();
    sdk::VendorCalls::ClearProbe();
  }
  ~AppsFlyerSdkTest() override {
    sdk::AppsFlyer::Reset();
    sdk::VendorCalls::EnableProbe(false);
    sdk::VendorCalls::ClearProbe();
  }
  engine::Engine engine;
};

TEST_F(AppsFlyerSdkTest, TheScriptIsReadMemberByMember) {
  struct Case {
    const char* json;
    std::optional<std::string> data;
    int frames;
    const char* link;
    bool error;
  };
  // A missing conversion_data keeps the default, while an explicit null means no data. A member of
  // the wrong type, or a wait of 0 frames, falls back to its default, and so does everything when
  // the root is not an object.
  const Case cases[] = {
      {R"({})", R"({"af_status":"Organic","is_first_launch":"true"})", 2, "", false},
      {R"({"conversion_data":{"af_status":"x"},"answer_after_frames":5,"store_link":"https://s"})",
       R"({"af_status":"x"})", 5, "https://s", false},
      {R"({"conversion_data":null})", std::nullopt, 2, "", false},
      {R"({"conversion_data":"text","answer_after_frames":0,"store_link":3})",
       R"({"af_status":"Organic","is_first_launch":"true"})", 2, "", true},
      {R"([1])", R"({"af_status":"Organic","is_first_launch":"true"})", 2, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    const auto script = sdk::AppsFlyerScript::FromJson(*engine::ParseJson(c.json), &error);
    EXPECT_EQ(script.conversionData, c.data);
    EXPECT_EQ(script.answerAfterFrames, c.frames);
    EXPECT_EQ(script.storeLink, c.link);
    EXPECT_EQ(!error.empty(), c.error) << error;
  }
}

TEST_F(AppsFlyerSdkTest, TheAnswerComesLaterToTheNamedObjectOnly) {
  sdk::AppsFlyerScript script;
  script.answerAfterFrames = 3;
  script.storeLink = "market://x";
  sdk::AppsFlyer::SetScript(script);
  auto* receiver = engine.CreateObject("Callbacks")->AddComponent<Receiver>();
  auto* other = engine.CreateObject("Other")->AddComponent<Receiver>();
  sdk::AppsFlyer::setAppsFlyerKey("s3cr3t");
  sdk::AppsFlyer::init("s3cr3t", "Callbacks");
  // Two of the three scripted frames pass in silence; the third brings the data and then the link.
  engine.RunFrames(2);
  EXPECT_TRUE(receiver->heard.empty());
  engine.RunFrames(1);
  EXPECT_EQ(receiver->heard,
            (std::vector<std::string>{"data " + *script.conversionData, "link market://x"}));
  EXPECT_TRUE(other->heard.empty());
  // The key itself is never written out.
  for (const auto& call : sdk::VendorCalls::Probe()) {
    EXPECT_EQ(call.ToString().find("s3cr3t"), std::string::npos) << call.ToString();
  }
}

TEST_F(AppsFlyerSdkTest, NoDataIsAnErrorAndAMissingObjectHearsNothing) {
  sdk::AppsFlyerScript script;
  script.conversionData.reset();
  sdk::AppsFlyer::SetScript(script);
  sdk::AppsFlyer::init("key", "Nobody");
  // Three frames outlast the two an empty script waits. No object is called Nobody, so the lost
  // answer is the probe's last entry.
  engine.RunFrames(3);
  ASSERT_FALSE(sdk::VendorCalls::Probe().empty());
  EXPECT_EQ(sdk::VendorCalls::Probe().back().ToString(),
            "AppsFlyer callback lost didReceiveConversionDataWithError {object=Nobody}");

  // An answer still on its way when the SDK is reset is dropped.
  auto* receiver = engine.CreateObject("Callbacks")->AddComponent<Receiver>();
  sdk::AppsFlyer::init("key", "Callbacks");
  sdk::AppsFlyer::Reset();
  // The receiver exists this time, so the silence comes from Reset and not from a missing object.
  engine.RunFrames(5);
  EXPECT_TRUE(receiver->heard.empty());
}

}  // namespace
