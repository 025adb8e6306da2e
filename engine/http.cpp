/*
 * Runs HTTP requests on one libcurl multi handle, so that sending never waits for an answer. Send
 * wraps each request in a Transfer and keeps it in transfers_ under its id; Pump moves the network
 * along, Finish records each outcome and queues the id in finished_, and Pump then hands the
 * responses to the callbacks. Without regular calls to Pump nothing completes. When a responder is
 * set, it answers in place of the network, but delivery takes the same path. The Http functions at
 * the end forward to one shared client, made on first use and timed by the running engine's clock.
 */
#include "engine/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

// Everything one request needs until its callback has run. libcurl keeps raw pointers to this
// object, to errorText and to the request body, so it lives on the heap and only its unique_ptr
// moves.
struct HttpClient::Transfer {
  HttpRequestId id = 0;
  HttpRequest request;
  HttpCallback callback;
  HttpResponse response;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  // True while the easy handle is attached to the multi handle; it must be detached before the
  // Transfer is destroyed.
  bool inMulti = false;
  bool tooLarge = false;
  Ticks started = -1;  // on the client's clock; -1 without one

  // Both calls accept null, as for a request answered by a responder. The header list goes last
  // because the easy handle refers to it.
  ~Transfer() {
    curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }
};

namespace {

CURLM* Multi(void* multi) {
  return static_cast<CURLM*>(multi);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Folds ASCII letters only, whatever the locale: 'A' (0x41) becomes 'a' (0x61), and other bytes
  // must match exactly.
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// Returns a view into the same characters. Line ends are cut at the back only, since libcurl
// passes header lines with their CR LF.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

// The first match wins when a header is repeated. A missing header and one with an empty value
// both give an empty string.
std::string HttpResponse::Header(std::string_view name) const {
  for (const auto& header : headers) {
    if (EqualNoCase(header.name, name)) return header.value;
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// libcurl callbacks (run inside curl_multi_perform, so on the pumping thread)
// ---------------------------------------------------------------------------------------------
namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<HttpClient::Transfer*>(user);
  std::size_t bytes = size * count;
  std::string& body = transfer->response.body;
  // Checked before appending, so the body never grows past the limit: with a limit of 100 and 80
  // bytes held, 20 more are accepted and 21 end the transfer.
  if (body.size() + bytes > transfer->request.maxResponseBytes) {
    transfer->tooLarge = true;
    return 0;  // aborts the transfer
  }
  body.append(data, bytes);
  return bytes;
}

// libcurl calls this once per header line. It returns the full byte count even for lines it
// ignores, because any other value would abort the transfer.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<HttpClient::Transfer*>(user);
  std::size_t bytes = size * count;
  std::string_view line(data, bytes);
  auto& headers = transfer->response.headers;
  if (line.rfind("HTTP/", 0) == 0) {
    headers.clear();  // a new answer (after "100 Continue"): keep only the final one's headers
    // "HTTP/1.1 404 Not Found": the reason phrase follows the second blank.
    auto first = line.find(' ');
    auto second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    transfer->response.reason = second == std::string_view::npos
                                    ? std::string()
                                    : std::string(Trim(line.substr(second + 1)));
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    // Splits at the first colon, so "Host: a:80" gives "Host" and "a:80". Repeated headers stay as
    // separate entries in order of arrival; the blank line closing the headers has no colon and is
    // skipped.
    headers.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
  }
  return bytes;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// HttpClient
// ---------------------------------------------------------------------------------------------
HttpClient::HttpClient() {
  GlobalInit();
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // libcurl wants this order: detach the easy handles, free them (by clearing the map), then free
  // the multi handle. Callbacks of requests still pending are not run.
  for (auto& [id, transfer] : transfers_) {
    if (transfer->inMulti) curl_multi_remove_handle(Multi(multi_), transfer->easy);
  }
  transfers_.clear();
  curl_multi_cleanup(Multi(multi_));
}

// The callback never runs inside this call, even when the request fails at once: the failure is
// queued and delivered by Pump. A responder, however, does run here.
HttpRequestId HttpClient::Send(HttpRequest request, HttpCallback callback) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = nextId_++;
  transfer->request = std::move(request);
  transfer->callback = std::move(callback);
  HttpRequest& r = transfer->request;
  // Zero or less means the default of HttpRequest. Passed on as it is, a total of 0 would mean no
  // time limit to libcurl.
  if (r.connectTimeoutMs <= 0) r.connectTimeoutMs = HttpRequest{}.connectTimeoutMs;
  if (r.totalTimeoutMs <= 0) r.totalTimeoutMs = HttpRequest{}.totalTimeoutMs;
  HttpRequestId id = transfer->id;
  if (responder_) {
    transfer->response = responder_(r);
    if (!transfer->response.error.empty()) transfer->response.body.clear();
    transfers_.emplace(id, std::move(transfer));
    finished_.push_back(id);
    return id;
  }

  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  if (now_) transfer->started = now_();
  if (!easy) {
    // Stored before Finish, which only queues the id; Pump finds the transfer through the map.
    transfers_.emplace(id, std::move(transfer));
    Finish(*transfers_[id], CURLE_FAILED_INIT);
    return id;
  }
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Redirects are not followed: a 3xx answer reaches the callback like any other.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  // Lets Pump get from a finished easy handle back to its Transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  for (const auto& header : r.headers) {
    // "Name;" is libcurl's way to send a header with an empty value.
    std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    transfer->headerList = curl_slist_append(transfer->headerList, line.c_str());
  }
  if (transfer->headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
  if (r.method == HttpRequest::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    // libcurl does not copy the body, so it must point into the stored request, not at a local.
    // The size set above lets it contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }

  CURLMcode added = curl_multi_add_handle(Multi(multi_), easy);
  Transfer& stored = *transfers_.emplace(id, std::move(transfer)).first->second;
  if (added != CURLM_OK) {
    Finish(stored, CURLE_FAILED_INIT);
  } else {
    stored.inMulti = true;
  }
  return id;
}

HttpRequestId HttpClient::Get(std::string url, std::vector<HttpHeader> headers,
                              HttpCallback callback) {
  HttpRequest request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  return Send(std::move(request), std::move(callback));
}

HttpRequestId HttpClient::Post(std::string url, std::string body, std::vector<HttpHeader> headers,
                               HttpCallback callback) {
  HttpRequest request;
  request.method = HttpRequest::Method::Post;
  request.url = std::move(url);
  request.body = std::move(body);
  request.headers = std::move(headers);
  return Send(std::move(request), std::move(callback));
}

// Also works on a finished request whose callback is still waiting, which then never runs. Gives
// false for an unknown id and for one whose callback has already begun.
bool HttpClient::Cancel(HttpRequestId id) {
  auto it = transfers_.find(id);
  if (it == transfers_.end()) return false;
  if (it->second->inMulti) curl_multi_remove_handle(Multi(multi_), it->second->easy);
  transfers_.erase(it);
  return true;
}

namespace {
// Whether the transfer got as far as a connection (loopback connects can take 0 us, so the bytes
// of the request sent count too).
bool Connected(HttpClient::Transfer& transfer) {
  curl_off_t connectUs = 0;
  long requestBytes = 0;
  if (transfer.easy) {
    curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connectUs);
    curl_easy_getinfo(transfer.easy, CURLINFO_REQUEST_SIZE, &requestBytes);
  }
  return connectUs > 0 || requestBytes > 0;
}
}  // namespace

// Records the outcome; the callback runs from Pump.
void HttpClient::Finish(Transfer& transfer, int curlCode) {
  if (transfer.inMulti) {
    curl_multi_remove_handle(Multi(multi_), transfer.easy);
    transfer.inMulti = false;
  }
  HttpResponse& response = transfer.response;
  // The status stays 0 when no answer arrived. An HTTP error such as 404 is no failure here: the
  // code is CURLE_OK, so only the status tells.
  if (transfer.easy) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
  auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_OPERATION_TIMEDOUT) {
    response.failure = Connected(transfer) ? HttpFailure::Timeout : HttpFailure::ConnectTimeout;
  } else if (code != CURLE_OK || transfer.tooLarge) {
    response.failure = HttpFailure::Error;
  }
  if (transfer.tooLarge) {
    // Takes the place of libcurl's own text, which would only report a failed write.
    response.error =
        "answer larger than " + std::to_string(transfer.request.maxResponseBytes) + " bytes";
  } else if (code != CURLE_OK) {
    response.error = curl_easy_strerror(code);
    if (transfer.errorText[0] != '\0') response.error += std::string(": ") + transfer.errorText;
  }
  // A partial body is dropped, while status and headers received so far remain.
  if (!response.error.empty()) response.body.clear();
  finished_.push_back(transfer.id);
}

void HttpClient::Pump(int waitMs) {
  if (!transfers_.empty()) {
    if (waitMs > 0) curl_multi_poll(Multi(multi_), nullptr, 0, waitMs, nullptr);
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      // Finish removes the handle, which ends `message`'s life: read the result first.
      int result = message->data.result;
      if (transfer) Finish(*transfer, result);
    }
    // Comes after the finished messages are read, so a transfer that completed in this pass keeps
    // its real result instead of a time-out.
    ExpireOverdue();
  }

  // Callbacks may send or cancel requests, so take the list and look each id up again.
  std::vector<HttpRequestId> finished;
  // Requests that finish during the callbacks land in the emptied finished_ and wait for the next
  // Pump, so a callback that keeps sending cannot hold this loop forever.
  finished.swap(finished_);
  for (HttpRequestId id : finished) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) continue;  // cancelled by an earlier callback
    // Taken out of the map before the call, since the callback may change the map. The response
    // lives only until this round of the loop ends.
    std::unique_ptr<Transfer> transfer = std::move(it->second);
    transfers_.erase(it);
    if (!transfer->callback) continue;
    try {
      transfer->callback(transfer->response);
    } catch (const std::exception& e) {
      Log::Error(std::string("HTTP callback failed: ") + e.what());
    } catch (...) {
      Log::Error("HTTP callback failed with an unknown exception");
    }
  }
}

// Sleeps until there is network activity or the time is up, but delivers nothing; Pump must
// follow.
void HttpClient::Wait(int waitMs) {
  if (!transfers_.empty() && waitMs > 0)
    curl_multi_poll(Multi(multi_), nullptr, 0, waitMs, nullptr);
}

// Ends the transfers whose time-out has passed on the client's clock, as libcurl would.
void HttpClient::ExpireOverdue() {
  if (!now_) return;
  const Ticks now = now_();
  if (now < 0) return;
  for (auto& [id, transfer] : transfers_) {
    // Skips transfers already finished, those sent without a clock reading, and those whose start
    // lies ahead of a clock that has gone back.
    if (!transfer->inMulti || transfer->started < 0 || now < transfer->started) continue;
    const Ticks elapsed = now - transfer->started;
    const Ticks ms = kTicksPerSecond / 1000;
    const bool connected = Connected(*transfer);
    // With a connect limit of 100 ms and a total of 1000 ms, an unconnected transfer ends at 100
    // ms and a connected one at 1000 ms. Finish leaves transfers_ unchanged, so the loop may go
    // on.
    if (elapsed >= transfer->request.totalTimeoutMs * ms ||
        (!connected && elapsed >= transfer->request.connectTimeoutMs * ms)) {
      Finish(*transfer, CURLE_OPERATION_TIMEDOUT);
    }
  }
}

void HttpClient::SetClock(std::function<Ticks()> now) {
  now_ = std::move(now);
}

void HttpClient::SetResponder(Responder responder) {
  responder_ = std::move(responder);
}

// Includes finished requests whose callbacks have not started yet.
std::size_t HttpClient::Pending() const {
  return transfers_.size();
}

void HttpClient::SetMaxConnectionsPerHost(long limit) {
  // To libcurl 0 means no limit, so a negative value lifts the limit too.
  curl_multi_setopt(Multi(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, std::max(0L, limit));
}

// ---------------------------------------------------------------------------------------------
// Http: the process's client
// ---------------------------------------------------------------------------------------------
namespace {
std::unique_ptr<HttpClient>& DefaultClient() {
  static std::unique_ptr<HttpClient> client;
  return client;
}
}  // namespace

HttpClient& Http::Client() {
  auto& client = DefaultClient();
  if (!client) {
    client = std::make_unique<HttpClient>();
    // Looks the engine up at each reading, so the client can outlive one engine and serve the
    // next; -1 switches the clock-based time-outs off meanwhile.
    client->SetClock([]() -> Ticks {
      Engine* engine = Engine::CurrentOrNull();
      return engine ? engine->GetClock().Now() : -1;
    });
  }
  return *client;
}
HttpRequestId Http::Send(HttpRequest request, HttpCallback callback) {
  return Client().Send(std::move(request), std::move(callback));
}
HttpRequestId Http::Get(std::string url, std::vector<HttpHeader> headers, HttpCallback callback) {
  return Client().Get(std::move(url), std::move(headers), std::move(callback));
}
HttpRequestId Http::Post(std::string url, std::string body, std::vector<HttpHeader> headers,
                         HttpCallback callback) {
  return Client().Post(std::move(url), std::move(body), std::move(headers), std::move(callback));
}
bool Http::Cancel(HttpRequestId id) {
  // Does not create a client just to cancel; without one the answer is false.
  return DefaultClient() && DefaultClient()->Cancel(id);
}
void Http::Pump() {
  if (DefaultClient()) DefaultClient()->Pump();
}
void Http::Shutdown() {
  // Drops pending requests without running their callbacks. A later Send, Get or Post creates a
  // fresh client.
  DefaultClient().reset();
}

}  // namespace engine
