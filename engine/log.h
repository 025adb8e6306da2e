#pragma once
// engine/log.h — the one log of the process.
//
// Offers: Debug / Info / Warning / Error lines (debug lines go to the file and the sinks only),
// replaceable sinks (tests read them through LogCapture), an optional rotating log file, and a
// count of error lines for `--report`. Thread-safe: lines may come from any thread; sinks are
// called under the log's lock, so a sink must not log itself. Not here: formatting helpers (callers
// build their text), the game's `Debugger` facade (shell/).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Debug };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);

  // Error lines written since the process started (or since ResetErrorCount).
  static std::size_t ErrorCount();
  static void ResetErrorCount();

  // Sends every line to a rotating file as well; errors also go to stderr when `errorsToStderr`.
  // Returns false (and keeps going without a file) when the file cannot be opened.
  static bool OpenFile(const std::string& path, bool errorsToStderr);
  static void CloseFile();
  // Errors to stderr without a file (the default is off so tests stay quiet).
  static void SetErrorsToStderr(bool on);
};

// Collects every line written while it lives; tests assert on it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Errors() const;
  // Whether any error line contains `fragment`.
  bool HasError(std::string_view fragment) const;
  void Clear();

 private:
  struct State;
  std::unique_ptr<State> state_;
  int sinkId_;
};

}  // namespace engine
