/*
 * Runs the HTTP server over one SQLite database. Open opens the database, sets up the HTTP layer
 * and registers the route areas; Start does that first, then binds the port and listens on a
 * thread that Stop ends and joins. AnswerRaw sends a request through the same handlers without a
 * socket. The functions at the end need no GameServer: they read the salt and key files, or open
 * the database themselves to print events or add a reply.
 */
#include "server/GameServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "engine/json.h"
#include "server/EventStore.h"
#include "server/FeedbackStore.h"
#include "server/Routes.h"
#include "server/ServerDb.h"

namespace server {
namespace {

// Routes.cpp passes a limit of the same size (1,048,576 bytes) to its JSON parser, so change the
// two together.
constexpr std::size_t kMaxBodyBytes = 1 << 20;

// The route areas; a new area adds its Register function here.
constexpr bool (*kAreas[])(Routes&, std::string*) = {
    RegisterUserRoutes,
    RegisterFeedbackRoutes,
    RegisterEventRoutes,
};

// Sets only the body; the status stays as the caller or httplib left it.
void WriteError(httplib::Response& res, const std::string& message) {
  res.set_content(Json{{"error", message}}.dump(), "application/json");
}

// A connection held in memory: reads the request's bytes, keeps what is written back.
class MemoryStream : public httplib::Stream {
 public:
  // Only a view is kept, so the request's bytes must outlive the stream.
  explicit MemoryStream(std::string_view request) : request_(request) {}
  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    // position_ never passes the end, so the subtraction cannot wrap. A 10-byte request read 4
    // bytes at a time gives 4, 4, 2 and then 0, which tells httplib that the input has ended.
    const size_t n = std::min(size, request_.size() - position_);
    std::copy_n(request_.data() + position_, n, ptr);
    position_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    answer_.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 0;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  const std::string& Answer() const { return answer_; }

 private:
  std::string_view request_;
  size_t position_ = 0;
  std::string answer_;
};

// The HTTP server, with a way in for a request that arrives without a socket.
class HttpServer : public httplib::Server {
 public:
  std::string AnswerRaw(std::string_view request) {
    MemoryStream stream(request);
    bool closed = false;
    // process_request is protected in httplib::Server, which is why this class derives from it.
    // The `true` asks for the connection to be closed after this one answer.
    process_request(stream, true, closed, [](httplib::Request&) {});
    return stream.Answer();
  }
};

// A peer's text (the method, the decoded path) or an error's text as it goes in a log line:
// control bytes are percent-encoded, so that it cannot end the line and forge another.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string logged;
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the `< 0x20` test. As
    // unsigned they are copied unchanged, so UTF-8 text stays readable, while a newline (0x0A)
    // becomes %0A.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      logged += '%';
      logged += kHex[byte >> 4];
      logged += kHex[byte & 15];
    } else {
      logged += c;
    }
  }
  return logged;
}

}  // namespace

int64_t WallClockMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Members are destroyed from the last to the first, so routes goes before the http and db it
// refers to; keep that order. A std::thread destroyed while joinable terminates the process, so
// Stop has to run before this struct goes.
struct GameServer::Impl {
  ServerOptions options;
  std::unique_ptr<ServerDb> db;
  HttpServer http;
  std::unique_ptr<Routes> routes;
  bool opened = false;  // the database is open and the routes are registered
  std::thread thread;
  // Set when listening ends for whatever reason, so that Start does not wait forever for a server
  // that failed to come up.
  std::atomic<bool> listenEnded{false};
  int port = 0;

  void Log(std::string_view line) const {
    if (options.log) {
      options.log(line);
    } else {
      std::cout << line << std::endl;
    }
  }

  void Configure() {
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    // Every answer is JSON, the refusals of the HTTP layer included (404, 413, ...).
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      // An answer that already has a body, such as one from ErrorAnswer, keeps it; only an empty
      // one is filled, e.g. with {"error":"HTTP status 404"}.
      if (res.body.empty()) WriteError(res, "HTTP status " + std::to_string(res.status));
    });
    http.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
          std::string what = "unknown error";
          // An exception_ptr can only be looked into by rethrowing it. Whatever is not a
          // std::exception keeps the text "unknown error".
          try {
            std::rethrow_exception(ep);
          } catch (const std::exception& e) {
            what = e.what();
          } catch (...) {
          }
          // The details go to the log only; the client gets a fixed text.
          Log("error in " + Printable(req.method) + " " + Printable(req.path) + ": " +
              Printable(what));
          res.status = 500;
          WriteError(res, "internal error");
        });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      std::ostringstream line;
      line << Printable(req.method) << " " << Printable(req.path) << " " << res.status << " "
           << res.body.size();
      Log(line.str());
    });
  }
};

GameServer::GameServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  if (!impl_->options.utcMs) impl_->options.utcMs = WallClockMs;
}

GameServer::~GameServer() {
  Stop();
}

// Safe to repeat after success: a second call would otherwise register every route twice. `opened`
// is set only once all areas have succeeded.
bool GameServer::Open(std::string* error) {
  Impl& s = *impl_;
  if (s.opened) return true;
  std::string reason;
  // SQLite takes an empty name as a temporary on-disk database, so an empty dbPath is turned into
  // ":memory:" here.
  s.db = ServerDb::Open(s.options.dbPath.empty() ? ":memory:" : s.options.dbPath, &reason);
  if (!s.db) {
    if (error) *error = "cannot open the database " + s.options.dbPath + ": " + reason;
    return false;
  }
  s.Configure();
  s.routes =
      std::make_unique<Routes>(s.http, *s.db, s.options.salt, s.options.utcMs, s.options.eventKey);
  for (auto area : kAreas) {
    if (!area(*s.routes, &reason)) {
      if (error) *error = "cannot prepare the database: " + reason;
      return false;
    }
  }
  s.opened = true;
  return true;
}

// A failed Open also gives empty text, and its reason is dropped.
std::string GameServer::AnswerRaw(std::string_view request) {
  if (!Open(nullptr)) return {};
  return impl_->http.AnswerRaw(request);
}

bool GameServer::Start(std::string* error) {
  Impl& s = *impl_;
  // A joinable thread means Start has already succeeded and Stop has not been called since.
  if (s.thread.joinable()) return true;
  if (!Open(error)) return false;
  // Binding happens on the caller's thread, so a port that is taken is reported from here and
  // Port() is known on return. Both branches give -1 on failure, which the check below relies on.
  if (s.options.port == 0) {
    s.port = s.http.bind_to_any_port(s.options.host);
  } else {
    s.port = s.http.bind_to_port(s.options.host, s.options.port) ? s.options.port : -1;
  }
  if (s.port <= 0) {
    if (error) {
      *error = "cannot listen on " + s.options.host + ":" +
               (s.options.port ? std::to_string(s.options.port) : std::string("(any port)"));
    }
    return false;
  }
  // Cleared before the thread exists; a value left from an earlier run would end the wait below at
  // once.
  s.listenEnded = false;
  s.thread = std::thread([&s] {
    s.http.listen_after_bind();
    s.listenEnded = true;
  });
  // Stop() only reaches a server that is already listening.
  while (!s.http.is_running() && !s.listenEnded) std::this_thread::yield();
  return true;
}

// Does nothing when no thread runs, so the destructor may call it after an explicit Stop.
void GameServer::Stop() {
  Impl& s = *impl_;
  if (!s.thread.joinable()) return;
  s.http.stop();
  s.thread.join();
}

int GameServer::Port() const {
  return impl_->port;
}

std::string GameServer::Url() const {
  return "http://" + impl_->options.host + ":" + std::to_string(impl_->port);
}

std::optional<std::string> ReadSaltFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read the salt file " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  // An object without a usable salt is an error and is not taken as plain text. Other valid JSON
  // falls through: a file holding just 12345 gives the salt "12345".
  if (auto json = engine::ParseJson(content); json && json->is_object()) {
    auto it = json->find("request_salt");
    if (it == json->end() || !it->is_string() || it->get<std::string>().empty()) {
      if (error) *error = path + " has no \"request_salt\" text";
      return std::nullopt;
    }
    return it->get<std::string>();
  }
  const auto first = content.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    if (error) *error = "the salt file " + path + " is empty";
    return std::nullopt;
  }
  const auto last = content.find_last_not_of(" \t\r\n");
  // For "  abc\n" first is 2 and last is 4, so 3 characters are kept.
  return content.substr(first, last - first + 1);
}

std::optional<std::string> ReadEventKeyFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened leaves the text empty, which is not JSON, so one message below
  // covers both cases.
  if (in) text << in.rdbuf();
  auto json = engine::ParseJson(text.str());
  if (!json || !json->is_object()) {
    if (error) *error = "cannot read the settings file " + path;
    return std::nullopt;
  }
  auto it = json->find("event_key");
  if (it == json->end() || !it->is_string() || it->get<std::string>().size() != 16) {
    if (error) *error = path + " has no 16-character \"event_key\"";
    return std::nullopt;
  }
  return it->get<std::string>();
}

bool PrintEvents(const std::string& dbPath, const std::string& user, const std::string& name,
                 const std::string& since, std::ostream& out, std::string* error) {
  auto db = ServerDb::Open(dbPath, error);
  if (!db) return false;
  EventStore store(*db);
  if (!store.EnsureSchema(error)) return false;
  // Query returns rows, not a success flag, so a non-empty reason is the sign of failure.
  std::string reason;
  for (const auto& row : store.Query({user, name, since}, &reason)) out << row.dump() << "\n";
  if (!reason.empty()) {
    if (error) *error = reason;
    return false;
  }
  return true;
}

bool AddReply(const std::string& dbPath, const std::string& userId, const std::string& text,
              int64_t utcMs, std::string* error) {
  auto db = ServerDb::Open(dbPath, error);
  if (!db) return false;
  return FeedbackStore(*db).AddReply(userId, text, utcMs, error);
}

}  // namespace server
