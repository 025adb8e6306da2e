// The real game killed with SIGKILL at many moments of its saves, and what it leaves behind.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "data/store/CommonDatakey.h"
#include "data/store/CustomPlayerPrefes.h"
#include "data/store/LocalDataManager.h"
#include "e2e/e2e_support.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "reliability/reliability_support.h"
#include "shell/Singleton.h"

namespace reliability {
namespace {

constexpr int kFolders = 8;
constexpr int kKillsPerFolder = 26;

// Waits, without spinning, until the game has written to its write-ahead log `writes` times in
// this run (a moment inside one of its saves) or has ended; true when the writes were seen.
bool AwaitLogWrites(pid_t game, const fs::path& folder, int writes) {
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  fs::create_directories(folder);
  ::inotify_add_watch(watch, folder.c_str(), IN_MODIFY);
  int seen = 0;
  while (seen < writes) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(game), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != 0) {
      break;
    }
    pollfd ready{watch, POLLIN, 0};
    // The time-out only bounds how late an exit of the game is noticed.
    if (::poll(&ready, 1, 50) <= 0) continue;
    alignas(inotify_event) char events[4096];
    ssize_t n;
    while ((n = ::read(watch, events, sizeof events)) > 0) {
      for (char* at = events; at < events + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        if (event->len > 0 && std::string(event->name) == "prefs.db-wal") ++seen;
        at += sizeof(inotify_event) + event->len;
      }
    }
  }
  ::close(watch);
  return seen >= writes;
}

struct FolderResult {
  int kills = 0;
  int unopenable = 0;
  int mixed = 0;
  std::string why;
};

// What the store holds after a kill: it must open as it is (nothing moved aside or repaired),
// every entry must decipher and the saved level must not go back.
void Inspect(const fs::path& folder, int* lastLevel, FolderResult* result) {
  const Rows rows = ReadRows(folder / "prefs.db");
  for (const auto& [key, value] : rows.values) {
    if (!CustomPlayerPrefes::IsSoundEntry(key, value)) {
      ++result->mixed;
      result->why = "an entry does not decipher";
    }
  }
  engine::OpenResult opened =
      engine::OpenSqlitePreferences(folder, CustomPlayerPrefes::IsSoundEntry);
  if (!opened.prefs || !opened.notice.empty()) {
    ++result->unopenable;
    result->why = opened.prefs ? opened.notice : opened.error;
    return;
  }
  engine::SetPrefs(std::move(opened.prefs));
  const int level = LocalDataManager().GetDataCommon<int32_t>(CommonDatakey::MaxChapterLevel, 1);
  if (level < *lastLevel) {
    ++result->mixed;
    result->why = "the saved level went back from " + std::to_string(*lastLevel);
  }
  *lastLevel = level;
  engine::SetPrefs(nullptr);
  Utils::SingletonRegistry::ResetAll();
}

class Kills : public e2e::GameRun {};

TEST_F(Kills, TheStoreOpensWholeAfterEveryKill) {
  // Children are started and killed on threads, one folder each; the store is inspected on this
  // one, after every child of the round is gone.
  std::vector<FolderResult> results(kFolders);
  std::vector<int> levels(kFolders, 1);
  for (int round = 0; round < kKillsPerFolder; ++round) {
    std::vector<std::thread> runs;
    std::vector<char> killed(kFolders, 0);
    for (int f = 0; f < kFolders; ++f) {
      runs.emplace_back([&, f] {
        const fs::path folder = dir / ("data" + std::to_string(f));
        const pid_t game =
            Start("--headless --autoplay --seconds 100000 --data-dir '" + folder.string() + "'", "",
                  std::to_string(f));
        // Kill points spread over the first saves of each run.
        killed[f] = AwaitLogWrites(game, folder, 1 + (round * 7 + f * 13) % 12);
        ::kill(game, SIGKILL);
        Wait(game);
      });
    }
    for (auto& run : runs) run.join();
    for (int f = 0; f < kFolders; ++f) {
      if (!killed[f]) continue;
      ++results[f].kills;
      Inspect(dir / ("data" + std::to_string(f)), &levels[f], &results[f]);
    }
  }
  int kills = 0, unopenable = 0, mixed = 0;
  for (const auto& r : results) {
    kills += r.kills;
    unopenable += r.unopenable;
    mixed += r.mixed;
    EXPECT_EQ(r.unopenable + r.mixed, 0) << r.why;
  }
  EXPECT_GE(kills, 200);
  Figure(std::to_string(kills) + " kills (N >= 200): " + std::to_string(unopenable) +
         " unopenable, " + std::to_string(mixed) + " mixed states");
}

}  // namespace
}  // namespace reliability
