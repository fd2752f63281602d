#!/usr/bin/env bash
# Builds the libFuzzer targets (Clang, with the sanitizers) and runs each for a short while
# from its seed corpus. A crash, a leak, a broken property or a time-out fails the run and
# leaves the input that did it in build/fuzz/findings/.
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 9: thirteen targets in about two minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-9}"
jobs="${VC_JOBS:-$(nproc)}"
bash scripts/install-deps.sh
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"

out="build/fuzz/fuzz"
findings="build/fuzz/findings"
mkdir -p "$findings"
failed=0
passed=0
while read -r target seeds max_len; do
  [ -n "$target" ] || continue
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzz: $target for ${seconds}s"
  if "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len:-65536}" \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" "$corpus" "$out/seeds/$seeds" \
      > "build/fuzz/$target.log" 2>&1; then
    passed=$((passed + 1))
    grep -E "^stat::number_of_executed_units|^Done" "build/fuzz/$target.log" | sed "s/^/  /" || true
  else
    failed=$((failed + 1))
    echo "fuzz: $target FAILED; the last lines of build/fuzz/$target.log:"
    tail -n 40 "build/fuzz/$target.log"
  fi
done < "$out/targets.txt"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
