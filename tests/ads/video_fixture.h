#pragma once
// The game's rewarded video over the real mediation, for tests of the managers and of the
// windows that pay for videos: one simulated network behind SimTurk, configured through
// VideoAdsManager::StartVideo as the sign-in answer does, and a viewer in front of the ad in
// place of the ad window (it watches to the end, closes early, or holds the ad until Finish).
// Needs a running engine; make it after the test's fresh singletons.

#include <string>
#include <vector>

#include "ads/VideoAdsManager.h"
#include "ads/mediation/AdsClock.h"
#include "tests/ads/mediation_fixture.h"

namespace ads_test {

class VideoNetwork : public simads::Presenter {
 public:
  enum class Viewer { Watches, Skips, Holds };

  // Loads answer at once, on the main thread.
  static simads::Script Quick() {
    simads::Script script;
    script.loadSeconds = 0.0;
    script.offThread = false;
    return script;
  }

  explicit VideoNetwork(simads::Script script = Quick(), Platform network = Platform::admob,
                        std::vector<std::string> ids = {"video-1"})
      : network_(network), ids_(std::move(ids)) {
    simads::World::Default().Reset();
    VexoAdsMainThreadDispatcher::Clear();
    auto turk = std::make_unique<SimTurk>(network);
    turk_ = turk.get();
    turk_->Network().SetScript(std::move(script));
    VexoAdTurkBuilder::Instance().SetTurk(std::move(turk));
    VideoAdsManager::Instance();  // makes the game's ad window presenter, which this replaces
    simads::World::Default().SetPresenter(this);
  }
  ~VideoNetwork() override { simads::World::Default().SetPresenter(nullptr); }

  // The configuration text of the sign-in answer for this network.
  std::string ConfigText() const {
    const std::string name = ToString(network_);
    std::string global;
    for (const auto& id : ids_)
      global += (global.empty() ? "\"" : ",\"") + name + "#" + id + "#99\"";
    return "{\"management_config\":{\"cap_reset_interval\":0},\"sdk_config\":{\"" + name +
           "\":{\"app_id\":\"app-" + name + "\"}},\"placement_config\":{\"global\":[" + global +
           "]}}";
  }
  // Starts the video format as the sign-in does and lets the first loads answer.
  void Start() {
    VideoAdsManager::Instance().StartVideo(ConfigText());
    Settle();
  }
  // Delivers what the network has due now and runs the main-thread queue, until both are quiet.
  static void Settle() {
    for (int round = 0; round < 16; ++round) {
      simads::World::Default().Pump(VexoAdsHelper::UnscaledNow());
      VexoAdsMainThreadDispatcher::RunQueued();
    }
  }
  // Ends the ad the viewer holds (Viewer::Holds) and delivers the outcome.
  void Finish(bool watchedToEnd) {
    simads::Network* held = std::exchange(held_, nullptr);
    if (held != nullptr) held->EndShow(watchedToEnd);
    Settle();
  }
  bool Holding() const { return held_ != nullptr; }

  void BeginShow(simads::Network& network, simads::AdKind, const std::string&) override {
    ++shows;
    if (viewer == Viewer::Holds) {
      held_ = &network;
      return;
    }
    network.EndShow(viewer == Viewer::Watches);
  }

  SimTurk& Turk() { return *turk_; }
  simads::Network& Network() { return turk_->Network(); }

  Viewer viewer = Viewer::Watches;
  int shows = 0;

 private:
  Platform network_;
  std::vector<std::string> ids_;
  SimTurk* turk_ = nullptr;
  simads::Network* held_ = nullptr;
};

}  // namespace ads_test
