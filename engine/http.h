#pragma once
// engine/http.h — HTTP requests without blocking the frame.
//
// Offers: GET and POST with per-request headers over libcurl's multi interface. Nothing runs in
// the background: Pump() (called once per frame by the main loop) moves every transfer forward
// and calls the callbacks of finished ones, on the calling (main) thread.
// Every request has a connect time-out and a total time-out (libcurl has none by default; a value
// of 0 or less takes the default), only http:// and https:// URLs, TLS peers verified, no
// redirects followed, and a bound on the answer's size. The per-host connection limit is settable.
// The time-outs run on the engine's clock while an engine runs (so a test on the manual clock
// steps through them without waiting), with libcurl's own wall-clock limits behind them. A POST
// without a
// Content-Type header goes out as application/x-www-form-urlencoded (libcurl's default).
// A callback that throws is logged and the pump goes on. A cancelled request never calls back.
// Not here: retries, signing, JSON (callers build bodies and read answers).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"

namespace engine {

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  std::vector<HttpHeader> headers;
  std::string body;  // sent with POST
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;
  std::size_t maxResponseBytes = 8u << 20;
};

// Why a request ended without an answer.
enum class HttpFailure {
  None,
  Error,           // refused, reset, TLS, too large, a bad URL ...
  ConnectTimeout,  // no connection within the connect time-out
  Timeout,         // connected, but no whole answer within the total time-out
};

struct HttpResponse {
  long status = 0;  // 0 when no answer came
  std::string body;
  std::vector<HttpHeader> headers;  // of the final answer, in arrival order
  std::string error;                // transport failure (refused, time-out, TLS, too large)
  HttpFailure failure = HttpFailure::None;
  std::string reason;  // the status line's reason phrase ("Not Found")

  bool Ok() const { return error.empty() && status >= 200 && status < 300; }
  // The first header of that name, compared without regard to case; empty when absent.
  std::string Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using HttpRequestId = std::uint64_t;

class HttpClient {
 public:
  HttpClient();
  // Drops unfinished requests without calling back.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Returns the request's id (never 0). A request that cannot even start (a bad URL scheme, an
  // empty URL) still calls back, with an error, at the next Pump.
  HttpRequestId Send(HttpRequest request, HttpCallback callback);
  HttpRequestId Get(std::string url, std::vector<HttpHeader> headers, HttpCallback callback);
  HttpRequestId Post(std::string url, std::string body, std::vector<HttpHeader> headers,
                     HttpCallback callback);
  // True when the request was still pending; its callback will not run.
  bool Cancel(HttpRequestId id);

  // Moves transfers forward; waits up to `waitMs` for network activity first (0: never waits,
  // which is what the frame loop wants). Callbacks of finished requests run here.
  void Pump(int waitMs = 0);
  // Waits up to `waitMs` for network activity of a pending request, calling nothing back (for a
  // loop that steps frames on the manual clock while a real peer answers).
  void Wait(int waitMs);
  std::size_t Pending() const;

  // Connections open at once to one host; 0 means no limit (libcurl's default).
  void SetMaxConnectionsPerHost(long limit);
  // Where the time-outs are measured; a negative reading means "no clock" and leaves them to
  // libcurl. The process's client reads the running engine's clock.
  void SetClock(std::function<Ticks()> now);

  // Answers every request in-process, without a socket (the fuzz targets of the client and their
  // smoke tests): what it returns is delivered at the next Pump, as a network answer would be.
  // Null: the network again.
  using Responder = std::function<HttpResponse(const HttpRequest&)>;
  void SetResponder(Responder responder);

  struct Transfer;  // one request in flight; defined in http.cpp

 private:
  void Finish(Transfer& transfer, int curlCode);
  void ExpireOverdue();

  void* multi_;  // CURLM*
  HttpRequestId nextId_ = 1;
  std::map<HttpRequestId, std::unique_ptr<Transfer>> transfers_;
  std::vector<HttpRequestId> finished_;
  std::function<Ticks()> now_;
  Responder responder_;
};

// The process's client, for game code. The main loop calls Http::Pump() once per frame.
class Http {
 public:
  static HttpClient& Client();
  static HttpRequestId Send(HttpRequest request, HttpCallback callback);
  static HttpRequestId Get(std::string url, std::vector<HttpHeader> headers, HttpCallback callback);
  static HttpRequestId Post(std::string url, std::string body, std::vector<HttpHeader> headers,
                            HttpCallback callback);
  static bool Cancel(HttpRequestId id);
  static void Pump();
  // Frees the client and its connections (at quit, and in tests); the next use makes a new one.
  static void Shutdown();
};

}  // namespace engine
