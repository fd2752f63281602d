#pragma once
// A broken property found while fuzzing aborts with the reason, so libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>

#define VC_FUZZ_CHECK(condition)                                                       \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)
