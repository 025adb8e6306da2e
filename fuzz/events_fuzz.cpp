// fuzz_events: the libFuzzer target of the event uploads' deciphering and storing
// (scripts/fuzz events).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/server_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ServerUnderFuzz server;
  fuzz::AbortOnFault(
      "fuzz_events",
      fuzz::RunEventInput(server, std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
