// fuzz_store: the libFuzzer target of the player store's saved rows (scripts/fuzz store).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log.h"
#include "fuzz/store_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The managers log what they refuse; the log stays in memory, unseen.
  static const int quiet = engine::Log::AddSink([](const engine::LogLine&) {});
  (void)quiet;
  auto problem = fuzz::RunStoreInput(std::string_view(reinterpret_cast<const char*>(data), size));
  if (problem) {
    std::fprintf(stderr, "store finding: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
