#pragma once
// The path-finding kit as an engine system: the grid over the play area, the sampler that
// keeps it current, and path requests searched on a worker thread.
//
// When things happen (the frame is engine/core/Engine.h's):
//   - RequestPath, UpdateBox, Rescan* and Cancel are main-thread calls, allowed anywhere.
//   - Phase 1 (PollInput), in this order: paths finished since the last frame are delivered
//     to their callbacks, oldest first; then this frame's slice of sampling runs (at most
//     `samplesPerFrame` sampler calls, boxes before the full scan) and, if a box or a scan
//     finished, the grid searches use is replaced.
//   - Phase 9 (EndOfFrame): the worker is woken for the requests made this frame. Waking a
//     thread costs the main thread a system call, so it happens once a frame, not per request.
//   So a request made in frame N is delivered in frame N+1 (when the worker has finished it
//   by then), before any Update of that frame, and a request made after a box reads Applied
//   sees the box.
//
// The worker searches over an immutable copy of the grid taken when it picks up a batch, so
// it never touches the physics world or the grid the sampler writes. A request whose owner
// has been destroyed, or that was cancelled, delivers nothing.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/GridScanner.h"
#include "engine/nav/GridSearch.h"
#include "engine/nav/NavPath.h"

namespace engine {

struct DebugShapes;

struct NavSystemConfig {
  GridGraphConfig grid;
  // About 1 ms of overlap queries a frame on the game's machines; a 256 x 256 rescan then
  // takes 32 frames.
  int samplesPerFrame = 2048;
  GridSearch::Mode mode = GridSearch::Mode::JumpPoints;
  bool smooth = true;
  // Without a worker, queued requests are searched at the start of phase 1 on the main
  // thread and delivered right after: same order and frame, for single-threaded runs.
  bool useWorker = true;
  int lastPathsKept = 8;
};

class NavSystem : public EngineSystem {
 public:
  using PathCallback = std::function<void(const NavPath&)>;

  explicit NavSystem(const NavSystemConfig& config = {});
  ~NavSystem() override;
  NavSystem(const NavSystem&) = delete;
  NavSystem& operator=(const NavSystem&) = delete;

  // A new extent or cell size (a scenario starts): the grid is rebuilt walkable everywhere,
  // queued sampling is dropped, and a full scan starts if there is a sampler.
  void Configure(const GridGraphConfig& grid);
  // The grid the sampler writes; searches see it once published.
  const GridGraph& grid() const { return live_; }
  // Direct edits for tools and tests, seen by searches after PublishGrid.
  void SetWalkable(GridCell cell, bool walkable) { live_.SetWalkable(cell, walkable); }
  void PublishGrid();

  void SetSampler(BlockedSampler sampler) { scanner_.SetSampler(std::move(sampler)); }
  uint64_t UpdateBox(glm::vec2 min, glm::vec2 max) { return scanner_.QueueBox(min, max); }
  GraphUpdateStage StageOf(uint64_t updateId) const { return scanner_.StageOf(updateId); }
  // Samples every cell now and publishes.
  void Rescan();
  // Samples every cell over the coming frames; the grid searches use changes when it ends.
  void RescanAsync() { scanner_.StartFullScan(); }
  bool isScanning() const { return scanner_.isScanning(); }
  const GridScanner& scanner() const { return scanner_; }

  // The callback runs on the main thread in phase 1 of a later frame, with a path that lives
  // until it returns (copy what you keep). With an owner, nothing is delivered once the owner
  // is destroyed. Returns an id for Cancel; never 0.
  uint64_t RequestPath(glm::vec2 start, glm::vec2 goal, ObjectId owner, PathCallback onDone);
  template <class T>
  uint64_t RequestPath(glm::vec2 start, glm::vec2 goal, const Ref<T>& owner, PathCallback onDone) {
    return RequestPath(start, goal, owner.id(), std::move(onDone));
  }
  void Cancel(uint64_t requestId);
  // Requests made and not yet delivered or dropped.
  size_t inFlight() const { return slots_.size() - freeSlots_.size(); }

  void PollInput() override { Tick(); }
  void EndOfFrame() override { WakeWorker(); }
  // Phase 1's work; public so that tools and benchmarks can drive the system without an Engine.
  // It also wakes the worker for requests made since the last end of frame.
  void Tick();
  void WakeWorker();
  // Blocks until the worker has searched every request made so far (loading, tests).
  void WaitForIdle();

  // Appends walkable cells (row runs, Kind::Sleeping), boxes not yet applied
  // (Kind::Trigger) and the last delivered paths (lines, Kind::Kinematic).
  void CollectDebugShapes(DebugShapes& out) const;

  const NavSystemConfig& config() const { return config_; }
  void SetSamplesPerFrame(int samples) { config_.samplesPerFrame = samples; }
  const NavPathPool& pathPool() const { return pool_; }

 private:
  struct Slot {
    uint64_t id = 0;
    ObjectId owner;
    PathCallback callback;
    NavPath* path = nullptr;
    std::atomic<bool> cancelled{false};
  };
  struct Job {
    Slot* slot;
    NavPath* path;
  };

  void WorkerLoop(std::stop_token stop);
  void RunJob(const Job& job, const GridGraph& grid, GridSearch& search) const;
  void RunQueuedInline();
  void Deliver();
  void KeepLastPath(const NavPath& path);

  NavSystemConfig config_;
  GridGraph live_;
  GridScanner scanner_;
  NavPathPool pool_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<uint32_t> freeSlots_;
  uint64_t nextSerial_ = 1;
  std::vector<Job> delivering_;
  std::vector<std::vector<glm::vec2>> lastPaths_;
  size_t lastPathNext_ = 0;
  GridSearch inlineSearch_;

  // Shared with the worker, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any idle_;
  std::vector<Job> inbox_;
  std::vector<Job> outbox_;
  bool busy_ = false;
  std::shared_ptr<const GridGraph> published_;
  std::vector<std::shared_ptr<GridGraph>> spares_;

  std::jthread worker_;  // last: stops and joins before the members it uses go away
};

}  // namespace engine
