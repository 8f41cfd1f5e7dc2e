#!/usr/bin/env bash
# bench/turntable/compare_sizes.sh [BUILD_DIR] [FRAMES]
# The turntable GIF of every sample model at 320x200 and 640x480 (zoom = height, as in
# bench_turntable) beside ffmpeg's GIF encoder given the same frames (the FLC, which ffmpeg
# decodes exactly) and beside `gifsicle -O3` of ours. Sizes in bytes; "same" tells whether
# ImageMagick sees the same pictures in all three files.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$top/build}
frames=${2:-60}
gfxtool=$build/tools/gfxtool/gfxtool
assets=$build/assets
for tool in ffmpeg gifsicle /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

frames_of() { /usr/bin/convert "$1" -coalesce +repage -depth 8 rgb:- | md5sum | cut -d' ' -f1; }

echo "| model | size | ours | ffmpeg | gifsicle -O3 | ours / ffmpeg | FLC | same |"
echo "|---|---|---|---|---|---|---|---|"
for model in cube sphere torus teapot; do
  for size in 320x200 640x480; do
    w=${size%x*} h=${size#*x}
    options=(--quiet --frames "$frames" --width "$w" --height "$h" --zoom "$h")
    "$gfxtool" turntable "${options[@]}" "$assets/$model.asc" "$work/ours.gif"
    "$gfxtool" turntable "${options[@]}" "$assets/$model.asc" "$work/ours.flc"
    ffmpeg -v error -y -i "$work/ours.flc" -frames:v "$frames" "$work/ffmpeg.gif"
    gifsicle -O3 "$work/ours.gif" -o "$work/gifsicle.gif"
    ours=$(stat -c%s "$work/ours.gif") ff=$(stat -c%s "$work/ffmpeg.gif")
    gs=$(stat -c%s "$work/gifsicle.gif") flc=$(stat -c%s "$work/ours.flc")
    same=no
    a=$(frames_of "$work/ours.gif")
    if [ "$a" = "$(frames_of "$work/ffmpeg.gif")" ] && [ "$a" = "$(frames_of "$work/gifsicle.gif")" ]; then
      same=yes
    fi
    ratio=$(awk -v a="$ours" -v b="$ff" 'BEGIN { printf "%.3f", a / b }')
    echo "| $model | $size | $ours | $ff | $gs | $ratio | $flc | $same |"
  done
done
