#pragma once
// fuzz/server_input.h — one fuzzing input as what a peer sends the game server, answered
// in-process.
//
// The server runs over a database in a temporary folder of its own and answers raw HTTP through
// GameServer::AnswerRaw, as it answers a connection, with the salt and the event key read from the
// game's settings as mergetd-server reads them. Two inputs:
//  - a request: "METHOD TARGET", header lines, an empty line, then the body (RunRequestInput);
//  - an event upload: byte 0 picks the route (mod 3); with its bit 0x08 the rest is the "data"
//    text as the game sends it, else the batch in the clear, enciphered here (RunEventInput).
// Each gives the fault it found, or "" : an answer that is not complete JSON, a 5xx, a refusal
// that still changed the database, not one log line per request, an upload taken that was not a
// batch. Any crash, leak or
// undefined behaviour the sanitizers see is a finding too. Shared by the libFuzzer targets
// (fuzz/server_fuzz.cpp, fuzz/events_fuzz.cpp) and their smoke test in tests/fuzz/.

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/crypto.h"
#include "online/server/WireFormat.h"
#include "server/GameServer.h"

namespace fuzz {

// The game server in a fresh temporary folder; the folder goes with it.
class ServerUnderFuzz {
 public:
  ServerUnderFuzz() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mergetd-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    const std::string settings = std::string(MERGETD_RESOURCE_DIR) + "/Config/Settings.json";
    server::ServerOptions options;
    options.dbPath = (folder_ / "server.db").string();
    options.salt = server::ReadSaltFile(settings, nullptr).value_or("");
    options.eventKey = server::ReadEventKeyFile(settings, nullptr).value_or("");
    options.utcMs = [this] { return ++clockMs_; };
    options.log = [this](std::string_view line) { log_.emplace_back(line); };
    salt_ = options.salt;
    eventKey_ = options.eventKey;
    server_ = std::make_unique<server::GameServer>(options);
    std::string error;
    opened_ = !folder_.empty() && server_->Open(&error);
    if (opened_) sqlite3_open_v2(options.dbPath.c_str(), &watch_, SQLITE_OPEN_READONLY, nullptr);
  }
  ~ServerUnderFuzz() {
    sqlite3_close_v2(watch_);
    server_.reset();
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  ServerUnderFuzz(const ServerUnderFuzz&) = delete;
  ServerUnderFuzz& operator=(const ServerUnderFuzz&) = delete;

  bool Opened() const { return opened_; }
  const std::string& Salt() const { return salt_; }
  const std::string& EventKey() const { return eventKey_; }
  const std::filesystem::path& Folder() const { return folder_; }
  std::string Answer(std::string_view request) { return server_->AnswerRaw(request); }
  // The server's log lines since the last call.
  std::vector<std::string> TakeLog() { return std::exchange(log_, {}); }

  // Changes whenever the server commits a change to its database.
  int64_t DataVersion() {
    sqlite3_stmt* stmt = nullptr;
    int64_t version = -1;
    if (sqlite3_prepare_v2(watch_, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      version = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return version;
  }
  // The number of rows of one of the server's tables.
  int64_t Rows(const char* table) {
    sqlite3_stmt* stmt = nullptr;
    int64_t rows = -1;
    const std::string query = std::string("SELECT count(*) FROM ") + table;
    if (sqlite3_prepare_v2(watch_, query.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      rows = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return rows;
  }

 private:
  std::filesystem::path folder_;
  std::string salt_;
  std::string eventKey_;
  int64_t clockMs_ = 1'767'225'600'000;
  std::unique_ptr<server::GameServer> server_;
  std::vector<std::string> log_;
  sqlite3* watch_ = nullptr;  // a second, read-only connection that watches the file
  bool opened_ = false;
};

// An answer taken apart.
struct RawAnswer {
  int status = 0;
  std::string body;
};

// The status and body of a complete answer; none when it is not one.
inline std::optional<RawAnswer> ParseAnswer(std::string_view raw) {
  constexpr std::string_view kStart = "HTTP/1.1 ";
  // A request that expects "100 Continue" is told so first.
  constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  if (raw.substr(0, kContinue.size()) == kContinue) raw.remove_prefix(kContinue.size());
  const auto headEnd = raw.find("\r\n\r\n");
  if (raw.substr(0, kStart.size()) != kStart || headEnd == std::string_view::npos ||
      raw.size() < kStart.size() + 3) {
    return std::nullopt;
  }
  RawAnswer answer;
  for (char c : raw.substr(kStart.size(), 3)) {
    if (c < '0' || c > '9') return std::nullopt;
    answer.status = answer.status * 10 + (c - '0');
  }
  answer.body = std::string(raw.substr(headEnd + 4));
  return answer;
}

// The request an input stands for. The target's query gets the body's signature unless it names
// a signature itself, so that fuzzing reaches the signed routes; the length header is the body's.
inline std::string RequestOf(std::string_view input, std::string_view salt) {
  std::string_view head = input, body;
  if (const auto split = input.find("\n\n"); split != std::string_view::npos) {
    head = input.substr(0, split);
    body = input.substr(split + 2);
  }
  std::string_view line = head.substr(0, head.find('\n'));
  std::string_view headers = line.size() < head.size() ? head.substr(line.size() + 1) : "";
  std::string_view target =
      line.substr(line.find(' ') == std::string_view::npos ? line.size() : line.find(' ') + 1);
  std::string request(line.substr(0, line.find(' ')));
  request += ' ';
  request += target;
  if (target.find(Network::Wire::kSignatureQuery) == std::string_view::npos) {
    request += target.find('?') == std::string_view::npos ? '?' : '&';
    request +=
        std::string(Network::Wire::kSignatureQuery) + "=" + Network::Wire::SignBody(body, salt);
  }
  request += " HTTP/1.1\r\n";
  while (!headers.empty()) {
    const std::string_view header = headers.substr(0, headers.find('\n'));
    request += std::string(header) + "\r\n";
    headers.remove_prefix(std::min(headers.size(), header.size() + 1));
  }
  request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  request += body;
  return request;
}

// Sends a request, checks that the answer is complete JSON, no 5xx, and that a refusal changed
// nothing; the answer, or the fault in `fault`.
inline std::optional<RawAnswer> Exchange(ServerUnderFuzz& server, const std::string& request,
                                         std::string* fault) {
  const int64_t before = server.DataVersion();
  const std::string raw = server.Answer(request);
  const int64_t after = server.DataVersion();
  const std::vector<std::string> log = server.TakeLog();
  if (raw.empty()) return std::nullopt;  // no request line: the connection just closes
  if (log.size() != 1 || log[0].find_first_of("\r\n") != std::string::npos) {
    *fault = "not one log line for the request";
  }
  auto answer = ParseAnswer(raw);
  if (!answer) {
    *fault = "not a complete HTTP answer";
    return std::nullopt;
  }
  if (answer->status >= 500) *fault = "a server error: " + answer->body;
  if (answer->status >= 400 && before != after) {
    *fault = "a refused request changed the database";
  }
  // The method as the server read it heads its log line.
  const bool head = !log.empty() && log[0].rfind("HEAD ", 0) == 0;
  const bool hasBody = !head && answer->status != 204 && answer->status != 304;
  if (hasBody) {
    const auto json = nlohmann::json::parse(answer->body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) *fault = "an answer that is not a JSON object";
  }
  return answer;
}

// One request input; "" or the fault.
inline std::string RunRequestInput(ServerUnderFuzz& server, std::string_view input) {
  std::string fault;
  Exchange(server, RequestOf(input, server.Salt()), &fault);
  return fault;
}

inline constexpr const char* kEventRoutes[] = {"/v2/in-app-liquidate", "/v2/in-app-behavior",
                                               "/v2/in-app-ad"};

// One event upload input; "" or the fault.
inline std::string RunEventInput(ServerUnderFuzz& server, std::string_view input) {
  if (input.empty()) return {};
  const auto mode = static_cast<unsigned char>(input[0]);
  const std::string_view rest = input.substr(1);
  std::string data;
  std::optional<std::string> plain;
  if (mode & 0x08) {
    data = std::string(rest);
    if (auto cipher = engine::Base64Decode(data)) {
      plain = engine::AesEcbPkcs7Decrypt(server.EventKey(), *cipher);
    }
  } else {
    plain = std::string(rest);
    data = engine::Base64Encode(engine::AesEcbPkcs7Encrypt(server.EventKey(), rest).value_or(""));
  }
  const std::string body =
      nlohmann::json{{"data", data}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const int64_t rowsBefore = server.Rows("events");
  const std::string request = std::string("POST ") + kEventRoutes[mode % 3] +
                              " HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  std::string fault;
  const auto answer = Exchange(server, request, &fault);
  if (!fault.empty() || !answer || answer->status != 200) return fault;
  // Taken: the upload must have been a batch, and the answer must count what was stored.
  const auto batch = plain ? nlohmann::json::parse(*plain, nullptr, false) : nlohmann::json();
  if (!batch.is_object() || !batch.contains("events") || !batch["events"].is_array()) {
    return "an upload that is no batch was taken";
  }
  const auto counts = nlohmann::json::parse(answer->body, nullptr, false);
  const int64_t stored = counts.value("stored", -1);
  if (server.Rows("events") - rowsBefore != stored) return "the answer miscounts the stored rows";
  return {};
}

// How a libFuzzer target reports a fault: libFuzzer keeps the input of an abort.
inline void AbortOnFault(const char* target, const std::string& fault) {
  if (fault.empty()) return;
  std::fprintf(stderr, "%s: %s\n", target, fault.c_str());
  std::abort();
}

}  // namespace fuzz
