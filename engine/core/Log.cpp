/*
 * Sends every message through one logger, built on first use, that writes to stderr and to an
 * in-memory ring of 256 messages. Initialise adds a file to that same logger, while RecentText and
 * ClearRecent work on the ring.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <memory>

namespace engine::Log {
namespace {

struct LogState {
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> recent = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  std::shared_ptr<spdlog::logger> logger;
  bool fileOpened = false;

  LogState() {
    auto err = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    recent->set_pattern("%l %v");
    logger = std::make_shared<spdlog::logger>("voidcarver", spdlog::sinks_init_list{err, recent});
    logger->set_level(spdlog::level::info);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Initialise(const std::string& logFilePath) {
  LogState& s = State();
  // fileOpened is set only on success, so a later call can try again after a failed open.
  if (s.fileOpened || logFilePath.empty()) return;
  try {
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(logFilePath, 1024 * 1024, 2);
    s.logger->sinks().push_back(file);
    s.fileOpened = true;
  } catch (const spdlog::spdlog_ex& e) {
    // A read-only home must not stop the game; stderr still works.
    s.logger->warn("log file unavailable: {}", e.what());
  }
}

spdlog::logger& Get() { return *State().logger; }

std::string RecentText(size_t maxLines) {
  std::string out;
  // Each formatted line already carries its line ending, so plain joining is enough.
  for (const auto& line : State().recent->last_formatted(maxLines)) out += line;
  return out;
}

void ClearRecent() {
  LogState& s = State();
  auto& sinks = s.logger->sinks();
  auto fresh = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  fresh->set_pattern("%l %v");
  // The ring must be replaced both in the logger and in the state, or RecentText would read a ring
  // that new messages no longer reach.
  for (auto& sink : sinks)
    if (sink == s.recent) sink = fresh;
  s.recent = fresh;
}

}  // namespace engine::Log
