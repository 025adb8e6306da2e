// fuzz_client: the libFuzzer target of the game server's answers (scripts/fuzz client).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "fuzz/client_answer_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The client logs what it refuses; the log stays in memory, unseen.
  static const int quiet = engine::Log::AddSink([](const engine::LogLine&) {});
  (void)quiet;
  auto problem = fuzz::RunClientAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  if (problem) {
    std::fprintf(stderr, "client answer finding: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
