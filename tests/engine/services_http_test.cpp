// The client against a real HTTP server on 127.0.0.1, run on its own thread inside the test.
#include "engine/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "engine/log.h"

namespace {

using engine::HttpResponse;

// Handlers run on the server's own threads while the test reads the counters, so mutex_ guards the
// flag, the counts and the port set. One condition variable serves both /hold and /concurrent;
// each wait has its own predicate, so a wake-up meant for the other does no harm.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Reply", "yes");
      res.set_content("token=" + req.get_header_value("X-Token"), "text/plain");
    });
    server_.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      // Joins the two with a bar so that one comparison checks both header and body.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'b'), "text/plain");
    });
    // Holds the answer until Release() (or a bound), for time-outs.
    server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    // Counts requests in the handler at once; each waits (bounded) until two have arrived.
    server_.Get("/concurrent", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      // Each open connection has its own client port, so a request on a reused connection adds
      // nothing to the set.
      clientPorts_.insert(req.remote_port);
      ++arrived_;
      ++active_;
      maxActive_ = std::max(maxActive_, active_);
      released_.notify_all();
      // arrived_ is never lowered, so a third request finds it at 3 and passes straight through
      // instead of waiting for a partner.
      released_.wait_for(lock, std::chrono::seconds(5), [this] { return arrived_ >= 2; });
      --active_;
      res.set_content("ok", "text/plain");
    });
    // Binding comes before the thread starts, so port_ is set before Url() can be called.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the accept loop has started would leave the thread in accept() for good.
    for (long i = 0; i < 50'000'000 && !server_.is_running(); ++i) std::this_thread::yield();
  }
  // Release comes first: a handler still waiting in /hold would otherwise delay the shutdown by up
  // to five seconds. The join comes last, before server_, which the thread uses, is destroyed.
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    release_ = true;
    released_.notify_all();
  }
  int MaxActive() {
    std::lock_guard lock(mutex_);
    return maxActive_;
  }
  std::size_t Connections() {
    std::lock_guard lock(mutex_);
    return clientPorts_.size();
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int arrived_ = 0, active_ = 0, maxActive_ = 0;
  std::set<int> clientPorts_;
};

// Members are destroyed in reverse order, so client_ goes first, while the server is still
// running.
class Http : public testing::Test {
 protected:
  // Pumps until nothing is pending, with a bound on the rounds.
  void PumpAll() {
    for (int round = 0; round < 2000 && client_.Pending() > 0; ++round) client_.Pump(10);
    // A fatal assertion in a helper leaves only the helper; the test itself goes on to its own
    // checks.
    ASSERT_EQ(client_.Pending(), 0u) << "requests still pending";
  }

  LoopbackServer server_;
  engine::HttpClient client_;
};

TEST_F(Http, GetSendsHeadersAndReadsAnswer) {
  HttpResponse got;
  int calls = 0;
  client_.Get(server_.Url("/echo"), {{"X-Token", "abc 123"}}, [&](const HttpResponse& r) {
    got = r;
    ++calls;
  });
  EXPECT_EQ(calls, 0) << "callbacks wait for Pump";
  PumpAll();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(got.Ok()) << got.error;
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "token=abc 123");
  // The server sent X-Reply, so the lookup ignores case.
  EXPECT_EQ(got.Header("x-reply"), "yes");
}

TEST_F(Http, PostSendsBodyAndContentType) {
  HttpResponse got;
  client_.Post(server_.Url("/post"), R"({"data":"x"})", {{"Content-Type", "application/json"}},
               [&](const HttpResponse& r) { got = r; });
  PumpAll();
  EXPECT_EQ(got.status, 201);
  EXPECT_TRUE(got.Ok());
  EXPECT_EQ(got.body, R"(application/json|{"data":"x"})");
}

// A 404 is a complete answer: not Ok, but with an empty error. The transport failures have an
// error and status 0, except the oversized body: its 200 had already arrived, so the status stays
// beside the error.
TEST_F(Http, FailuresCallBackOnceWithAReason) {
  struct Case {
    const char* name;
    engine::HttpRequest request;
    long status;
    bool transportError;
  };
  auto make = [&](std::string url) {
    engine::HttpRequest request;
    request.url = std::move(url);
    return request;
  };
  engine::HttpRequest hold = make(server_.Url("/hold"));
  // Far below the five seconds that /hold may wait, so the client gives up first.
  hold.totalTimeoutMs = 200;
  engine::HttpRequest big = make(server_.Url("/big"));
  big.maxResponseBytes = 1000;
  const Case cases[] = {
      {"404 answer", make(server_.Url("/missing")), 404, false},
      {"refused", make("http://127.0.0.1:1/"), 0, true},
      {"other scheme", make("file:///etc/passwd"), 0, true},
      {"empty url", make(""), 0, true},
      {"total time-out", hold, 0, true},
      {"answer too large", big, 200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    HttpResponse got;
    client_.Send(c.request, [&](const HttpResponse& r) {
      got = r;
      ++calls;
    });
    PumpAll();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got.Ok());
    EXPECT_EQ(got.status, c.status);
    // The error text must be there exactly when the case expects a transport failure.
    EXPECT_EQ(!got.error.empty(), c.transportError) << got.error;
  }
}

TEST_F(Http, CancelledRequestNeverCallsBack) {
  int calls = 0;
  auto id = client_.Get(server_.Url("/hold"), {}, [&](const HttpResponse&) { ++calls; });
  // One round gives the request a chance to start, so that Cancel is not tried only on one still
  // queued.
  client_.Pump();
  EXPECT_TRUE(client_.Cancel(id));
  // The id is used up by the first Cancel, and the request no longer counts as pending.
  EXPECT_FALSE(client_.Cancel(id));
  EXPECT_EQ(client_.Pending(), 0u);
  client_.Pump();
  EXPECT_EQ(calls, 0);
}

// The first callback sends another request and then throws. The exception must stay inside Pump,
// or PumpAll would end before the second answer arrives.
TEST_F(Http, CallbacksMaySendMoreAndThrowingOnesAreLogged) {
  engine::LogCapture log;
  std::string second;
  client_.Get(server_.Url("/echo"), {}, [&](const HttpResponse&) {
    client_.Get(server_.Url("/echo"), {{"X-Token", "2"}},
                [&](const HttpResponse& r) { second = r.body; });
    throw std::runtime_error("boom");
  });
  PumpAll();
  EXPECT_EQ(second, "token=2");
  EXPECT_TRUE(log.HasError("boom"));
}

// With three requests and a limit of two, the first two wait in the handler for each other, so the
// peak is exactly 2: less would mean no overlap, more a broken limit. The third has to wait for a
// free slot, and the port count shows that no third connection was opened for it.
TEST_F(Http, PerHostLimitCapsConnections) {
  client_.SetMaxConnectionsPerHost(2);
  int done = 0;
  for (int i = 0; i < 3; ++i) {
    client_.Get(server_.Url("/concurrent"), {}, [&](const HttpResponse& r) {
      EXPECT_TRUE(r.Ok()) << r.error;
      ++done;
    });
  }
  PumpAll();
  EXPECT_EQ(done, 3);
  EXPECT_EQ(server_.MaxActive(), 2);
  EXPECT_LE(server_.Connections(), 2u);
}

// Pump is called both before and after Client() is used here, with nothing queued either time.
TEST(HttpDefault, PumpWithoutRequestsIsHarmless) {
  engine::Http::Pump();
  engine::Http::Client();
  engine::Http::Pump();
  engine::Http::Shutdown();
}

}  // namespace
