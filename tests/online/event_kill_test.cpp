// The event queue across kills: a child process (this test program, started again) queues E
// behaviour events on a real preferences file and is killed with SIGKILL at a chosen point of
// its upload; a second child starts on the same folder and sends what was kept. Between the
// children and the real collector sits a small proxy that decides when the kill comes.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/store/CommonDataHanadler.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/json.h"
#include "engine/prefs.h"
#include "online/events/QeBehaviorEventTracker.h"
#include "online/events/QeEventTracker.h"
#include "online/events/QeEventUpload.h"
#include "online/server/RemoteDataHelper.h"
#include "server/GameServer.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

extern char** environ;

namespace {

using namespace QeEventSystem;

constexpr const char* kChildEnv = "MERGETD_EVENT_CHILD";  // "dir|url|events|run"
constexpr const char* kEventKey = "Tq4wLm7ZpR2sVy8K";

// --- the child ----------------------------------------------------------------------------------

// Queues `events` behaviour events (none on a restart), saves and sends them as the app does when
// it goes to the background, then keeps running until everything saved was delivered.
int RunChild(const std::string& spec) {
  std::vector<std::string> parts;
  std::stringstream in(spec);
  for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
  if (parts.size() != 4) return 3;
  const std::string dir = parts[0];
  const int events = std::stoi(parts[2]);
  const int run = std::stoi(parts[3]);
  auto opened = engine::OpenSqlitePreferences(dir);
  if (!opened.prefs) return 4;
  engine::SetPrefs(std::move(opened.prefs));
  engine::Engine engine;
  // Each run has its own calendar hour, as real restarts would.
  TimeUtils::FollowEngineClock(1'800'000'000'000 + int64_t{run} * 3'600'000);
  QeEventHosts::SetHostOverride(parts[1]);
  SimpleEncryption::SetKey(kEventKey);
  CommonDataHanadler::Instance().SetQeBeEventPercentNum(1);
  RemoteData::RemoteDataManager::Instance().QeBehaiviorWeight = 100;
  QeEventTracker& tracker = QeEventTracker::Instance();  // resends what a killed run kept
  QeEventBaseData common;
  common.customer_user_id = "kill-test";
  common.user_id = "u-kill";
  tracker.ConfigCommonData(common);
  tracker.ConfigBehaviorEventsSendingInterval(1'000'000);  // only the background send
  for (int i = 0; i < events; ++i) QeBehaviorEventTracker::TrackOpenShop("e" + std::to_string(i));
  std::cout << "queued" << std::endl;  // the parent may kill before anything is saved
  if (events > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tracker.BehaviorHandler().AppEnterBackground();
  }
  const std::string key =
      std::string(QeBehaviorEventModel::kTypeName) + "_Local_Saved_Events_Key_V2";
  for (int i = 0; i < 20'000; ++i) {
    engine::Http::Client().Wait(5);
    engine.RunFrames(1);
    if (!engine::Prefs().HasKey(key) &&
        tracker.BehaviorHandler().Controller().InSending().empty() &&
        tracker.BehaviorHandler().Controller().Batch().events.empty()) {
      break;
    }
  }
  engine::Prefs().Save();
  engine::Http::Shutdown();
  std::_Exit(engine::Prefs().HasKey(key) ? 5 : 0);
}

TEST(EventKillChild, Run) {
  const char* spec = std::getenv(kChildEnv);
  if (spec == nullptr) GTEST_SKIP() << "runs only as the child of EventKill";
  std::_Exit(RunChild(spec));
}

// --- the parent ---------------------------------------------------------------------------------

enum class KillAt { BeforeFlush, MidSend, AfterCommit, AfterFailures, Never };

// Forwards uploads to the collector and, for the behaviour route, holds or fails them as told.
class Proxy {
 public:
  explicit Proxy(std::string collector) : collector_(std::move(collector)) {
    server_.Post(R"(/v2/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      const bool behaviour = req.path == "/v2/in-app-behavior";
      std::unique_lock lock(mutex_);
      if (behaviour && failuresLeft_ > 0) {
        --failuresLeft_;
        ++failed_;
        res.status = 500;
        res.set_content(R"({"error":"try later"})", "application/json");
        cv_.notify_all();
        return;
      }
      const bool hold = behaviour && holdMode_ != KillAt::Never;
      if (hold && holdMode_ == KillAt::MidSend) {
        held_ = true;
        cv_.notify_all();
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        res.status = 503;
        return;
      }
      lock.unlock();
      httplib::Client client(collector_);
      auto answer = client.Post(req.path, req.body, "application/json");
      lock.lock();
      if (hold) {  // committed by the collector; the answer never reaches the child
        held_ = true;
        cv_.notify_all();
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
      }
      res.status = answer ? answer->status : 502;
      if (answer) res.set_content(answer->body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~Proxy() {
    Release();
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Mode(KillAt mode, int failures = 0) {
    std::lock_guard lock(mutex_);
    holdMode_ = mode;
    failuresLeft_ = failures;
    failed_ = 0;
    held_ = released_ = false;
  }
  // Waits until a behaviour upload is held (or `failures` were refused).
  bool WaitHeld(int failures = 0) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(20),
                        [&] { return failures > 0 ? failed_ >= failures : held_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::string collector_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  KillAt holdMode_ = KillAt::Never;
  int failuresLeft_ = 0;
  int failed_ = 0;
  bool held_ = false;
  bool released_ = false;
};

class EventKill : public ::testing::Test {
 protected:
  EventKill() {
    dir_ = std::filesystem::temp_directory_path() / ("mergetd_kill_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    server::ServerOptions options;
    options.dbPath = (dir_ / "server.db").string();
    options.salt = "KTW";
    options.eventKey = kEventKey;
    options.log = [](std::string_view) {};
    collector_ = std::make_unique<server::GameServer>(options);
    std::string error;
    EXPECT_TRUE(collector_->Start(&error)) << error;
    proxy_ = std::make_unique<Proxy>(collector_->Url());
  }
  ~EventKill() override {
    proxy_.reset();
    collector_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Starts a child on `data`; with `waitQueued` returns once it said it queued its events.
  pid_t Spawn(const std::filesystem::path& data, int events, int run, int* out) {
    const std::string spec = data.string() + "|" + proxy_->Url() + "|" + std::to_string(events) +
                             "|" + std::to_string(run);
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildEnv) + "=" + spec);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=EventKillChild.Run";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    *out = pipeFds[0];
    return pid;
  }
  static void WaitForLine(int fd, const std::string& word) {
    std::string seen;
    char c;
    while (seen.find(word) == std::string::npos && read(fd, &c, 1) == 1) seen += c;
  }
  static int Finish(pid_t pid, int fd) {
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    return status;
  }

  struct Figures {
    int delivered = 0;   // distinct events stored
    int duplicates = 0;  // events stored more than once
  };
  Figures Count() {
    std::ostringstream out;
    std::string error;
    EXPECT_TRUE(
        server::PrintEvents((dir_ / "server.db").string(), "u-kill", "open_shop", "", out, &error));
    Figures f;
    std::set<std::string> seen;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
      auto row = engine::ParseJson(line);
      if (!row) continue;
      // An event is its text and the hour of its run (each run has its own calendar hour).
      const std::string id = (*row)["event"]["from"].get<std::string>() + "|" +
                             (*row)["event"]["time"].get<std::string>().substr(0, 13);
      if (!seen.insert(id).second) ++f.duplicates;
    }
    f.delivered = static_cast<int>(seen.size());
    return f;
  }

  std::filesystem::path dir_;
  std::unique_ptr<server::GameServer> collector_;
  std::unique_ptr<Proxy> proxy_;
};

TEST_F(EventKill, NothingSavedIsLostAndNothingIsStoredTwice) {
  struct Case {
    const char* what;
    KillAt killAt;
    int failures;     // answers of 500 before the kill
    bool savedFirst;  // the events were saved before the kill
  } cases[] = {
      {"killed before the flush", KillAt::BeforeFlush, 0, false},
      {"killed mid-send", KillAt::MidSend, 0, true},
      {"killed after the send, before the answer", KillAt::AfterCommit, 0, true},
      {"500 three times, then killed", KillAt::AfterFailures, 3, true},
  };
  constexpr int kEvents = 40;
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path data = dir_ / ("data" + std::to_string(run));
    const Figures before = Count();
    proxy_->Mode(c.killAt == KillAt::AfterFailures ? KillAt::Never : c.killAt, c.failures);
    int fd = -1;
    pid_t pid = Spawn(data, kEvents, ++run, &fd);
    if (c.killAt == KillAt::BeforeFlush) {
      WaitForLine(fd, "queued");
    } else {
      ASSERT_TRUE(proxy_->WaitHeld(c.failures)) << "the upload never reached the proxy";
    }
    kill(pid, SIGKILL);
    Finish(pid, fd);
    proxy_->Release();
    // The next start on the same folder sends what was kept.
    proxy_->Mode(KillAt::Never);
    pid = Spawn(data, 0, ++run, &fd);
    const int status = Finish(pid, fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const Figures after = Count();
    const int delivered = after.delivered - before.delivered;
    const int lost = kEvents - delivered;
    std::cout << c.what << ": " << kEvents << " generated, " << delivered << " delivered unique, "
              << lost << " lost, " << after.duplicates << " duplicates\n";
    EXPECT_EQ(after.duplicates, 0);
    if (c.savedFirst) {
      EXPECT_EQ(lost, 0);
    } else {
      EXPECT_EQ(lost, kEvents);  // never saved: the one window where events may go
    }
  }
}

}  // namespace
