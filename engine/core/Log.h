#pragma once
// The engine log: stderr plus a rolling file under the user's data directory.
// Game code logs fixed texts ("weapon obj missing") so players' reports can be searched.
#include <spdlog/spdlog.h>

#include <string>

namespace engine::Log {

// Opens the file sink. Safe to call more than once; without it only stderr is used.
void Initialise(const std::string& logFilePath);
spdlog::logger& Get();

template <class... Args> void Info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().info(fmt, std::forward<Args>(args)...);
}
template <class... Args> void Warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().warn(fmt, std::forward<Args>(args)...);
}
template <class... Args> void Error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().error(fmt, std::forward<Args>(args)...);
}
template <class... Args> void Debug(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  Get().debug(fmt, std::forward<Args>(args)...);
}

// Tests read what was logged through this: the last lines, newest last.
std::string RecentText(size_t maxLines = 64);
void ClearRecent();

}  // namespace engine::Log
