#!/usr/bin/env bash
# scripts/package-windows.sh [OUTPUT.zip]: builds the Windows programs (scripts/build-windows.sh)
# and packs them with the sample models, SHADE.TBL, texture.pcx and a README for Windows
# users into OUTPUT.zip (build-windows/spin3d-windows.zip).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build-windows.sh" "$top/build" "$top/build-windows" >/dev/null
out=$(realpath -m "${1:-$top/build-windows/spin3d-windows.zip}")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dir="$stage/spin3d"
mkdir -p "$dir"
cp "$top/build-windows/apps/spinwin/spinwin.exe" "$top/build-windows/rsfc/rsfc.exe" \
   "$top/build-windows/tools/prfdump/prfdump.exe" "$top/build-windows/tools/gfxtool/gfxtool.exe" "$dir/"
cp "$top/build/assets/SHADE.TBL" "$top/build/assets/texture.pcx" "$top"/build/assets/*.asc "$dir/"
version=$(sed -n 's/^project(spin3d VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
sed "s/@VERSION@/$version/" "$top/scripts/windows-readme.txt" | sed 's/$/\r/' >"$dir/README.txt"
rm -f "$out.tmp"
(cd "$stage" && zip -q -X -r "$out.tmp" spin3d)
mv "$out.tmp" "$out"
echo "$out"
