/*
 * Forwards the message to the engine's log as an error line.
 */
#include "shell/Debugger.h"

#include "engine/log.h"

namespace Utils {

void Debugger::LogError(std::string_view message) {
  engine::Log::Error(message);
}

}  // namespace Utils
