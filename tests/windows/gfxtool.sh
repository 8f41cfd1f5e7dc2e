#!/usr/bin/env bash
# gfxtool.exe under Wine against its Linux build: the same inputs in two folders, the same
# files written (converted pictures, palettes, shade tables, render pictures, GIF and FLC
# turntables), console text (line ends aside) and exit status. What the Windows build leaves
# out (GIF animations, choosing the colours of a true-colour picture) fails there with its
# reason.
#   gfxtool.sh WINE_STATE LINUX_BUILD WINDOWS_BUILD CORPUS
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(realpath "$1") linux=$(realpath "$2") windows=$(realpath "$3")
# Most inputs are the corpus's sample files: without the corpus the test is skipped.
if [ -z "${4:-}" ] || [ ! -d "$4" ]; then
  echo "skipped: no corpus of sample files (GFX_CORPUS or ../shared/corpus beside the checkout)"
  exit 77
fi
corpus=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

result() {
  if [ $# -eq 1 ]; then
    passed=$((passed + 1)); echo "ok: $1"
  else
    failed=$((failed + 1)); printf 'FAILED: %s\n' "$1"; shift; printf '  %s\n' "$@"
  fi
}

# The files of folder $1 (linux or windows) the last run wrote.
written() { (cd "$work/$1" && find . -type f -newer "$work/stamp" | sort); }

# Runs gfxtool ARGS in each folder; the console text goes beside the folders.
run() {
  # File times come from a clock that ticks every few milliseconds: a file written in the
  # stamp's own tick would not be newer than it.
  touch "$work/stamp"
  sleep 0.05
  (cd "$work/linux" && "$linux/tools/gfxtool/gfxtool" "$@" >../linux.out 2>../linux.err; echo $? >../linux.rc)
  (cd "$work/windows" && "$here/wine.sh" run "$state" "$windows/tools/gfxtool/gfxtool.exe" "$@" \
     >../windows.out 2>../windows.err </dev/null; echo $? >../windows.rc)
  for s in out err; do tr -d '\r' <"$work/windows.$s" >"$work/windows.$s.lf"; done
}

# NAME ARGS...: the same exit status, console text and files in both folders.
same() {
  local name=$1; shift
  run "$@"
  local bad=()
  cmp -s "$work/linux.rc" "$work/windows.rc" || bad+=("exit status $(cat "$work/linux.rc") vs $(cat "$work/windows.rc")")
  for s in out err; do
    cmp -s "$work/linux.$s" "$work/windows.$s.lf" || bad+=("std$s differs: $(diff "$work/linux.$s" "$work/windows.$s.lf" | head -5)")
  done
  local files
  files=$(diff <(written linux) <(written windows))
  [ -z "$files" ] || bad+=("different files written: $(tr '\n' ' ' <<<"$files")")
  while read -r f; do
    [ -f "$work/windows/$f" ] || continue
    cmp -s "$work/linux/$f" "$work/windows/$f" || bad+=("$f differs: $(cmp "$work/linux/$f" "$work/windows/$f" 2>&1 | head -1)")
  done < <(written linux)
  result "$name" "${bad[@]}"
}

# NAME REASON ARGS...: Linux succeeds, Windows fails (status 1) saying REASON.
leftout() {
  local name=$1 reason=$2; shift 2
  run "$@"
  local bad=()
  [ "$(cat "$work/linux.rc")" = 0 ] || bad+=("the Linux build failed: $(cat "$work/linux.err")")
  [ "$(cat "$work/windows.rc")" = 1 ] || bad+=("exit status $(cat "$work/windows.rc"), not 1")
  grep -qF "$reason" "$work/windows.err.lf" || bad+=("no reason given: $(cat "$work/windows.err.lf")")
  result "$name" "${bad[@]}"
}

mkdir -p "$work/linux" "$work/windows"
for f in "$corpus/bmp/bmpsuite/g/pal8.bmp" "$corpus/bmp/bmpsuite/g/pal4rle.bmp" \
         "$corpus/bmp/bmpsuite/g/rgb24.bmp" "$corpus/pcx/allegro5/mysha.pcx" \
         "$corpus/pcx/zigimg/test-bpp1.pcx" "$corpus/pal/ColorPaletteCodable/riff/arne-v20-16.pal" \
         "$corpus/flic/animator-pro/ANN2.FLI" "$linux/assets/torus.asc" "$linux/assets/cube.asc" \
         "$linux/assets/texture.pcx" "$linux/assets/SHADE.TBL"; do
  cp "$f" "$work/linux/" && cp "$f" "$work/windows/"
done

same "convert BMP to PCX" convert pal8.bmp pal8.pcx
same "convert PCX to BMP" convert mysha.pcx mysha.bmp
same "convert a 4-bit RLE BMP to GIF" convert pal4rle.bmp pal4rle.gif
same "convert a GIF back to BMP" convert pal4rle.gif pal4rle-back.bmp
same "convert a 1-bit PCX to BMP" convert test-bpp1.pcx bpp1.bmp
same "convert true colour onto a palette, dithered" convert --palette arne-v20-16.pal --dither rgb24.bmp rgb24.pcx
same "convert true colour onto grey" convert --palette grey rgb24.bmp rgb24grey.bmp
same "palette: RIFF to JASC" palette arne-v20-16.pal arne.jasc
same "palette: JASC to RIFF" palette arne.jasc arne.pal
same "palette of an image" palette --jasc mysha.pcx mysha.jasc
same "shade table of grey" shade grey.tbl
same "shade table of a palette" shade --dark 8 --light 4 --palette mysha.pcx mysha.tbl
same "texture from a picture" texture --table SHADE.TBL mysha.pcx tex.pcx
same "frames of an FLI" frames --first 2 --last 4 ANN2.FLI ann%02d.bmp
same "render the torus" render --angles 30,45,0 torus.asc torus.bmp
same "render flat, wire frame and depth buffer" render --shade flat --surface solid --depth-buffer --width 200 --height 150 --angles 10,20,30 cube.asc cube.pcx
same "render with a palette and perspective" render --palette mysha.pcx --perspective --surface texture --angles 60,0,15 torus.asc torus-pal.bmp
same "turntable as a GIF" turntable --frames 12 --width 160 --height 100 --quiet torus.asc turn.gif
same "turntable as an FLC" turntable --frames 12 --axis x --quiet torus.asc turn.flc
same "info" info pal8.bmp mysha.pcx arne-v20-16.pal ANN2.FLI SHADE.TBL turn.flc
same "info with palettes" info --palette pal4rle.bmp arne.jasc
same "a missing file" convert nothing.bmp out.pcx
same "an unknown command" spin torus.asc
leftout "frames of a GIF animation" "GIF animations are not supported by this build (it has no giflib)" \
  frames turn.gif turn%02d.bmp
leftout "choosing the colours of a true-colour picture" "not supported by this build (it has no libimagequant)" \
  convert rgb24.bmp rgb24.gif

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
