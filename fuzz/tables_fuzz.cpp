// fuzz_tables: the libFuzzer target of the table readers (scripts/fuzz builds and runs it).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/log.h"
#include "fuzz/table_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The readers log what they refuse; the log stays in memory, unseen.
  static const int quiet = engine::Log::AddSink([](const engine::LogLine&) {});
  (void)quiet;
  fuzz::ReadTableInput(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
