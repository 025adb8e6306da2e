// fuzz_server: the libFuzzer target of the game server's requests (scripts/fuzz server).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/server_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ServerUnderFuzz server;
  fuzz::AbortOnFault(
      "fuzz_server",
      fuzz::RunRequestInput(server, std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
