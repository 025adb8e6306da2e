#pragma once
// fuzz/client_answer_input.h — one fuzzing input as the game server's answers to one exchange.
//
// The first byte picks the exchange (sign-in with its remote configuration, server time, the
// chat's reply check and record fetch, a chat message, an event upload), the second a few
// switches; the rest is up to two answers, each a status byte (an index into kStatuses: 2xx,
// other statuses, a refused or timed-out transfer) and a body, split by a 0x1E byte. The answers
// come back through the HTTP client's in-process responder, so the whole path from the answer to
// the game's bookkeeping runs as in play, without a socket.
//
// A finding is any crash, leak, undefined behaviour or exception the sanitizers or the harness
// see, and any answer the game took as what it is not: a malformed or refused answer taken as a
// success (an id saved, the clock set, a message marked sent, a reply mark set, an event dropped
// as acknowledged), a sound one taken as a failure, or a callback that never came or came twice.
// RunClientAnswer returns what went wrong, or nothing. Shared by the libFuzzer target
// (fuzz/client_fuzz.cpp) and its smoke test in tests/fuzz/.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/managers/GameTimeManager.h"
#include "data/store/CommonDataHanadler.h"
#include "engine/http.h"
#include "engine/json.h"
#include "engine/prefs.h"
#include "fuzz/fuzz_world.h"
#include "online/events/QeEventTracker.h"
#include "online/events/QeEventUpload.h"
#include "online/server/Client.h"
#include "online/server/FeedbackManager.h"
#include "online/server/NetworkConfigLoader.h"
#include "online/server/RemoteDataHelper.h"
#include "online/server/WireFormat.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace fuzz {

enum class Exchange { SignIn, ServerTime, ChatReplies, ChatMessage, EventUpload, kCount };

// One answer of the server as the HTTP client hands it on.
struct Answer {
  long status = 200;
  engine::HttpFailure failure = engine::HttpFailure::None;
  std::string body;

  bool Ok() const { return failure == engine::HttpFailure::None && status >= 200 && status < 300; }
};

struct StatusCase {
  long status;
  engine::HttpFailure failure;
};
inline constexpr StatusCase kStatuses[] = {
    {200, engine::HttpFailure::None},
    {201, engine::HttpFailure::None},
    {204, engine::HttpFailure::None},
    {299, engine::HttpFailure::None},
    {0, engine::HttpFailure::Error},
    {0, engine::HttpFailure::Timeout},
    {0, engine::HttpFailure::ConnectTimeout},
    {100, engine::HttpFailure::None},
    {199, engine::HttpFailure::None},
    {300, engine::HttpFailure::None},
    {302, engine::HttpFailure::None},
    {400, engine::HttpFailure::None},
    {404, engine::HttpFailure::None},
    {500, engine::HttpFailure::None},
    {503, engine::HttpFailure::None},
    {0, engine::HttpFailure::None},
    // A status line came, then the transfer broke.
    {200, engine::HttpFailure::Error},
    {200, engine::HttpFailure::Timeout},
};

inline constexpr char kAnswerSeparator = '\x1e';
inline constexpr std::string_view kSavedUserId = "fuzz_user_1";
inline constexpr int64_t kDeviceUtcMs = kWorldUtcMs;

struct ClientInput {
  Exchange exchange = Exchange::SignIn;
  bool hasUserId = false;
  std::vector<Answer> answers;  // in the order the requests go out; later requests fail
};

inline ClientInput SplitClientInput(std::string_view data) {
  ClientInput input;
  if (data.empty()) return input;
  input.exchange = static_cast<Exchange>(static_cast<unsigned char>(data[0]) %
                                         static_cast<int>(Exchange::kCount));
  data.remove_prefix(1);
  if (!data.empty()) {
    input.hasUserId = (static_cast<unsigned char>(data[0]) & 1) != 0;
    data.remove_prefix(1);
  }
  while (!data.empty() && input.answers.size() < 2) {
    const StatusCase status = kStatuses[static_cast<unsigned char>(data[0]) % std::size(kStatuses)];
    data.remove_prefix(1);
    const std::size_t end = data.find(kAnswerSeparator);
    Answer answer{status.status, status.failure, std::string(data.substr(0, end))};
    input.answers.push_back(std::move(answer));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
  }
  return input;
}

// The exchange's text form, the inverse of SplitClientInput (for seeds).
inline std::string JoinClientInput(Exchange exchange, bool hasUserId,
                                   const std::vector<std::pair<int, std::string>>& answers) {
  std::string data;
  data += static_cast<char>(exchange);
  data += static_cast<char>(hasUserId ? 1 : 0);
  for (std::size_t i = 0; i < answers.size(); ++i) {
    if (i > 0) data += kAnswerSeparator;
    data += static_cast<char>(answers[i].first);
    data += answers[i].second;
  }
  return data;
}

namespace client_detail {

inline std::optional<nlohmann::ordered_json> ObjectOf(const std::string& text) {
  auto json = engine::ParseJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  return json;
}

inline std::string Describe(const ClientInput& input, std::size_t answer) {
  if (answer >= input.answers.size()) return " (no answer)";
  const Answer& a = input.answers[answer];
  return " (status " + std::to_string(a.status) + ", body \"" + a.body.substr(0, 120) + "\")";
}

// Each exchange: runs it against the answers and says what went wrong.
class Run {
 public:
  explicit Run(const ClientInput& input) : input_(input) {}

  std::optional<std::string> Go() {
    switch (input_.exchange) {
      case Exchange::SignIn:
        return SignIn();
      case Exchange::ServerTime:
        return ServerTime();
      case Exchange::ChatReplies:
        return ChatReplies();
      case Exchange::ChatMessage:
        return ChatMessage();
      case Exchange::EventUpload:
        return EventUpload();
      case Exchange::kCount:
        break;
    }
    return std::nullopt;
  }

  // The HTTP client's stand-in: the answers in order, then refusals.
  engine::HttpResponse Respond(const engine::HttpRequest&) {
    engine::HttpResponse response;
    const std::size_t index = asked_++;
    if (index >= input_.answers.size()) {
      response.failure = engine::HttpFailure::Error;
      response.error = "refused";
      return response;
    }
    const Answer& answer = input_.answers[index];
    response.status = answer.status;
    response.failure = answer.failure;
    if (answer.failure != engine::HttpFailure::None) response.error = "transfer failed";
    response.body = answer.body;
    return response;
  }

  std::size_t Asked() const { return asked_; }

 private:
  const Answer* AnswerAt(std::size_t i) const {
    return i < input_.answers.size() ? &input_.answers[i] : nullptr;
  }
  bool OkAt(std::size_t i) const { return AnswerAt(i) && AnswerAt(i)->Ok(); }

  static void Frames(int count) { WorldEngine().RunFrames(count); }

  std::optional<std::string> SignIn() {
    auto& data = CommonDataHanadler::Instance();
    const std::string before = input_.hasUserId ? std::string(kSavedUserId) : std::string();
    data.SetUserID(before);
    int successes = 0;
    int failures = 0;
    Network::Client::LoginAfterFetchDeviceInfo(
        before,
        [&](const Network::LoginAPIOutput& output) {
          ++successes;
          RemoteData::RemoteDataHelper().FromJson(output.output);
        },
        [&](const Network::NetworkError&) { ++failures; });
    Frames(2);
    if (successes + failures != 1)
      return "sign-in: " + std::to_string(successes + failures) + " callbacks" +
             Describe(input_, 0);
    const bool readable = OkAt(0) && ObjectOf(AnswerAt(0)->body).has_value();
    if (successes == 1 && !readable)
      return "sign-in: an unreadable answer taken" + Describe(input_, 0);
    if (failures == 1 && readable) return "sign-in: a sound answer refused" + Describe(input_, 0);
    const std::string after = data.UserID();
    if (failures == 1 && after != before) return "sign-in: a failure changed the user id";
    if (after != before && (!before.empty() || !Network::Wire::IsValidUserId(after)))
      return "sign-in: saved the user id \"" + after.substr(0, 80) + "\"" + Describe(input_, 0);
    return std::nullopt;
  }

  std::optional<std::string> ServerTime() {
    CommonDataHanadler::Instance().SetUserID(kSavedUserId);
    auto& clock = GameTimeManager::Instance();  // asks the server once as it is made
    int calls = 0;
    bool answered = false;
    clock.SyncTime([&](bool a) {
      ++calls;
      answered = a;
    });
    Frames(2);
    if (calls != 1)
      return "server time: " + std::to_string(calls) + " callbacks" + Describe(input_, 0);
    std::optional<int64_t> serverMs;
    if (OkAt(0)) {
      if (auto json = ObjectOf(AnswerAt(0)->body)) {
        auto it = json->find("utc_time");
        if (it != json->end() && it->is_number_integer() && it->get<int64_t>() >= 1000)
          serverMs = it->get<int64_t>();
      }
    }
    if (answered != serverMs.has_value())
      return std::string("server time: ") +
             (answered ? "an unusable answer set the clock" : "a usable answer was refused") +
             Describe(input_, 0);
    const int64_t expected = serverMs ? *serverMs / 1000 : kDeviceUtcMs / 1000;
    if (clock.CurrentUTCTimeSeconds() != expected)
      return "server time: the clock reads " + std::to_string(clock.CurrentUTCTimeSeconds()) +
             ", not " + std::to_string(expected) + Describe(input_, 0);
    return std::nullopt;
  }

  std::optional<std::string> ChatReplies() {
    auto& data = CommonDataHanadler::Instance();
    data.SetUserID(kSavedUserId);
    data.SetHasNewFeedbackReply(false);
    FeedbackManager::Instance().Init();  // asks whether a reply waits; then fetches the records
    Frames(3);
    bool redPoint = false;
    if (OkAt(0)) {
      if (auto json = ObjectOf(AnswerAt(0)->body)) {
        auto it = json->find("red_point");
        redPoint = it != json->end() && it->is_boolean() && it->get<bool>();
      }
    }
    if (data.HasNewFeedbackReply() != redPoint)
      return "chat: the reply mark is " + std::string(redPoint ? "off" : "on") +
             Describe(input_, 0);
    const std::size_t expectedAsks = redPoint ? 2 : 1;
    if (asked_ != expectedAsks)
      return "chat: " + std::to_string(asked_) + " requests, not " + std::to_string(expectedAsks);
    const auto& records = FeedbackManager::Instance().FeedbackRecords();
    if (!records.empty() && !(redPoint && OkAt(1) && ObjectOf(AnswerAt(1)->body)))
      return "chat: records taken from an unreadable answer" + Describe(input_, 1);
    for (const auto& record : records) {
      if (record.message_type != FeedbackConstant::MSG_TYPE_REPLY)
        return "chat: a record of type \"" + record.message_type.substr(0, 40) +
               "\" kept as a reply";
    }
    return std::nullopt;
  }

  std::optional<std::string> ChatMessage() {
    CommonDataHanadler::Instance().SetUserID(kSavedUserId);
    GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain("");
    FeedbackManager::Instance().Init();  // offline: nothing asked
    GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain("http://fuzz.invalid");
    FeedbackManager::Instance().FeedbackMessage("hello");
    for (int i = 0; i < 4; ++i) {
      FeedbackManager::Instance().Update();
      Frames(1);
    }
    const auto& records = FeedbackManager::Instance().FeedbackRecords();
    if (records.size() != 1) return "chat message: " + std::to_string(records.size()) + " records";
    bool sent = false;
    if (OkAt(0)) {
      if (auto json = ObjectOf(AnswerAt(0)->body)) {
        auto it = json->find("state");
        sent = it != json->end() && it->is_string() && it->get<std::string>() == "succeed";
      }
    }
    const std::string expected =
        sent ? FeedbackConstant::RECORD_STATUS_SUCCEED : FeedbackConstant::RECORD_STATUS_FAILED;
    if (records[0].record_status != expected)
      return "chat message: marked \"" + records[0].record_status + "\", not \"" + expected + "\"" +
             Describe(input_, 0);
    return std::nullopt;
  }

  std::optional<std::string> EventUpload() {
    using namespace QeEventSystem;
    QeEventHosts::SetHostOverride("http://fuzz.invalid");
    QeEventsSendController<QeMonetizationEventModel> controller(
        std::make_shared<QeEventKindSender>(QeMonetizationEventOperation(), false));
    QeMonetizationEventModel record;
    record.event_name = "first_launch";
    controller.AddNewRecord(record);
    Frames(2);
    if (asked_ != 1) return "events: " + std::to_string(asked_) + " uploads, not 1";
    // Any 2xx acknowledges the batch; everything else keeps it for the next send.
    const bool acknowledged = OkAt(0);
    const std::size_t kept = controller.Batch().events.size() + controller.InSending().size();
    if (acknowledged && kept != 0)
      return "events: an acknowledged event kept" + Describe(input_, 0);
    if (!acknowledged && kept != 1)
      return "events: an event dropped without acknowledgement" + Describe(input_, 0);
    return std::nullopt;
  }

  const ClientInput& input_;
  std::size_t asked_ = 0;
};

}  // namespace client_detail

// Runs one input's exchange on fresh managers and in-memory preferences.
inline std::optional<std::string> RunClientAnswer(std::string_view data) {
  WorldEngine();
  const ClientInput input = SplitClientInput(data);
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(engine::MakeMemoryPreferences());
  GameConfig::Network::NetworkConfigLoader::Instance().SetServerDomain("http://fuzz.invalid");
  client_detail::Run run(input);
  engine::Http::Client().SetResponder(
      [&run](const engine::HttpRequest& request) { return run.Respond(request); });
  std::optional<std::string> problem;
  try {
    problem = run.Go();
  } catch (const std::exception& e) {
    problem = std::string("an exception escaped: ") + e.what();
  }
  Utils::SingletonRegistry::ResetAll();
  engine::Http::Shutdown();  // drops what is still unanswered, with the responder
  engine::SetPrefs(nullptr);
  return problem;
}

}  // namespace fuzz
