/*
 * Answers path requests on a worker thread, or inside Tick when there is none, and runs the
 * callbacks from Tick. A request takes a slot and a pooled path, passes through inbox_, a search
 * and outbox_, and ends in Deliver, which gives both back. Searches read the published copy of the
 * grid while the scanner edits live_, so edits reach them only through PublishGrid. mutex_ covers
 * the queues, busy_ and the published grid; slots, pool and live_ are handled outside it by the
 * thread that requests and ticks.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/Log.h"
#include "engine/nav/PathSmoothing.h"
#include "engine/core/DebugShapes.h"

namespace engine {
namespace {
constexpr uint64_t kSlotBits = 24;
constexpr uint64_t kSlotMask = (uint64_t(1) << kSlotBits) - 1;
// The overlay draws at most this much of each kept path, so keeping one never allocates.
constexpr size_t kKeptWaypoints = 128;
}  // namespace

NavSystem::NavSystem(const NavSystemConfig& config)
    : config_(config), live_(config.grid), scanner_(live_), lastPaths_(size_t(std::max(config.lastPathsKept, 0))) {
  for (auto& kept : lastPaths_) kept.reserve(kKeptWaypoints);
  PublishGrid();
  // Started last, because the worker dereferences published_ with its first batch.
  if (config_.useWorker) worker_ = std::jthread([this](std::stop_token stop) { WorkerLoop(stop); });
}

NavSystem::~NavSystem() {
  if (worker_.joinable()) {
    worker_.request_stop();
    wake_.notify_all();
    worker_.join();
  }
}

void NavSystem::Configure(const GridGraphConfig& grid) {
  config_.grid = grid;
  // Assigned in place, since the scanner keeps a pointer to live_.
  live_ = GridGraph(grid);
  // Queued boxes hold cell ranges of the old grid, which mean nothing in the new one.
  scanner_.Reset();
  PublishGrid();
  if (scanner_.hasSampler()) scanner_.StartFullScan();
}

void NavSystem::PublishGrid() {
  std::lock_guard lock(mutex_);
  // A spare held only by this list is neither published nor in a search (the worker drops
  // its copy under this mutex), so it can be overwritten in place.
  for (auto& spare : spares_)
    if (spare.use_count() == 1) {
      spare->CopyCellsFrom(live_);
      published_ = spare;
      return;
    }
  // Reached when, say, the worker still searches grid A while B is published: neither can be
  // overwritten, so a third is made.
  spares_.push_back(std::make_shared<GridGraph>(live_));
  published_ = spares_.back();
}

void NavSystem::Rescan() {
  scanner_.ScanAllNow();
  PublishGrid();
}

uint64_t NavSystem::RequestPath(glm::vec2 start, glm::vec2 goal, ObjectId owner, PathCallback onDone) {
  uint32_t index;
  if (freeSlots_.empty()) {
    index = uint32_t(slots_.size());
    assert(index < kSlotMask && "too many path requests in flight");
    slots_.push_back(std::make_unique<Slot>());
    // All slots can be free at once; room for that here keeps the push in Deliver from allocating.
    freeSlots_.reserve(slots_.size());
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Slot& slot = *slots_[index];
  // Serial 3 in slot 5 gives (3 << 24) | 5 = 50331653. The serial tells successive users of one
  // slot apart.
  slot.id = (nextSerial_++ << kSlotBits) | index;
  slot.owner = owner;
  slot.callback = std::move(onDone);
  slot.cancelled.store(false, std::memory_order_relaxed);
  slot.path = pool_.Claim();
  slot.path->requestId = slot.id;
  slot.path->start = start;
  slot.path->goal = goal;
  {
    // The slot and path are filled in before this lock, which makes them visible to the worker.
    // Nothing is notified here: the worker sees the job after its current batch, or when Tick or
    // WaitForIdle wakes it.
    std::lock_guard lock(mutex_);
    inbox_.push_back({&slot, slot.path});
  }
  return slot.id;
}

void NavSystem::WakeWorker() {
  if (!worker_.joinable()) return;
  bool pending;
  {
    std::lock_guard lock(mutex_);
    pending = !inbox_.empty();
  }
  if (pending) wake_.notify_one();
}

void NavSystem::Cancel(uint64_t requestId) {
  const uint64_t index = requestId & kSlotMask;
  // An id from an earlier use of the slot carries another serial and does not match. A cancelled
  // job still travels through the queues, so that Deliver can recycle its slot and path.
  if (index < slots_.size() && slots_[index]->id == requestId)
    slots_[index]->cancelled.store(true, std::memory_order_relaxed);
}

void NavSystem::RunJob(const Job& job, const GridGraph& grid, GridSearch& search) const {
  NavPath& p = *job.path;
  // Set first, so that each early return below leaves a finished failure rather than Pending.
  p.status = PathStatus::NoPath;
  if (job.slot->cancelled.load(std::memory_order_relaxed)) return;
  const GridSearchResult r = search.FindPath(grid, grid.CellAt(p.start), grid.CellAt(p.goal), p.cells, config_.mode);
  p.expanded = r.expanded;
  if (!r.found) return;
  // The cost is in cells: 3 cardinal and 2 diagonal steps are about 5.83, or 2.91 world units with
  // cells of 0.5.
  p.length = float(r.cost()) * grid.cellSize();
  if (config_.smooth) {
    SmoothPath(grid, p.cells, p.start, p.goal, p.waypoints);
  } else {
    p.waypoints.clear();
    p.waypoints.push_back(p.start);
    // The end cells are replaced by the exact start and goal: five cells give three centres
    // between them, and a single cell gives none.
    for (size_t i = 1; i + 1 < p.cells.size(); ++i) p.waypoints.push_back(grid.CellCentre(p.cells[i]));
    p.waypoints.push_back(p.goal);
  }
  p.status = PathStatus::Complete;
}

void NavSystem::WorkerLoop(std::stop_token stop) {
  GridSearch search;
  std::vector<Job> batch;
  std::shared_ptr<const GridGraph> grid;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      grid.reset();
      if (!batch.empty()) {
        // Results are handed over in the same locked section that clears busy_, so whoever sees
        // the worker idle also finds them in outbox_.
        outbox_.insert(outbox_.end(), batch.begin(), batch.end());
        batch.clear();
      }
      busy_ = false;
      idle_.notify_all();
      // After a stop request the wait still returns true while jobs are queued, so the worker
      // empties the inbox before it exits.
      if (!wake_.wait(lock, stop, [&] { return !inbox_.empty(); })) return;
      batch.swap(inbox_);
      grid = published_;
      busy_ = true;
    }
    for (const Job& job : batch) RunJob(job, *grid, search);
  }
}

void NavSystem::RunQueuedInline() {
  // Held during the searches, which is possible because callbacks run later, in Deliver; a
  // callback that requests a path here would lock the mutex twice.
  std::lock_guard lock(mutex_);
  for (const Job& job : inbox_) RunJob(job, *published_, inlineSearch_);
  outbox_.insert(outbox_.end(), inbox_.begin(), inbox_.end());
  inbox_.clear();
}

void NavSystem::WaitForIdle() {
  if (!worker_.joinable()) return;
  WakeWorker();
  std::unique_lock lock(mutex_);
  // Idle means searched, not delivered: callbacks still wait for the next Tick.
  idle_.wait(lock, [&] { return inbox_.empty() && !busy_; });
}

void NavSystem::KeepLastPath(const NavPath& path) {
  if (lastPaths_.empty() || !path.ok()) return;
  const size_t n = std::min(path.waypoints.size(), kKeptWaypoints);
  lastPaths_[lastPathNext_].assign(path.waypoints.begin(), path.waypoints.begin() + std::ptrdiff_t(n));
  // With three paths kept, writes go to 0, 1, 2 and then 0 again, over the oldest.
  lastPathNext_ = (lastPathNext_ + 1) % lastPaths_.size();
}

void NavSystem::Deliver() {
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that callbacks run unlocked and can call RequestPath. They must not call
    // Tick, which would swap this list while the loop walks it.
    delivering_.swap(outbox_);
  }
  for (const Job& job : delivering_) {
    Slot& slot = *job.slot;
    // A request without an owner is never dropped on this ground.
    const bool ownerGone = slot.owner && !ObjectTable::Resolve(slot.owner);
    const bool deliver = !slot.cancelled.load(std::memory_order_relaxed) && !ownerGone;
    // The slot is free before the callback runs, so a callback may request again at once;
    // the path stays claimed until the callback returns.
    PathCallback callback = std::move(slot.callback);
    slot.callback = nullptr;
    // The index has to be read from the id before the id is cleared.
    freeSlots_.push_back(uint32_t(slot.id & kSlotMask));
    slot.id = 0;
    slot.owner = {};
    slot.path = nullptr;
    if (deliver) {
      KeepLastPath(*job.path);
      try {
        if (callback) callback(*job.path);
      } catch (const std::exception& e) {
        Log::Error("path callback threw: {}", e.what());
      }
    }
    // Releasing resets the path, so a callback must copy whatever it wants to keep.
    pool_.Release(job.path);
  }
  delivering_.clear();
}

void NavSystem::Tick() {
  if (worker_.joinable())
    WakeWorker();
  else
    RunQueuedInline();
  Deliver();
  // Runs after delivery, so this frame's samples first affect later searches. Cells of an
  // unfinished box stay in live_ until a Step returns true.
  if (scanner_.Step(config_.samplesPerFrame)) PublishGrid();
}

void NavSystem::CollectDebugShapes(DebugShapes& out) const {
  const float s = live_.cellSize();
  const glm::vec2 o = live_.origin();
  auto rect = [&](int x0, int y0, int x1, int y1, DebugShapes::Kind kind) {
    const uint32_t first = uint32_t(out.vertices.size());
    // Cell ranges are inclusive, hence the + 1: cells 2 to 5 span from 2 * s to 6 * s.
    const glm::vec2 lo = o + glm::vec2(float(x0), float(y0)) * s, hi = o + glm::vec2(float(x1 + 1), float(y1 + 1)) * s;
    out.vertices.push_back(lo);
    out.vertices.push_back({hi.x, lo.y});
    out.vertices.push_back(hi);
    out.vertices.push_back({lo.x, hi.y});
    out.polygons.push_back({first, 4, kind});
  };
  for (int y = 0; y < live_.height(); ++y)
    for (int x = 0; x < live_.width();) {
      if (!live_.IsWalkable({x, y})) {
        ++x;
        continue;
      }
      // Merges a run of walkable cells in a row into one rectangle, which keeps the shape count
      // low on open ground.
      int end = x;
      while (end + 1 < live_.width() && live_.IsWalkable({end + 1, y})) ++end;
      rect(x, y, end, y, DebugShapes::Kind::Sleeping);
      x = end + 1;
    }
  scanner_.ForEachPendingBox([&](const GridRect& r) { rect(r.minX, r.minY, r.maxX, r.maxY, DebugShapes::Kind::Trigger); });
  for (const auto& path : lastPaths_)
    for (size_t i = 1; i < path.size(); ++i) out.lines.push_back({path[i - 1], path[i], DebugShapes::Kind::Kinematic});
}

}  // namespace engine
