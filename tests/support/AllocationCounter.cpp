#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <execinfo.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VC_SANITIZED_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VC_SANITIZED_ALLOCATOR 1
#endif

#if defined(VC_SANITIZED_ALLOCATOR)
// Declared here: GCC ships the runtime's function without its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

// Constant-initialised, so allocations made before main are counted safely.
std::atomic<long> allocations{0};

std::atomic<int> trapping{0};
std::atomic<bool> printing{false};

void Count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (trapping.load(std::memory_order_relaxed) <= 0) return;
  if (!printing.load(std::memory_order_relaxed)) __builtin_trap();
  // The first backtrace loads the unwinder, which allocates: that one is not traced again.
  static thread_local bool tracing = false;
  if (tracing) return;
  tracing = true;
  void* frames[12];
  backtrace_symbols_fd(frames, backtrace(frames, 12), STDERR_FILENO);
  static const char kAllocationEnd[] = "-- end of allocation\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kAllocationEnd, sizeof kAllocationEnd - 1);
  tracing = false;
}

// The self-check stores through this, so the allocation cannot be elided as an unused pair.
void* volatile sink = nullptr;

}  // namespace

#if defined(VC_SANITIZED_ALLOCATOR)

// The sanitizer's runtime defines operator new itself (statically linked under Clang), so a
// second definition would clash or mismatch its pairs; its hook sees every allocation instead.
namespace {
void OnAllocate(const volatile void*, std::size_t) { Count(); }
void OnFree(const volatile void*) {}
const int installed = __sanitizer_install_malloc_and_free_hooks(OnAllocate, OnFree);
}  // namespace

#else

void* operator new(std::size_t n) {
  Count();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  Count();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif

namespace vc::test {

AllocationCounter::AllocationCounter() : start_(AllocationCount()), trapping_(std::getenv("VC_TRAP_ALLOC") != nullptr) {
  if (!trapping_) return;
  printing.store(std::strcmp(std::getenv("VC_TRAP_ALLOC"), "print") == 0, std::memory_order_relaxed);
  trapping.fetch_add(1, std::memory_order_relaxed);
}

AllocationCounter::~AllocationCounter() {
  if (trapping_) trapping.fetch_sub(1, std::memory_order_relaxed);
}

long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

bool AllocationHookIsLive() {
#if defined(VC_SANITIZED_ALLOCATOR)
  if (installed == 0) return false;
#endif
  const long before = AllocationCount();
  sink = ::operator new(16);
  void* p = sink;
  ::operator delete(p);
  return AllocationCount() - before == 1;
}

}  // namespace vc::test
