#pragma once
// server/GameServer.h — mergetd-server: the game server that the game's online code talks to.
//
// Offers: the sign-in and account updates, the server's time, and the support chat (see the
// route areas listed in GameServer.cpp), over cpp-httplib, with every answer JSON, POST bodies
// signed with the shared salt, bodies over 1 MB refused and one log line per request (method,
// path without its query, status, answer size; never a body or a signature). Its data lives in
// one SQLite file. It runs as the program mergetd-server (server/main.cpp) or inside the game,
// on a thread of its own (Start).
// Not here: anything of the game (it shares only online/server/WireFormat.h with it).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;                               // 0: any free port
  std::string dbPath;                         // the SQLite file; ":memory:" for none
  std::string salt;                           // signs POST bodies; never logged
  std::string eventKey;                       // deciphers the event uploads; never logged
  std::function<int64_t()> utcMs;             // the server's clock; the wall clock when not set
  std::function<void(std::string_view)> log;  // one line per request; stdout when not set
};

class GameServer {
 public:
  explicit GameServer(ServerOptions options);
  // Stops serving and waits for the server's thread.
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens the database, binds the port and serves on a thread of its own; false with the reason
  // in `error` when the database or the port cannot be had. Once true, Port() is known.
  bool Start(std::string* error);
  void Stop();
  // Opens the database and registers the routes without listening (Start does this first);
  // false with the reason in `error`.
  bool Open(std::string* error);
  // Answers one raw HTTP request in-process, as a connection's request is answered (limits,
  // routes, error and exception handlers, log line), and returns the raw answer; nothing when
  // the request holds no request line. Opens first when needed. For the tests and fuzz/.
  std::string AnswerRaw(std::string_view request);
  int Port() const;
  // "http://host:port", the base the game appends its routes to.
  std::string Url() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The salt from a file: the member "request_salt" of a JSON object (the game's settings file
// serves as it is), else the file's text without surrounding white space.
std::optional<std::string> ReadSaltFile(const std::string& path, std::string* error);

// The key of the event uploads: the member "event_key" of the settings file; none (with the
// reason) when it is missing or not 16 characters.
std::optional<std::string> ReadEventKeyFile(const std::string& path, std::string* error);

// The stored events as JSON lines, oldest first, filtered as `mergetd-server events` asks.
bool PrintEvents(const std::string& dbPath, const std::string& user, const std::string& name,
                 const std::string& since, std::ostream& out, std::string* error);

// An operator's answer in a player's support chat (`mergetd-server reply USER_ID TEXT`).
bool AddReply(const std::string& dbPath, const std::string& userId, const std::string& text,
              int64_t utcMs, std::string* error);

// The wall clock in UTC milliseconds.
int64_t WallClockMs();

}  // namespace server
