#pragma once
// Loopback peers for the online tests: a recording HTTP peer that answers what the test sets, a
// raw TCP peer for answers no HTTP server would give (cut short, never), and a closed port.

#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace online_test {

struct SeenRequest {
  std::string method, path, query, body;
  httplib::Headers headers;
};

// Records every request; answers with the status and body set for its path.
class RecordingPeer {
 public:
  RecordingPeer() {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      std::string query;
      for (const auto& [k, v] : req.params) query += (query.empty() ? "" : "&") + k + "=" + v;
      seen_.push_back({req.method, req.path, query, req.body, req.headers});
      res.status = status;
      if (status != 304) res.set_content(body, "application/json");  // a 304 has no body
    };
    http_.set_keep_alive_max_count(1);  // nothing lingers when the peer stops
    http_.Get(".*", handler);
    http_.Post(".*", handler);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::yield();
  }
  ~RecordingPeer() {
    http_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int status = 200;
  std::string body = "{}";

 private:
  httplib::Server http_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

// A loopback port that nothing listens on.
inline std::string ClosedPortUrl() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// One connection at a time on a raw socket: reads the request, then writes `answer` and closes,
// or (with an empty answer) holds the connection open without a word until the peer goes.
class RawPeer {
 public:
  explicit RawPeer(std::string answer) : answer_(std::move(answer)) {
    listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listenFd_, 4);
    socklen_t size = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawPeer() {
    stop_ = true;
    shutdown(listenFd_, SHUT_RDWR);
    close(listenFd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  bool GotRequest() const { return gotRequest_; }

 private:
  void Serve() {
    while (!stop_) {
      int fd = accept(listenFd_, nullptr, nullptr);
      if (fd < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
      }
      gotRequest_ = true;
      if (answer_.empty()) {
        // Never answers: wait until the peer is stopped or the client hangs up.
        while (!stop_) {
          pollfd watch{fd, POLLIN, 0};
          if (poll(&watch, 1, 20) > 0 && read(fd, buffer, sizeof buffer) <= 0) break;
        }
      } else {
        ssize_t written = write(fd, answer_.data(), answer_.size());
        (void)written;
      }
      close(fd);
    }
  }

  std::string answer_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> gotRequest_{false};
  std::thread thread_;
};

}  // namespace online_test
