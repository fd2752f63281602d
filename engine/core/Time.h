#pragma once
// Game time (scaled), real time (ignores the scale) and the fixed step, read by game code.
// Written only by the Engine's frame; inside fixed steps deltaTime reads as the fixed step.
#include <cstdint>

namespace engine {
namespace detail {
struct TimeState {
  float deltaTime = 0.0f;
  float unscaledDeltaTime = 0.0f;
  double time = 0.0;
  double unscaledTime = 0.0;
  double realtime = 0.0;
  double fixedTime = 0.0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1.0f;
  float maximumDeltaTime = 0.3333333f;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};
}  // namespace detail


class Time {
 public:
  static float deltaTime() { return s.deltaTime; }
  static float unscaledDeltaTime() { return s.unscaledDeltaTime; }
  static float time() { return static_cast<float>(s.time); }
  static double timeAsDouble() { return s.time; }
  static float unscaledTime() { return static_cast<float>(s.unscaledTime); }
  static float realtimeSinceStartup() { return static_cast<float>(s.realtime); }
  static double realtimeAsDouble() { return s.realtime; }
  static float fixedDeltaTime() { return s.fixedDeltaTime; }
  static float fixedTime() { return static_cast<float>(s.fixedTime); }
  static float timeScale() { return s.timeScale; }
  static void SetTimeScale(float scale) { s.timeScale = scale < 0.0f ? 0.0f : scale; }
  static float maximumDeltaTime() { return s.maximumDeltaTime; }
  static uint64_t frameCount() { return s.frameCount; }
  // Counts the frames of every engine of the process and is never reset: per-frame state kept
  // outside an engine, keyed by it, cannot be mistaken for the same frame of a later engine.
  static uint64_t frameSerial() { return serial_; }
  static bool inFixedTimeStep() { return s.inFixedStep; }

 private:
  friend class Engine;
  using State = detail::TimeState;
  static inline State s;
  static inline uint64_t serial_ = 0;
};

}  // namespace engine
