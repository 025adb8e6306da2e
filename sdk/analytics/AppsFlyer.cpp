/*
 * Simulates the attribution SDK from a script: set-up calls and events are only recorded, while
 * init also schedules an answer. AfterFrames counts frames down by reposting itself to the
 * engine's queue, then Deliver finds the receiving object by name and calls its callback
 * components. Script and generation share one static State. SetScript must come before init, which
 * copies the script.
 */
#include "sdk/analytics/AppsFlyer.h"

#include <memory>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "sdk/analytics/VendorCalls.h"

namespace sdk {

namespace {

struct State {
  AppsFlyerScript script;
  // Bumped by Reset, so an answer still on its way from an earlier start is dropped.
  int generation = 0;
};
State& S() {
  static State state;
  return state;
}

void Record(const char* operation, std::string_view name,
            std::vector<std::pair<std::string, std::string>> params = {}) {
  VendorCalls::Record({"AppsFlyer", operation, std::string(name), std::move(params), {}});
}

const char* SetOrMissing(std::string_view value) {
  return value.empty() ? "missing" : "set";
}

// Every AppsFlyerCallbacks component on the object named `objectName` hears `call`.
template <class Call>
void Deliver(const std::string& objectName, const char* what, Call call) {
  // The lookup happens when the answer is due, not at init, so an object created in between is
  // found. Without an engine or a match, the loss is recorded and nothing is retried.
  engine::Engine* running = engine::Engine::CurrentOrNull();
  engine::GameObject* object = running ? running->Find(objectName) : nullptr;
  if (object == nullptr) {
    Record("callback lost", what, {{"object", objectName}});
    return;
  }
  for (engine::Component* c : object->Components()) {
    // AppsFlyerCallbacks does not derive from Component, so this cast goes across to a second base
    // of the same object. Components without that base give null and are passed over.
    if (auto* receiver = dynamic_cast<AppsFlyerCallbacks*>(c)) {
      running->Guard(what, c, [&] { call(*receiver); });
    }
  }
}

// Runs `job` once `frames` work-queue steps have passed.
void AfterFrames(int frames, int generation, std::function<void()> job) {
  engine::Engine* running = engine::Engine::CurrentOrNull();
  if (running == nullptr) return;
  // With frames = 2, the first step posts again with 1 and the second runs the job. A value below
  // 1 acts like 1.
  running->Post([frames, generation, job = std::move(job)]() mutable {
    // Checked at every step against the number taken at init, so a Reset stops the countdown at
    // its next step.
    if (generation != S().generation) return;
    if (frames <= 1) {
      job();
    } else {
      AfterFrames(frames - 1, generation, std::move(job));
    }
  });
}

}  // namespace

// Starts from the defaults and overwrites a member only after its check, so one bad member does
// not spoil the others. A script returned with an error can therefore be partly filled. On success
// `error` is emptied, which clears older text.
AppsFlyerScript AppsFlyerScript::FromJson(const nlohmann::ordered_json& json, std::string* error) {
  AppsFlyerScript script;
  std::string problems;
  auto complain = [&](const char* member) {
    problems += std::string(problems.empty() ? "" : ", ") + member;
  };
  if (!json.is_object()) {
    if (error) *error = "the script is not a JSON object";
    return script;
  }
  if (auto it = json.find("conversion_data"); it != json.end()) {
    if (it->is_object()) {
      script.conversionData = it->dump();
    } else if (it->is_null()) {
      // An explicit null removes the default data, so init answers with the error callback; an
      // absent member keeps the default.
      script.conversionData.reset();
    } else {
      complain("conversion_data");
    }
  }
  if (auto it = json.find("answer_after_frames"); it != json.end()) {
    // The range is tested on 64 bits before narrowing: 4294967298 cut to 32 bits would be 2 and
    // pass.
    if (it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 600) {
      script.answerAfterFrames = it->get<int>();
    } else {
      complain("answer_after_frames");
    }
  }
  if (auto it = json.find("store_link"); it != json.end()) {
    if (it->is_string()) {
      script.storeLink = it->get<std::string>();
    } else {
      complain("store_link");
    }
  }
  if (error) *error = problems.empty() ? "" : "bad members: " + problems;
  return script;
}

void AppsFlyer::SetScript(AppsFlyerScript script) {
  S().script = std::move(script);
}

void AppsFlyer::setAppsFlyerKey(std::string_view devKey) {
  Record("set developer key", "", {{"key", SetOrMissing(devKey)}});
}

void AppsFlyer::setAppID(std::string_view appId) {
  Record("set app id", appId);
}

void AppsFlyer::init(std::string_view devKey, std::string_view callbackObjectName) {
  Record("init", "", {{"key", SetOrMissing(devKey)}, {"object", std::string(callbackObjectName)}});
  // Both are copied because the answer runs after init has returned, when the caller's view may be
  // gone. A later SetScript does not change an answer already scheduled.
  const AppsFlyerScript script = S().script;
  const std::string objectName(callbackObjectName);
  AfterFrames(script.answerAfterFrames, S().generation, [script, objectName] {
    if (script.conversionData) {
      Deliver(objectName, "didReceiveConversionData",
              [&](AppsFlyerCallbacks& r) { r.didReceiveConversionData(*script.conversionData); });
    } else {
      Deliver(objectName, "didReceiveConversionDataWithError", [](AppsFlyerCallbacks& r) {
        r.didReceiveConversionDataWithError("no conversion data");
      });
    }
    if (!script.storeLink.empty()) {
      Deliver(objectName, "onOpenStoreLinkGenerated",
              [&](AppsFlyerCallbacks& r) { r.onOpenStoreLinkGenerated(script.storeLink); });
    }
  });
}

void AppsFlyer::setAndroidIdData(std::string_view androidId) {
  Record("set android id", "", {{"id", SetOrMissing(androidId)}});
}

void AppsFlyer::setCustomerUserID(std::string_view customerUserId) {
  Record("set customer user id", customerUserId);
}

void AppsFlyer::trackRichEvent(std::string_view eventName,
                               const std::map<std::string, std::string>& eventValues) {
  Record("track rich event", eventName, {eventValues.begin(), eventValues.end()});
}

void AppsFlyer::Reset() {
  S().script = {};
  // The counter goes up and is not put back with the script: a repeated number would let an old
  // answer match again.
  ++S().generation;
}

}  // namespace sdk
