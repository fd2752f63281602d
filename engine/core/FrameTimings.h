#pragma once
// What one frame cost, phase by phase, in milliseconds of the wall clock. Only for measuring:
// game time never reads it. Engine::lastFrameTimings() holds the last finished frame.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

enum class FramePhase : uint8_t {
  Input,
  Start,
  FixedUpdate,  // FixedUpdate hooks and routines waiting for a fixed step
  Physics,      // the systems' physics steps, contact dispatch included
  Update,
  Routines,     // routines waiting for a frame or for seconds, scheduled calls
  LateUpdate,   // the game's end-of-frame work: chunk rebuilds, orbits, camera
  Destroy,      // deferred destruction and scene loads
  Render,       // world cameras (the interface's share is taken out into Ui)
  Ui,           // laying out and drawing the interface
  EndOfFrame,
  Count
};
inline constexpr size_t kFramePhaseCount = static_cast<size_t>(FramePhase::Count);

struct FrameTimings {
  uint64_t frame = 0;
  int fixedSteps = 0;
  std::array<double, kFramePhaseCount> ms{};
  double totalMs = 0.0;

  double operator[](FramePhase p) const { return ms[static_cast<size_t>(p)]; }
  // Lower-case names, as the CSV header and the overlay spell them.
  static const char* Name(FramePhase p);
};

// Time from construction to destruction goes to `phase` and out of the phase the engine is in,
// so that work drawn inside another phase (the interface inside rendering) is counted once.
class ScopedFramePhase {
 public:
  explicit ScopedFramePhase(FramePhase phase);
  ~ScopedFramePhase();
  ScopedFramePhase(const ScopedFramePhase&) = delete;
  ScopedFramePhase& operator=(const ScopedFramePhase&) = delete;

 private:
  FramePhase phase_;
  int64_t startNs_;
};

// One line per frame: frame number, fixed steps, each phase and the total, in milliseconds.
class FrameTimingsCsv {
 public:
  FrameTimingsCsv() = default;
  ~FrameTimingsCsv();
  FrameTimingsCsv(const FrameTimingsCsv&) = delete;
  FrameTimingsCsv& operator=(const FrameTimingsCsv&) = delete;

  // Creates or truncates the file and writes the header; false (and logged) if it cannot.
  bool Open(const std::string& path);
  void Write(const FrameTimings& t);
  void Close();
  bool isOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
};

namespace frame_clock {
int64_t NowNs();
}

}  // namespace engine
