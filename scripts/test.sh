#!/usr/bin/env bash
# Installs what is needed, builds and runs the whole test suite through CTest.
# Usage: scripts/test.sh [debug|release|clang|asan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-debug}"
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
# GL tests draw on Mesa's software renderer; they need no display.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
ctest --preset "$preset" -j "$(nproc)"
