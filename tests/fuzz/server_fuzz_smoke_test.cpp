// A short run of the server fuzz targets' input paths: their seeds (fuzz/seeds/server and
// fuzz/seeds/events), then mutations of them, against an in-process server over a database in a
// temporary folder, on the normal test build. The long runs under libFuzzer are
// `scripts/fuzz server` and `scripts/fuzz events`.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "fuzz/server_input.h"

namespace {

namespace fs = std::filesystem;

// Pieces that break requests, queries and JSON bodies.
const std::string kRequestPieces[] = {"\n",
                                      "\n\n",
                                      "\r\n",
                                      "?",
                                      "&",
                                      "=",
                                      "%",
                                      "%00",
                                      "%2F",
                                      "..",
                                      "/",
                                      "\"",
                                      "{",
                                      "}",
                                      "[",
                                      "]",
                                      ":",
                                      ",",
                                      "\\u0000",
                                      "\\ud800",
                                      "1e999",
                                      "-1",
                                      "null",
                                      "true",
                                      "[]",
                                      "{}",
                                      "9223372036854775808",
                                      "accesskey=",
                                      "no_user_id",
                                      "Content-Length: 5\n",
                                      "Transfer-Encoding: chunked\n",
                                      "Expect: 100-continue\n",
                                      std::string(1, '\0'),
                                      "\xff"};

using Run = std::string (*)(fuzz::ServerUnderFuzz&, std::string_view);

// Every seed and `mutations` mutations of each: no fault, and nothing but the database's own
// files in the server's folder.
void RunSmoke(const char* target, Run run, int mutations) {
  fuzz::ServerUnderFuzz server;
  ASSERT_TRUE(server.Opened());
  const int inputs =
      fuzz::RunSeedsAndMutations(target, mutations, 2026, kRequestPieces,
                                 [&](const std::string& input) { return run(server, input); });
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(server.Folder()))
    files.insert(entry.path().filename().string());
  files.erase("server.db-wal");
  files.erase("server.db-shm");
  EXPECT_EQ(files, std::set<std::string>{"server.db"});
  std::printf("[ FIGURE   ] %d %s inputs answered\n", inputs, target);
}

TEST(ServerFuzzSmoke, SeedsAndMutatedRequestsGetCompleteJsonAnswersAndRefusalsWriteNothing) {
  RunSmoke("server", fuzz::RunRequestInput, 250);
}

TEST(ServerFuzzSmoke, SeedsAndMutatedUploadsAreTakenOnlyAsBatchesAndCountedRight) {
  RunSmoke("events", fuzz::RunEventInput, 400);
}

}  // namespace
