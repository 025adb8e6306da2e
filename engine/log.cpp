/*
 * Fans each log line out to an optional rotating file, to stderr and to registered sinks, all
 * reached through one process-wide state behind a mutex. The level shortcuts funnel into a single
 * write routine, which counts errors first and then delivers under the lock, so lines reach every
 * destination in the same order. A capture is itself a sink: it registers on construction, copies
 * lines into a buffer with its own mutex, and unregisters on destruction.
 */
#include "engine/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  // Atomic, so the count can be read and reset without taking the mutex.
  std::atomic<std::size_t> errors{0};
  std::shared_ptr<spdlog::logger> file;
  bool errorsToStderr = false;
};

LogState& State() {
  // Built on first use, so logging works even from another file's static initialiser.
  static LogState state;
  return state;
}

}  // namespace

void Log::Debug(std::string_view text) {
  Write(LogLevel::Debug, text);
}
void Log::Info(std::string_view text) {
  Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
  Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
  Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (level == LogLevel::Error) {
    s.errors.fetch_add(1, std::memory_order_relaxed);
  }
  // Copied before locking to keep the critical section short; the copy also gives the terminated
  // string that fprintf needs below, which a string_view does not promise.
  LogLine line{level, std::string(text)};
  std::lock_guard lock(s.mutex);
  if (s.file) {
    switch (level) {
      case LogLevel::Debug:
        // The text goes in as a plain message, not a format string, so braces in it are written
        // literally.
        s.file->debug(line.text);
        break;
      case LogLevel::Info:
        s.file->info(line.text);
        break;
      case LogLevel::Warning:
        s.file->warn(line.text);
        break;
      case LogLevel::Error:
        s.file->error(line.text);
        break;
    }
  }
  if (level == LogLevel::Error && s.errorsToStderr) {
    std::fprintf(stderr, "error: %s\n", line.text.c_str());
  }
  for (auto& [id, sink] : s.sinks) {
    sink(line);
  }
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up from 1 and are not reused after removal, so a stale id cannot remove a newer
  // sink.
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

std::size_t Log::ErrorCount() {
  return State().errors.load(std::memory_order_relaxed);
}
void Log::ResetErrorCount() {
  State().errors.store(0, std::memory_order_relaxed);
}

bool Log::OpenFile(const std::string& path, bool errorsToStderr) {
  LogState& s = State();
  std::shared_ptr<spdlog::logger> logger;
  // The file is opened before the lock is taken, so other threads keep logging during the disk
  // work.
  try {
    // 1 MiB per file, three files kept.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, 1024 * 1024, 3);
    logger = std::make_shared<spdlog::logger>("mergetd", sink);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    // The logger's default level is info, which would drop debug lines.
    logger->set_level(spdlog::level::debug);
    // Info and debug lines may stay buffered until a warning, an error or CloseFile flushes them.
    logger->flush_on(spdlog::level::warn);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warning: cannot open log file %s: %s\n", path.c_str(), e.what());
    std::lock_guard lock(s.mutex);
    // The stderr choice applies even on failure, so errors can still be seen without a file.
    s.errorsToStderr = errorsToStderr;
    return false;
  }
  std::lock_guard lock(s.mutex);
  s.file = std::move(logger);
  s.errorsToStderr = errorsToStderr;
  return true;
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file) {
    s.file->flush();
  }
  s.file.reset();
}

void Log::SetErrorsToStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.errorsToStderr = on;
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

LogCapture::LogCapture() : state_(std::make_unique<State>()) {
  // The sink holds the heap-allocated state rather than the capture itself. Locks nest log first,
  // then capture; the readers below take only the capture's, so the two cannot deadlock.
  State* st = state_.get();
  sinkId_ = Log::AddSink([st](const LogLine& line) {
    std::lock_guard lock(st->mutex);
    st->lines.push_back(line);
  });
}

LogCapture::~LogCapture() {
  // RemoveSink waits for the log's lock, so no write is still inside the sink when state_ is freed
  // afterwards.
  Log::RemoveSink(sinkId_);
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(state_->mutex);
  return state_->lines;
}

std::vector<std::string> LogCapture::Errors() const {
  std::lock_guard lock(state_->mutex);
  std::vector<std::string> out;
  for (const auto& line : state_->lines) {
    if (line.level == LogLevel::Error) out.push_back(line.text);
  }
  return out;
}

bool LogCapture::HasError(std::string_view fragment) const {
  std::lock_guard lock(state_->mutex);
  for (const auto& line : state_->lines) {
    if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->lines.clear();
}

}  // namespace engine
