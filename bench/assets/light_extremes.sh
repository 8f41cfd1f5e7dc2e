#!/usr/bin/env bash
# bench/assets/light_extremes.sh [BUILD_DIR] [DATA_DIR]
# How much of each sample model is drawn in pure white or pure black, per surface and shade
# method, with the texture and shade table of DATA_DIR (default: the build's demo data).
# Each figure is the share of the model's pixels over three poses at 320x200; the model's
# pixels are those of its unshaded solid silhouette.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
data=$(cd "${2:-$build/demo}" && pwd)
gfxtool=$build/tools/gfxtool/gfxtool
command -v /usr/bin/convert >/dev/null || { echo "needs ImageMagick" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count FILE COLOUR: how many pixels of the picture have that colour.
count() {
  /usr/bin/convert "$1" -format %c histogram:info:- | awk -v c="$2" '$0 ~ c {n += $1} END {print n + 0}'
}

poses=("0,0,0" "30,45,0" "60,200,30")
methods=("solid flat" "solid gouraud" "texture none" "texture flat" "texture gouraud")
echo "| model | method | white % | black % |"
echo "|---|---|---|---|"
cd "$data"
for model in cube sphere torus teapot house; do
  drawn=0
  for pose in "${poses[@]}"; do
    "$gfxtool" render --angles "$pose" --surface solid --shade none "$build/assets/$model.asc" "$work/s.bmp"
    drawn=$((drawn + $(count "$work/s.bmp" '#FFFFFF')))
  done
  for m in "${methods[@]}"; do
    set -- $m
    white=0 black=0
    for pose in "${poses[@]}"; do
      "$gfxtool" render --angles "$pose" --surface "$1" --shade "$2" "$build/assets/$model.asc" "$work/m.bmp"
      white=$((white + $(count "$work/m.bmp" '#FFFFFF')))
      black=$((black + $(count "$work/m.bmp" '#000000')))
    done
    awk -v m="$model" -v k="$m" -v w="$white" -v b="$black" -v d="$drawn" \
      'BEGIN {printf "| %s | %s | %.1f | %.1f |\n", m, k, 100 * w / d, 100 * b / d}'
  done
done
