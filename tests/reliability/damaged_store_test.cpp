// A played store damaged page by page, opened as the game opens it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/store/CustomPlayerPrefes.h"
#include "e2e/e2e_support.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "reliability/reliability_support.h"

namespace reliability {
namespace {

constexpr std::int64_t kPage = 4096;

enum class Damage { Zeroed, Flipped };

// Zeroes the page, or flips 128 bytes in its middle.
void DamagePage(const fs::path& file, std::int64_t page, Damage damage) {
  std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
  // For page 1 (counted from 0) a flip starts at 4096 + 2048 - 64 = 6080 and ends at 6207, leaving
  // the page's start and end intact.
  const std::int64_t start = page * kPage + (damage == Damage::Zeroed ? 0 : kPage / 2 - 64);
  const std::int64_t size = damage == Damage::Zeroed ? kPage : 128;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  io.seekg(start);
  io.read(bytes.data(), size);
  // Inverting changes each byte, whereas zeroing leaves bytes that were already zero as they were.
  for (char& b : bytes) b = damage == Damage::Zeroed ? '\0' : static_cast<char>(~b);
  // The read moved the stream's position, so it goes back to overwrite the same bytes.
  io.seekp(start);
  io.write(bytes.data(), size);
}

class DamagedStores : public e2e::GameRun {};

TEST_F(DamagedStores, EveryPageDamagedInTurnKeepsThePlayersProgress) {
  // A store played for a while and left by a clean quit, with its backup.
  const fs::path played = dir / "played";
  const e2e::Outcome run =
      Run("--headless --autoplay --seconds 240 --data-dir '" + played.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows original = ReadRows(played / "prefs.db");
  ASSERT_TRUE(original.ok);
  ASSERT_TRUE(fs::exists(played / "prefs.db.bak"));
  const std::int64_t pages = static_cast<std::int64_t>(fs::file_size(played / "prefs.db")) / kPage;

  int stores = 0, lostWithBackup = 0, lostWithout = 0;
  // Each page gives four stores: 10 pages make 40.
  for (bool backup : {true, false}) {
    for (std::int64_t page = 0; page < pages; ++page) {
      for (Damage damage : {Damage::Zeroed, Damage::Flipped}) {
        SCOPED_TRACE("page " + std::to_string(page + 1) + (backup ? "" : ", no backup") +
                     (damage == Damage::Zeroed ? ", zeroed" : ", flipped"));
        const fs::path folder = dir / "damaged";
        // CopyFolder empties the target first, so neither the last damage nor a repair of it
        // reaches this case.
        CopyFolder(played, folder);
        if (!backup) fs::remove(folder / "prefs.db.bak");
        DamagePage(folder / "prefs.db", page, damage);
        ++stores;
        engine::LogCapture quiet;
        engine::OpenResult opened =
            engine::OpenSqlitePreferences(folder, CustomPlayerPrefes::IsSoundEntry);
        ASSERT_TRUE(opened.prefs) << opened.error;
        int lost = 0;
        for (const auto& [key, value] : original.values) {
          // A missing key reads as an empty string and counts as lost just like a changed one,
          // unless its original value was empty too.
          lost += opened.prefs->GetString(key, "") != value;
        }
        (backup ? lostWithBackup : lostWithout) += lost;
        // Without the backup the store must still open, but lost keys are only counted for the
        // figure.
        if (backup) {
          EXPECT_EQ(lost, 0) << opened.notice;
        }
      }
    }
  }
  // The 0 is fixed text: a crash would have ended the process before this line.
  Figure(std::to_string(stores) + " damaged stores (" + std::to_string(pages) +
         " pages, zeroed or 128 bytes flipped, with and without the backup): 0 crashes, " +
         std::to_string(lostWithBackup) + " keys lost with the backup, " +
         std::to_string(lostWithout) + " without it (the damaged rows)");
}

}  // namespace
}  // namespace reliability
