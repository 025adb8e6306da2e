// Attribution: the simulated SDK's conversion data reaching AppsFlyerManager through the scene
// component, what is kept, when our game server is told (against the real server and a
// recording peer), a failed update sent again after a restart, store links and the milestones.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "data/store/CommonDataHanadler.h"
#include "engine/device.h"
#include "engine/services_temp_dir.h"
#include "online/events/AppsFlyerLogger.h"
#include "online/events/AppsFlyerManager.h"
#include "online/events/AppsFlyerPlugin.h"
#include "online/events/AppsFlyerTrackerCallbacks.h"
#include "online/online_fixture.h"
#include "online/peers.h"
#include "online/server/Client.h"
#include "online/server/NetworkManager.h"
#include "online/server/RemoteDataHelper.h"
#include "sdk/analytics/AppsFlyer.h"
#include "sdk/analytics/VendorCalls.h"
#include "shell/MessageManager.h"

namespace {

using namespace online_test;
using Network::AppsFlyerManager;

// Follows conversion data from the simulated SDK through the callback component into
// AppsFlyerManager, and from there to the saved data and the game server. A test first sets the
// domain and the saved values, then makes the component or starts the plugin, delivers data and
// waits until no request is in flight. Only then does it compare the saved text, the server's
// columns or the bodies a peer recorded. The SDK script, the probe and the URL opener are shared
// between tests, so they are put back at the end.
class AttributionTest : public OnlineTest {
 protected:
  AttributionTest() {
    sdk::AppsFlyer::Reset();
    sdk::VendorCalls::EnableProbe();
    sdk::VendorCalls::ClearProbe();
  }
  ~AttributionTest() override {
    sdk::AppsFlyer::Reset();
    sdk::VendorCalls::EnableProbe(false);
    sdk::VendorCalls::ClearProbe();
    // A test's opener holds a reference to a local vector of that test, so it must not stay
    // installed afterwards.
    engine::SetUrlOpener(nullptr);
  }
  CommonDataHanadler& Data() { return CommonDataHanadler::Instance(); }
  AppsFlyerManager& Manager() { return AppsFlyerManager::Instance(); }

  // A fresh callback component (the earlier one goes), started.
  void MakeCallbacks() {
    if (engine::GameObject* old = engine.Find(AppsFlyerTrackerCallbacks::ObjectName)) {
      engine.Destroy(old);
      // The frame lets the removal finish before a second object with the same name appears, since
      // the SDK addresses its callbacks by that name.
      engine.RunFrames(1);
    }
    engine.CreateObject(AppsFlyerTrackerCallbacks::ObjectName)
        ->AddComponent<AppsFlyerTrackerCallbacks>();
    // The component has to be started before a test delivers data or sends the sign-in message.
    engine.RunFrames(1);
  }
  // A failed login also sets done, so the wait ends at once instead of running to its limit. The
  // helper does not report that failure itself; it shows in the data the test checks next.
  void SignIn() {
    bool done = false;
    Network::Client::Login(
        Data().UserID(),
        [&](const Network::LoginAPIOutput& o) {
          // Applied before done is set: this stores the user id and, through the message, starts a
          // pending update. When SignIn returns, that update is already under way and Idle() can
          // wait for it.
          RemoteData::RemoteDataHelper().FromJson(o.output);  // ends with RemoteConfigCallBack
          done = true;
        },
        [&](const Network::NetworkError&) { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }
  // True at once when nothing has been sent, so call it after the step that posts. A request that
  // failed also counts as ended.
  bool Idle() {
    return RunUntil([] { return Network::Manager::NetworkManager::Instance().InFlight() == 0; });
  }
  // The attribution updates a peer saw, by their "action".
  static std::vector<std::string> Updates(RecordingPeer& peer) {
    std::vector<std::string> actions;
    for (const auto& r : peer.Seen()) {
      // Bodies that are not JSON objects or carry no "action" are passed over, so other requests
      // to the peer do not change the count.
      auto body = engine::ParseJson(r.body);
      if (body && body->is_object() && body->contains("action")) {
        actions.push_back((*body)["action"].get<std::string>());
      }
    }
    return actions;
  }

  // Must stand before dbPath_, whose initial value reads it: members are built in the order of
  // their declaration.
  TempDir dir_;
  std::string dbPath_ = (dir_.Path() / "server.db").string();
};

TEST_F(AttributionTest, TheFirstDeliveryWaitsForTheSignInAndIsPostedOnce) {
  StartServer(dbPath_);
  sdk::AppsFlyerScript script;
  script.conversionData = R"({"af_status":"Non-organic","af_channel":"ads","media_source":"net",)"
                          R"("campaign":"spring","is_first_launch":"true"})";
  sdk::AppsFlyer::SetScript(script);
  AppsFlyerPlugin::Init();
  // The delivery arrives over later frames, so the saved text is what shows that it has passed
  // through the component and the manager.
  ASSERT_TRUE(RunUntil([&] { return !Data().AppflyerInfo().empty(); }, 10));
  // The received text is saved unchanged; the manager's fields below are parsed from it.
  EXPECT_EQ(Data().AppflyerInfo(), *script.conversionData);
  EXPECT_EQ(Manager().UserCategory(), "Non-organic");
  EXPECT_EQ(Manager().AFChannel(), "ads");
  EXPECT_EQ(Manager().MediaSource(), "net");
  EXPECT_EQ(Manager().Campaign(), "spring");
  EXPECT_TRUE(Manager().IsFirstLaunch());
  // The pending mark exists twice, in the manager and in the saved data. The saved one lets the
  // update survive a restart.
  EXPECT_TRUE(Manager().NeedUpdate());
  EXPECT_TRUE(Data().AppflyerInfoNeedUpdate());  // no user id yet: waiting
  EXPECT_EQ(Network::Manager::NetworkManager::Instance().InFlight(), 0u);

  // The answer brings the user id that was lacking, and applying it triggers the waiting post.
  SignIn();
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Manager().NeedUpdate());
  EXPECT_FALSE(Data().AppflyerInfoNeedUpdate());
  // Another sign-in answer sends nothing more.
  SignIn();
  ASSERT_TRUE(Idle());

  // The server has both.
  EXPECT_EQ(ServerColumn(dbPath_, "category", Data().UserID()), "Non-organic");
  // The text is equal character for character, so the order of the fields survives the way through
  // the request and the database.
  EXPECT_EQ(ServerColumn(dbPath_, "appsflyer_info", Data().UserID()), *script.conversionData);

  // The SDK's set-up calls, in order, without the key.
  std::vector<std::string> calls;
  for (const auto& c : sdk::VendorCalls::Probe()) {
    // The probe holds the calls of several vendors, so the others are filtered out first.
    if (c.sdk == "AppsFlyer") calls.push_back(c.operation);
  }
  // Only the first five are compared; calls made later in the session do not matter here.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
            (std::vector<std::string>{"set developer key", "set app id", "init", "set android id",
                                      "set customer user id"}));
}

TEST_F(AttributionTest, WhatIsKeptAndSentForARepeatedDelivery) {
  struct Case {
    const char* saved;
    bool pending;
    const char* received;
    bool kept;
    // Either 0 or 2, because an accepted delivery makes two posts: one for the user's category and
    // one for the whole text.
    int updates;  // requests to our server
  };
  // A delivery is kept when it brings something new: a first one, another status, or the same
  // status with a new channel. The same text again is ignored. An empty status does not replace a
  // known one, as the fourth row shows, even though the text differs from the saved one.
  const Case cases[] = {
      {"", false, R"({"af_status":"Organic"})", true, 2},
      {R"({"af_status":"Organic"})", false, R"({"af_status":"Organic"})", false, 0},
      {R"({"af_status":"Organic"})", false, R"({"af_status":"Non-organic"})", true, 2},
      {R"({"af_status":"Organic","af_channel":"x"})", false, R"({"af_status":"","af_channel":"x"})",
       false, 0},
      {R"({"af_status":"Organic"})", false, R"({"af_status":"Organic","af_channel":"y"})", true, 2},
      // A repeated delivery leaves a pending update pending (sent at the next sign-in).
      {R"({"af_status":"Organic"})", true, R"({"af_status":"Organic"})", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saved) + " <- " + c.received);
    // Each row needs fresh managers. The saved values are written after the reset and before the
    // component is made, so the manager starts from this row's state and not from the one before.
    Utils::SingletonRegistry::ResetAll();
    RecordingPeer peer;
    UseDomain(peer.Url());
    // With a user id present an accepted delivery is posted right away, without waiting for a
    // sign-in.
    Data().SetUserID("u1");
    Data().SetAppflyerInfo(c.saved);
    Data().SetAppflyerInfoNeedUpdate(c.pending);
    MakeCallbacks();
    Manager().OnConversionDataReceived(c.received);
    // The peer lives only for this pass of the loop, so its requests must have ended before it
    // goes out of scope.
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Data().AppflyerInfo(), c.kept ? c.received : c.saved);
    auto updates = Updates(peer);
    EXPECT_EQ(static_cast<int>(updates.size()), c.updates);
    if (c.updates == 2) {
      // Both posts are in flight at once: they may reach the server in either order.
      std::sort(updates.begin(), updates.end(), std::greater<>());
      EXPECT_EQ(updates, (std::vector<std::string>{"update_user", "update_appsflyer_info"}));
    }
    // A kept delivery is posted successfully and clears the mark. Only the last row, pending and
    // not kept, gives true here.
    EXPECT_EQ(Manager().NeedUpdate(), c.pending && !c.kept);
  }
}

TEST_F(AttributionTest, AFailedUpdateIsSentAgainAfterARestart) {
  StartServer(dbPath_);
  SignIn();
  const std::string id = Data().UserID();
  // The account exists by now, so the posts are really tried, and they fail at the connection
  // rather than for want of an id.
  UseDomain(ClosedPortUrl());
  MakeCallbacks();
  Manager().OnConversionDataReceived(R"({"af_status":"Non-organic"})");
  ASSERT_TRUE(Idle());
  EXPECT_TRUE(Data().AppflyerInfoNeedUpdate());  // not delivered: still pending, and saved

  // The next start: fresh managers over the same saved data; the sign-in answer sends it.
  Utils::SingletonRegistry::ResetAll();
  // The domain is set again after the reset, this time to the running server. The user id and the
  // attribution text need no such step, as they are read from the saved data.
  UseDomain(server_->Url());
  MakeCallbacks();
  EXPECT_TRUE(Manager().NeedUpdate());
  // Nothing was delivered in this run: the category comes from parsing the saved text again.
  EXPECT_EQ(Manager().UserCategory(), "Non-organic");
  // Sends just the message that ends a sign-in, which shows that the message alone sets off the
  // pending update.
  Message::MessageManager::Instance().SendMessage(Message::MessageName::RemoteConfigCallBack);
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(Data().AppflyerInfoNeedUpdate());
  EXPECT_EQ(ServerColumn(dbPath_, "category", id), "Non-organic");
}

TEST_F(AttributionTest, ConversionDataIsReadFieldByField) {
  struct Case {
    const char* text;
    Network::AppsFlyerConversionInfo info;
  };
  // The values stand in the order of the checks below, from category to first launch. Text that is
  // no JSON object, the array included, gives "true" for the first launch, while an object that
  // merely lacks the field gives "false".
  const Case cases[] = {
      {"", {"", "", "", "", "", "", "true"}},
      {"not json", {"", "", "", "", "", "", "true"}},
      {"[1,2]", {"", "", "", "", "", "", "true"}},
      {R"({"af_status":"Organic"})", {"Organic", "", "", "", "", "", "false"}},
      {R"({"af_status":"Non-organic","af_channel":"c","af_siteid":"s","campaign_id":"7",)"
       R"("campaign":"k","media_source":"m","is_first_launch":"false"})",
       {"Non-organic", "c", "s", "7", "k", "m", "false"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto info = AppsFlyerManager::BuildConversionInfo(c.text);
    EXPECT_EQ(info.UserCategory, c.info.UserCategory);
    EXPECT_EQ(info.AFChannel, c.info.AFChannel);
    EXPECT_EQ(info.AFSiteId, c.info.AFSiteId);
    EXPECT_EQ(info.CampaignID, c.info.CampaignID);
    EXPECT_EQ(info.Campaign, c.info.Campaign);
    EXPECT_EQ(info.MediaSource, c.info.MediaSource);
    EXPECT_EQ(info.IsFirstLaunch, c.info.IsFirstLaunch);
  }
}

TEST_F(AttributionTest, OnlyStoreLinksAreOpened) {
  std::vector<std::string> opened;
  // Collects the links instead of handing them to the system, so the test opens nothing.
  engine::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
  struct Case {
    const char* link;
    bool opens;
  };
  // This loop asks only for the decision and opens nothing. The scheme is compared without regard
  // to case, plain http is refused, and so are an https link without a host and one containing a
  // space.
  for (const Case& c :
       {Case{"https://store.example/app?id=1", true}, Case{"market://details?id=x", true},
        Case{"itms-apps://apps.example/app/id1", true}, Case{"HTTPS://x.example", true},
        Case{"http://x.example", false}, Case{"file:///etc/passwd", false},
        Case{"javascript:alert(1)", false}, Case{"https://", false},
        Case{"https://x.example/a b", false}, Case{"", false}}) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(AppsFlyerTrackerCallbacks::IsStoreLink(c.link), c.opens);
  }
  // The SDK's callback, by the object's name.
  sdk::AppsFlyerScript script;
  script.storeLink = "market://details?id=mergetd";
  sdk::AppsFlyer::SetScript(script);
  // The object must exist before init is called with its name, or the callback would have no
  // receiver.
  MakeCallbacks();
  sdk::AppsFlyer::init("key", AppsFlyerTrackerCallbacks::ObjectName);
  engine.RunFrames(3);
  // Exactly one entry: the link was opened once, and the table above added none.
  EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=mergetd"}));
}

TEST_F(AttributionTest, MilestonesAreSentAtTheirCounts) {
  struct Case {
    std::function<void()> track;
    const char* sent;  // "" for nothing
  };
  auto& data = Data();
  // The rows hold functions, so setting a count happens when the loop reaches the row and not
  // while the table is built.
  const Case cases[] = {
      {[&] {
         // Tracking reads the total and does not raise it: 9 stays silent, 10 sends
         // watch_video_times=10. The launch rows work alike with 4 and 5, whereas a wave is passed
         // as an argument.
         data.SetWatchVideoTotal(9);
         AppsFlyerLogger::TrackVideoEvent();
       },
       ""},
      {[&] {
         data.SetWatchVideoTotal(10);
         AppsFlyerLogger::TrackVideoEvent();
       },
       "AppsFlyer track rich event watch_video_10 {watch_video_times=10}"},
      {[&] {
         data.SetWatchVideoTotal(1000);
         AppsFlyerLogger::TrackVideoEvent();
       },
       "AppsFlyer track rich event watch_video_1000 {watch_video_times=1000}"},
      {[&] {
         data.SetLaunchCount(4);
         AppsFlyerLogger::TrackLaunchEvent();
       },
       ""},
      {[&] {
         data.SetLaunchCount(5);
         AppsFlyerLogger::TrackLaunchEvent();
       },
       "AppsFlyer track rich event launch_5 {launch_times=5}"},
      {[] { AppsFlyerLogger::TrackCompleteWave(119); }, ""},
      {[] { AppsFlyerLogger::TrackCompleteWave(120); },
       "AppsFlyer track rich event complete_wave_120 {complete_wave=120}"},
      {[] { AppsFlyerLogger::TrackEvent("play_video_platform", "action", "1"); },
       "AppsFlyer track rich event play_video_platform {action=1}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    // Cleared for every row, so a call sent by one milestone cannot be taken for the next one's.
    sdk::VendorCalls::ClearProbe();
    c.track();
    const auto& calls = sdk::VendorCalls::Probe();
    if (*c.sent == '\0') {
      EXPECT_TRUE(calls.empty());
    } else {
      // The size is asserted first because the next line reads element 0.
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].ToString(), c.sent);
    }
  }
}

}  // namespace
