#!/usr/bin/env bash
# rsfc.exe and prfdump.exe under Wine against their Linux builds: the same scripts and frame
# files in two folders, the same vorlane.prf, console text (line ends aside) and exit status.
#   rsfc.sh WINE_STATE LINUX_BUILD WINDOWS_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(realpath "$1") linux=$(realpath "$2") windows=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 passed=0

# Runs PROGRAM (rsfc or prfdump) with ARGS in $work/linux and $work/windows and compares.
both() {
  local name=$1 exe=$2 sub=$3; shift 3
  (cd "$work/linux" && "$linux/$sub/$exe" "$@" >../linux.out 2>../linux.err; echo $? >../linux.rc)
  (cd "$work/windows" && "$here/wine.sh" run "$state" "$windows/$sub/$exe.exe" "$@" >../windows.out 2>../windows.err </dev/null
   echo $? >../windows.rc)
  local bad=()
  cmp -s "$work/linux.rc" "$work/windows.rc" || bad+=("exit status $(cat "$work/linux.rc") vs $(cat "$work/windows.rc")")
  for s in out err; do
    tr -d '\r' <"$work/windows.$s" >"$work/windows.$s.lf"
    cmp -s "$work/linux.$s" "$work/windows.$s.lf" || bad+=("std$s differs: $(diff "$work/linux.$s" "$work/windows.$s.lf" | head -5)")
  done
  if [ -e "$work/linux/vorlane.prf" ] || [ -e "$work/windows/vorlane.prf" ]; then
    cmp "$work/linux/vorlane.prf" "$work/windows/vorlane.prf" >/dev/null 2>&1 || bad+=("vorlane.prf differs")
  fi
  if [ ${#bad[@]} -eq 0 ]; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failed=$((failed + 1)); printf 'FAILED: %s\n' "$name"; printf '  %s\n' "${bad[@]}"
  fi
}

# Writes the same file into both folders.
put() { printf "$2" >"$work/linux/$1"; printf "$2" >"$work/windows/$1"; }

mkdir -p "$work/linux" "$work/windows"
# Frame files whose pixels hold the bytes a text-mode file would change (CR, LF, Ctrl-Z).
put h1.spr '\002\000\002\000\015\012\032\377'
put h2.spr '\001\000\001\000\012'
put notes.txt 'line one\r\nline two\n\032after\n'
put main.rsf '; shapes, a stored file and a script with both kinds of line end\r\nEXT SPR\nSHAPE hero\r\nOFFSET 3 4\nFRAME h1\nFRAME h2 OFFSET -1 -2\r\nBOUND 10 -20 30\nSTORE notes.txt\nSHAPE imp\nFRAME h2 OFFSET 7 8\n'
both "rsfc writes a new vorlane.prf" rsfc rsfc
both "prfdump lists it" prfdump tools/prfdump
both "prfdump names a file" prfdump tools/prfdump vorlane.prf
put main.rsf 'EXT SPR\nSHAPE third\nFRAME h1\nFRAME h1\n'
both "rsfc adds to an existing vorlane.prf" rsfc rsfc
both "prfdump lists the grown file" prfdump tools/prfdump
put main.rsf 'SHAPE lost\nFRAME missing\n'
both "rsfc on a missing frame file" rsfc rsfc
rm -f "$work"/*/main.rsf
put empty.prf ''
both "prfdump on an empty file" prfdump tools/prfdump empty.prf
both "rsfc without main.rsf" rsfc rsfc
both "prfdump on a missing file" prfdump tools/prfdump nothing.prf

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
