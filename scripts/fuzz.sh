#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS [CORES] [HARNESS...]: builds the libFuzzer harnesses of fuzz/ with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/, then runs each
# harness (all, or those named) for SECONDS, CORES of them at a time (default 2). Each starts
# from its seeds (fuzz/seeds/NAME) and the sample files of its type in the corpus
# (GFX_CORPUS, else ../shared/corpus beside the checkout); what it learns is kept in
# build-fuzz/corpus/NAME for the next run. At the end a table gives each harness's
# executions, coverage (edges reached) and findings; the inputs of the findings are in
# build-fuzz/findings/NAME, to be kept as seeds once the fault is mended.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: scripts/fuzz.sh SECONDS [CORES] [HARNESS...]}
cores=${2:-2}
shift $(( $# >= 2 ? 2 : 1 ))
build="$top/build-fuzz"
corpus_root=${GFX_CORPUS:-$top/../shared/corpus}

"$top/scripts/bootstrap.sh" >/dev/null
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DGFX_FUZZ=ON -DGFX_SANITIZE=ON -DGFX_BENCH=OFF >/dev/null
fi
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in "$top"/fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    [ "$name" = replay_main ] || harnesses+=("$name")
  done
fi
cmake --build "$build" -j "${GFX_JOBS:-$cores}" --target "${harnesses[@]/#/fuzz_}"

# The corpus folders whose files each harness reads.
samples() {
  case $1 in
    asc) echo asc ;;
    bmp | gif | pcx | flic) echo "$1" ;;
    palette) echo pal ;;
    imagetype) echo bmp gif pcx ;;
    png) echo png ;;
  esac
}

run() {
  local name=$1
  local work="$build/corpus/$name" found="$build/findings/$name" log="$build/logs/$name.log"
  mkdir -p "$work" "$found" "$build/logs"
  cp -n "$top/fuzz/seeds/$name"/* "$work"/ 2>/dev/null || true
  local starts=("$work")
  for kind in $(samples "$name"); do
    [ -d "$corpus_root/$kind" ] && starts+=("$corpus_root/$kind")
  done
  # Inputs up to 1 MiB, a second each at most; a finding does not end the run.
  ( cd "$build" && PC_VIDEO=headless WIN_VIDEO=headless SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$top/tests/support/lsan.supp \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=1048576 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$found/" -print_final_stats=1 \
      -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      "${starts[@]}" >"$log" 2>&1 ) || true
}

pids=()
for name in "${harnesses[@]}"; do
  run "$name" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$cores" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
wait

printf '%-14s %12s %8s %8s %9s\n' harness executions edges features findings
for name in "${harnesses[@]}"; do
  log="$build/logs/$name.log"
  # Fork mode prints "#N ... cov: C ft: F ..." lines; the last gives the totals.
  line=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$line")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$line")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$line")
  finds=$(find "$build/findings/$name" -type f | wc -l)
  printf '%-14s %12s %8s %8s %9s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$finds"
done
