#pragma once
// Counts heap allocations for tests that prove a warm path allocates nothing.
//
// Plain builds replace the global operator new; sanitizer builds leave the allocator to the
// sanitizer and count through its allocation hook, which sees malloc too. Either way the
// count covers every thread. Link the test with vc::test_allocations.
#include <cstddef>

namespace vc::test {

// Allocations made so far by the whole process.
long AllocationCount();

// True when an allocation the optimiser cannot remove reaches the counter: checks that the
// hook is installed and linked into this binary.
bool AllocationHookIsLive();

// Allocations made since construction (or since the last Reset). With VC_TRAP_ALLOC set in
// the environment, any allocation while one is alive stops a debugger at its call stack;
// with VC_TRAP_ALLOC=print, each one's call stack goes to stderr and the run goes on.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  long Count() const { return AllocationCount() - start_; }
  void Reset() { start_ = AllocationCount(); }

 private:
  long start_;
  bool trapping_;
};

}  // namespace vc::test
