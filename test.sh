#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh            optimised build in build/
#   ./test.sh --asan     AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   ./test.sh --tsan     ThreadSanitizer build in build-tsan/ (the tests of the threaded parts)
# The plain run then cross-builds the Windows programs into build-windows/ and runs them
# under Wine, when MinGW-w64 and Wine are installed (the bootstrap installs them).
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh

mode=${1:-}
jobs=${GFX_JOBS:-$(nproc)}
case "$mode" in
  "")     dir=build;      opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo); filter=() ;;
  --asan) dir=build-asan; opts=(-DCMAKE_BUILD_TYPE=Debug -DGFX_SANITIZE=ON -DGFX_BENCH=OFF); filter=() ;;
  --tsan) dir=build-tsan; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DGFX_TSAN=ON -DGFX_BENCH=OFF); filter=(-L threads) ;;
  *) echo "usage: ./test.sh [--asan|--tsan]" >&2; exit 2 ;;
esac

scripts/build.sh "$dir" "${opts[@]}"
# Leaks are failures; only the system libraries' own are suppressed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1}
ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${filter[@]}"
if [ -z "$mode" ] && command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  scripts/build-windows.sh "$dir" build-windows
  ctest --test-dir build-windows --output-on-failure -j "$jobs"
elif [ -z "$mode" ] && [ "${CI:-}" = true ]; then
  echo "test.sh: MinGW-w64 or Wine is missing, so the Windows programs cannot be tested" >&2
  exit 1
fi
