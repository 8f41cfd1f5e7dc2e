#!/usr/bin/env bash
# spinwin.exe under Wine as a person uses it: the model chosen in the system's file dialog,
# menus and toolbar driven with xdotool, and after each step the window's client area, as
# the screen shows it, the same picture as the headless subset's snapshot of the same state
# and size. File/Exit and the close box ask the exit question.
#   spinwin.sh WINE_STATE LINUX_BUILD WINDOWS_BUILD
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(realpath "$1") linux=$(realpath "$2") windows=$(realpath "$3")
work=$(mktemp -d)
exe="$windows/apps/spinwin/spinwin.exe" wininfo="$windows/tests/windows/wininfo.exe"
title="3D Demo for Windows"
failed=0 passed=0 pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  if [ "$failed" -eq 0 ]; then rm -rf "$work"; else echo "pictures kept in $work"; fi
}
trap cleanup EXIT
eval "$("$here/wine.sh" env "$state")" || exit 1
check() { if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi; }
fail() { echo "FAILED: $*"; return 1; }

mkdir -p "$work/models"
cp "$linux/assets/SHADE.TBL" "$work/"
cp "$linux/assets/torus.asc" "$linux/assets/texture.pcx" "$work/models/"

# The Wine desktop, where every Windows window is drawn.
desktop=$(xdotool search --name 'Wine desktop' 2>/dev/null | head -1)
(cd "$work" && exec wine "$exe" >"$work/spinwin.log" 2>&1 </dev/null) &
pid=$!
info=$(wine "$wininfo" "$title" 20 | tr -d "\r") || { fail "spinwin.exe shows no window: $(cat "$work/spinwin.log")"; exit 1; }
[ -n "$desktop" ] || desktop=$(xdotool search --name 'Wine desktop' | head -1)
read -r _ wx wy ww wh <<<"$(grep '^window' <<<"$info")"
read -r _ cx cy cw ch <<<"$(grep '^client' <<<"$info")"
echo "window $ww x $wh at $wx,$wy; client $cw x $ch at $cx,$cy"

click() { xdotool mousemove --window "$desktop" "$1" "$2" click 1; }
# The centre of toolbar button i, in the client area.
X=(6 33 70 97 124 161 188 215 252 279 311 338 370 397)
button() { click $((cx + X[$1] + 13)) $((cy + 15)); }
# The pointer leaves the window first, so that no tooltip covers the picture.
shot() { xdotool mousemove --window "$desktop" 1000 740; sleep "${2:-1}"; import -window "$desktop" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/wine$1.png"; }

# The steps: their names and what the headless script does for each.
names=("File/Open, the torus chosen in the dialog" "Shade/Flat" "the Solid button" "Move/Forward"
  "the Wireframe button")
commands=("menu File/Open; file models/torus.asc; ticks 3" "menu Shade/Flat; ticks 1"
  "$(printf 'click %d 15' $((X[6] + 13))); ticks 1" "menu Move/Forward; ticks 1"
  "$(printf 'click %d 15' $((X[7] + 13))); ticks 1")
# First on the headless subset, whose window gets the same client area: its frame is 8 pixels
# wider and its caption and menu bar 44 pixels higher than the client area.
headless="resize $((cw + 8)) $((ch + 44)); "
for i in "${!commands[@]}"; do headless+="${commands[$i]}; snapshot $work/subset$i.png; "; done
(cd "$work" && env -u DISPLAY WIN_VIDEO=headless WIN_SCRIPT="${headless}close; answer OK" \
  "$linux/apps/spinwin/spinwin" >/dev/null 2>"$work/subset.log" </dev/null) ||
  { fail "the headless spinwin failed: $(cat "$work/subset.log")"; failed=$((failed + 1)); }

# Step i has just been done under Wine: the client area must come to show the subset's
# picture within 10 seconds.
n=0
step() {
  local differ=
  for _ in $(seq 20); do
    shot $n 0.5
    differ=$(compare -metric AE "$work/subset$n.png" "$work/wine$n.png" "$work/diff$n.png" 2>&1)
    [ "$differ" = 0 ] && break
  done
  if [ "$differ" = 0 ]; then
    passed=$((passed + 1)); echo "ok: ${names[$n]}: the same $cw x $ch picture"
  else
    failed=$((failed + 1)); fail "${names[$n]}: $differ pixels differ (wine$n.png, subset$n.png, diff$n.png)"
  fi
  n=$((n + 1))
}
# Waits for a window of the class to appear (a dialog is "#32770").
appears() { wine "$wininfo" "class:$1" 10 >/dev/null || fail "no $1 window appeared"; }

click $((cx + 16)) $((cy - 10)) # File
sleep 0.5
xdotool key o
appears '#32770'
xdotool type --delay 20 'models\torus.asc'
xdotool key Return
step
xdotool key alt+s f
step
button 6
step
xdotool key alt+m f
step
button 7
step

# File/Exit asks; Cancel keeps the program. The close box asks again; OK ends it.
xdotool key alt+f e
if q=$(wine "$wininfo" Exit 5) && grep -q 'Exit 3D Demo?' <<<"$q"; then
  passed=$((passed + 1)); echo "ok: File/Exit asks \"Exit 3D Demo?\""
else
  fail "File/Exit asks no exit question: $q"; failed=$((failed + 1))
fi
xdotool key Escape
sleep 0.5
kill -0 "$pid" 2>/dev/null && { passed=$((passed + 1)); echo "ok: Cancel keeps spinwin"; } ||
  { fail "spinwin ended after Cancel"; failed=$((failed + 1)); }
click $((wx + ww - 12)) $((wy + 12)) # the close box
if q=$(wine "$wininfo" Exit 5) && grep -q 'Exit 3D Demo?' <<<"$q"; then
  passed=$((passed + 1)); echo "ok: the close box asks \"Exit 3D Demo?\""
else
  fail "the close box asks no exit question: $q"; failed=$((failed + 1))
fi
# The box does not always have the keyboard when it shows: a click on its caption gives
# it the keyboard before Return, again while it is still up.
for _ in 1 2 3; do
  box=$(grep '^window' <<<"$(tr -d '\r' <<<"$q")")
  read -r _ bx by bw _ <<<"$box"
  [ -n "${bw:-}" ] && click $((bx + bw / 2)) $((by + 8))
  xdotool key Return
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null || break
  q=$(wine "$wininfo" Exit 1) || break
done
if kill -0 "$pid" 2>/dev/null; then
  fail "spinwin.exe still runs after OK"; failed=$((failed + 1))
else
  wait "$pid"; rc=$?; pid=
  [ "$rc" -eq 0 ] && { passed=$((passed + 1)); echo "ok: OK ends spinwin.exe"; } ||
    { fail "spinwin.exe ended with status $rc"; failed=$((failed + 1)); }
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
