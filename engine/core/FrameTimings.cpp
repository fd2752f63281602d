/*
 * Names the frame phases, times scoped work and writes timings as CSV rows. A scope reads the
 * clock at both ends and hands the difference to the engine, which moves it between phases. Rows
 * need a successful Open first; Write without one does nothing.
 */
#include "engine/core/FrameTimings.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

const char* FrameTimings::Name(FramePhase p) {
  switch (p) {
    case FramePhase::Input: return "input";
    case FramePhase::Start: return "start";
    case FramePhase::FixedUpdate: return "fixed_update";
    case FramePhase::Physics: return "physics";
    case FramePhase::Update: return "update";
    case FramePhase::Routines: return "routines";
    case FramePhase::LateUpdate: return "late_update";
    case FramePhase::Destroy: return "destroy";
    case FramePhase::Render: return "render";
    case FramePhase::Ui: return "ui";
    case FramePhase::EndOfFrame: return "end_of_frame";
    case FramePhase::Count: break;
  }
  return "?";
}

int64_t frame_clock::NowNs() {
  // Monotonic, so a system clock change cannot make a duration negative; only differences between
  // readings mean anything.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ScopedFramePhase::ScopedFramePhase(FramePhase phase) : phase_(phase), startNs_(frame_clock::NowNs()) {}

ScopedFramePhase::~ScopedFramePhase() {
  // A scope may end when no engine exists; its time is then dropped.
  if (Engine::Exists()) Engine::Get().MovePhaseTime(phase_, frame_clock::NowNs() - startNs_);
}

FrameTimingsCsv::~FrameTimingsCsv() { Close(); }

bool FrameTimingsCsv::Open(const std::string& path) {
  // Ends any earlier file first, so a failed reopen leaves nothing open.
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    Log::Error("Cannot write frame timings to '{}'", path);
    return false;
  }
  std::fputs("frame,fixed_steps", file_);
  // Columns follow enum order, matching the ms array in Write; a phase without a Name case would
  // be headed "?_ms".
  for (size_t i = 0; i < kFramePhaseCount; ++i) std::fprintf(file_, ",%s_ms", FrameTimings::Name(static_cast<FramePhase>(i)));
  std::fputs(",total_ms\n", file_);
  return true;
}

void FrameTimingsCsv::Write(const FrameTimings& t) {
  if (!file_) return;
  std::fprintf(file_, "%llu,%d", static_cast<unsigned long long>(t.frame), t.fixedSteps);
  for (double v : t.ms) std::fprintf(file_, ",%.4f", v);
  std::fprintf(file_, ",%.4f\n", t.totalMs);
}

void FrameTimingsCsv::Close() {
  if (file_) std::fclose(file_);
  // Null makes a repeated Close, such as the destructor's, do nothing.
  file_ = nullptr;
}

}  // namespace engine
