#!/usr/bin/env bash
# scripts/build-windows.sh [NATIVE_BUILD [WINDOWS_BUILD]]: cross-builds the Windows programs
# with MinGW-w64 into WINDOWS_BUILD (build-windows), using the tools and data of the native
# build NATIVE_BUILD (build), which it brings up to date first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
host=$(realpath -m "${1:-$top/build}")
dir=$(realpath -m "${2:-$top/build-windows}")
jobs=${GFX_JOBS:-$(nproc)}
"$top/scripts/build.sh" "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DGFX_HOST_BUILD="$host" >/dev/null
fi
cmake --build "$dir" -j "$jobs"
