#!/usr/bin/env bash
# scripts/install.sh PREFIX: installs what the build needs, builds (in build-install/, without
# the benchmarks) and installs into PREFIX the programs, both flavours
# of the library, the headers (PREFIX/include/spin3d), the CMake package and pkg-config
# files, the sample data (PREFIX/share/spin3d), the manual pages, the reference and the licence.
set -euo pipefail
if [ $# -ne 1 ] || [ "$1" = --help ]; then
  echo "usage: scripts/install.sh PREFIX" >&2
  exit 2
fi
prefix=$1
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/bootstrap.sh"
"$top/scripts/build.sh" "$top/build-install" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGFX_BENCH=OFF >/dev/null
cmake --install "$top/build-install" --prefix "$prefix"
