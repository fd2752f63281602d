// What recording a session costs: the per-frame share while playing (a drag: a move and a
// touch move each frame, a press now and then), and writing a long session out at its end,
// which the player waits for when the game closes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/codec/Json.h"
#include "engine/input/InputRecorder.h"

namespace {

engine::InputEvent RecordBenchEvent(engine::InputEvent::Type type, float x, float y) {
  engine::InputEvent e;
  e.type = type;
  e.position = {x, y};
  e.finger = 0x7fff12345678ll;
  return e;
}

void FillSession(engine::InputRecorder& r, int frames) {
  using T = engine::InputEvent::Type;
  for (int f = 0; f < frames; ++f) {
    const float x = 100.0f + static_cast<float>(f % 600) * 1.37f, y = 200.0f + static_cast<float>(f % 300) * 0.71f;
    r.Record(static_cast<uint64_t>(f), RecordBenchEvent(T::PointerMove, x, y));
    r.Record(static_cast<uint64_t>(f), RecordBenchEvent(T::TouchMove, x, y));
    if (f % 60 == 0) r.Record(static_cast<uint64_t>(f), RecordBenchEvent(T::ButtonDown, x, y));
  }
}

// One frame of a recorded drag, in a recorder already holding a minute of play.
void BM_RecordAFrame(benchmark::State& state) {
  engine::InputRecorder r;
  FillSession(r, 3600);
  uint64_t frame = 3600;
  for (auto _ : state) {
    r.Record(frame, RecordBenchEvent(engine::InputEvent::Type::PointerMove, 320.5f, 200.25f));
    r.Record(frame, RecordBenchEvent(engine::InputEvent::Type::TouchMove, 320.5f, 200.25f));
    ++frame;
    benchmark::DoNotOptimize(r.size());
  }
}
BENCHMARK(BM_RecordAFrame);

// Writing out a session of `range(0)` minutes at 60 frames a second.
void BM_WriteASession(benchmark::State& state) {
  engine::InputRecorder r;
  FillSession(r, static_cast<int>(state.range(0)) * 3600);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = engine::codec::DumpJson({{"events", r.ToJson()}});
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["events"] = static_cast<double>(r.size());
  state.counters["MB"] = static_cast<double>(bytes) / 1.0e6;
}
BENCHMARK(BM_WriteASession)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
