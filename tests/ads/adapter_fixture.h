#pragma once
// Shared set-up of the adapter tests: one real adapter over its simulated network, its reports
// written down by a recording manager, and a small script of steps so that a case table reads
// as "what the app and the network did" -> "what the manager heard".
//
// Steps (separated by ";"): "init FMT ids" (settings with app id "app"; ids joined by ","),
// "initnoapp FMT ids", "load FMT id" (only when the adapter accepts it, else "refused FMT id" is
// written), "show FMT id" (only when showable, else "unshowable FMT id"), "play FMT id" (the
// show asked without the check), "run SECONDS", "pause 1|0" (the app's notice), "text T" (an
// event text to the coordinator), "timeout FMT id" (the mediation gave up waiting for that
// load). FMT is video, inter or banner.
// Reports: "request FMT id", "loaded FMT id", "failed FMT id ERROR", "start FMT id[ ERROR]",
// "impression FMT id 0|1", "close FMT id 0|1", "click FMT id".

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/adapters/VexoAdSimTurk.h"
#include "ads/mediation/AdSDKInitializtionCoordinator.h"
#include "ads/mediation/VexoAdsMainThreadDispatcher.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "sdk/ads/SimAds.h"
#include "shell/DevelopmentBuild.h"
#include "shell/Singleton.h"

namespace ads_test {

class ReportRecorder : public IVexoMonetizationAdsManager {
 public:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;
  static std::string Name(Format f) {
    return f == Format::video ? "video" : f == Format::interstitials ? "inter" : "banner";
  }
  void monetizationAdsDidRequest(Format f, Platform p, const std::string& id) override {
    Add(p, "request " + Name(f) + " " + id);
  }
  void monetizationAdsLoaded(Format f, Platform p, const std::string& id) override {
    Add(p, "loaded " + Name(f) + " " + id);
  }
  void monetizationAdsDidLoadFailed(Format f, Platform p, const std::string& id,
                                    const std::string& error) override {
    Add(p, "failed " + Name(f) + " " + id + " " + error);
  }
  void monetizationAdsWillStart(Format f, Platform p, const std::string& id,
                                const std::string& error) override {
    Add(p, "start " + Name(f) + " " + id + (error.empty() ? "" : " " + error));
  }
  void monetizationAdsDidImpression(Format f, Platform p, const std::string& id,
                                    bool reward) override {
    Add(p, "impression " + Name(f) + " " + id + (reward ? " 1" : " 0"));
  }
  void monetizationAdsClosedWithReward(Format f, Platform p, const std::string& id,
                                       bool reward) override {
    Add(p, "close " + Name(f) + " " + id + (reward ? " 1" : " 0"));
  }
  void monetizationAdsDidClick(Format f, Platform p, const std::string& id) override {
    Add(p, "click " + Name(f) + " " + id);
  }

  Platform expected = Platform::count;
  std::vector<std::string> lines;

 private:
  void Add(Platform p, std::string line) {
    if (p != expected) line += " (from " + ToString(p) + ")";
    lines.push_back(std::move(line));
  }
};

class AdapterTest : public ::testing::Test {
 protected:
  using Format = VexoMonetizationAdsFormat;
  using Platform = VexoMonetizationAdsPlatform;

  AdapterTest() {
    Fresh();
    engine::SetPrefs(nullptr);
  }
  ~AdapterTest() override {
    turk_.reset();
    Fresh();
    DevelopmentBuild::SetEnabled(false);
  }
  void Fresh() {
    Utils::SingletonRegistry::ResetAll();
    simads::World::Default().Reset();
    VexoAdsMainThreadDispatcher::Clear();
  }

  // Makes the adapter under test; `script` is its network's.
  template <class T>
  T& Make(simads::Script script = {}) {
    auto turk = std::make_unique<T>();
    T* raw = turk.get();
    recorder_.expected = raw->Platform();
    raw->MonetizationAdsDelegate = &recorder_;
    raw->Sdk().SetScript(std::move(script));
    turk_ = std::move(turk);
    VexoAdsMainThreadDispatcher::Instance().Active();
    AdSDKInitializtionCoordinator::Instance();
    return *raw;
  }

  static Format FormatNamed(const std::string& name) {
    if (name == "inter") return Format::interstitials;
    if (name == "banner") return Format::banner;
    return Format::video;
  }

  VexoAdTurk::Settings SettingsWith(const std::string& appId) const {
    VexoAdTurk::Settings settings;
    settings.app_id = appId;
    settings.max_concurrent_placement_number = 4;
    return settings;
  }

  // Runs the steps and answers what the manager heard.
  std::vector<std::string> Play(const std::string& steps) {
    std::stringstream all(steps);
    std::string step;
    while (std::getline(all, step, ';')) {
      std::stringstream words(step);
      std::string verb, format, arg;
      words >> verb >> format >> arg;
      const Format f = FormatNamed(format);
      if (verb == "init" || verb == "initnoapp") {
        VexoAdTurk::Ids ids;
        std::stringstream list(arg);
        for (std::string id; std::getline(list, id, ',');) ids.push_back(id);
        turk_->InitMonetizationAds(f, SettingsWith(verb == "init" ? "app" : ""), ids);
      } else if (verb == "load") {
        if (turk_->CanExplicitLoadMonetizationAds(f, arg)) {
          turk_->LoadMonetizationAds(f, arg);
        } else {
          recorder_.lines.push_back("refused " + format + " " + arg);
        }
      } else if (verb == "show") {
        if (turk_->CanShowMonetizationAds(f, arg)) {
          turk_->ShowMonetizationAds(f, arg);
        } else {
          recorder_.lines.push_back("unshowable " + format + " " + arg);
        }
      } else if (verb == "timeout") {
        turk_->OnLoadTimedOut(f, arg);
      } else if (verb == "play") {
        turk_->ShowMonetizationAds(f, arg);
      } else if (verb == "run") {
        engine_.RunForSeconds(std::stod(format));
      } else if (verb == "pause") {
        engine_.NotifyApplicationPause(format == "1");
        engine_.RunFrames(1);
      } else if (verb == "text") {
        std::string text = step.substr(step.find("text") + 5);
        AdSDKInitializtionCoordinator::Instance().onAppLovinEventReceived(text);
        engine_.RunFrames(1);
      } else if (!verb.empty()) {
        ADD_FAILURE() << "unknown step '" << step << "'";
      }
    }
    return std::exchange(recorder_.lines, {});
  }

  engine::Engine engine_;
  ReportRecorder recorder_;
  std::unique_ptr<VexoAdSimTurk> turk_;
};

// One row of an adapter's table: the network's script, the steps, the reports.
struct AdapterCase {
  const char* name;
  simads::Script script;
  const char* steps;
  std::vector<std::string> reports;
};

inline void PrintTo(const AdapterCase& c, std::ostream* os) {
  *os << c.name;
}

inline simads::Script Scripted(std::function<void(simads::Script&)> edit) {
  simads::Script script;
  script.offThread = true;
  edit(script);
  return script;
}

}  // namespace ads_test
