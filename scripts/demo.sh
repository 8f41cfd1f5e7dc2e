#!/usr/bin/env bash
# The demo, once the build is done (./run.sh builds first):
#   scripts/demo.sh [MODEL.asc] [OPTIONS]   spinview on the bundled torus, or on the model
#                                          given (a path, or a sample model's name), with
#                                          spinview's options (/vSVGA, /z300 ...)
#   scripts/demo.sh spinwin       the Windows front end: in a window with a display, else
#                                 headless through a short script, writing its last frame
# With a display and a terminal it runs as a person uses it: the credit, a key to go on, the
# model spinning in a window under the key commands until Esc, then the frame rate. Without
# them it runs headless through a short key script that spins the model under every shading
# and surface method, and writes the last frame to a PNG.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${GFX_BUILD_DIR:-$top/build}
# The demo's own texture and shade table, beside the sample models.
assets=$build/demo

if [ "${1:-}" = spinwin ]; then
  spinwin=$build/apps/spinwin/spinwin
  if [ ! -x "$spinwin" ]; then
    echo "spinwin is not built yet."
    exit 1
  fi
  # The file dialog opens in the data directory, where SHADE.TBL lies beside the models.
  cd "$assets"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    WIN_VIDEO=${WIN_VIDEO:-gtk} exec "$spinwin"
  fi
  # Headless: the torus through the file dialog, set turning from the toolbar, then the
  # shading and surface methods by menu and by toolbar, ending with Gouraud-shaded texture
  # mapping; the last frame is written when the window closes.
  mkdir -p "$build/snapshots"
  snapshot=$build/snapshots/spinwin-torus.png
  rm -f "$snapshot"
  script="menu File/Open; file torus.asc; click 265 15; click 324 15; click 324 15; ticks 20
    menu Shade/Flat; ticks 20; menu \"Shade/No Shading\"; ticks 20; click 201 15; ticks 20
    click 228 15; ticks 20; menu Mesh/Solid; ticks 20; click 110 15; ticks 20; click 83 15; ticks 20
    menu Mesh/Wireframe; ticks 20; click 174 15; ticks 20; menu File/Exit; answer OK"
  WIN_VIDEO=headless WIN_SCRIPT=$script WIN_SNAPSHOT=$snapshot "$spinwin" </dev/null
  if [ -f "$snapshot" ]; then
    echo "Snapshot of the last frame: $snapshot"
  fi
  exit 0
fi

# An argument naming a file (as given, or among the sample models of the data directory) is
# the model, the others are options.
model=$assets/torus.asc
options=()
for arg in "$@"; do
  if [ -f "$arg" ]; then
    model=$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")
  elif [ "${arg#/}" = "$arg" ] && [ -f "$assets/$arg" ]; then
    model=$assets/$arg
  elif [ "${arg#/}" != "$arg" ] && [ "${arg#/*/}" = "$arg" ]; then
    options+=("$arg")
  else
    echo "demo: no model file $arg (here or in $assets)" >&2
    exit 1
  fi
done

# Run from the data directory, where SHADE.TBL and texture.pcx lie.
cd "$assets"
model=$(realpath -s --relative-to=. "$model")
spinview=$build/apps/spinview/spinview

if { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; } && [ -t 0 ] && [ -t 1 ]; then
  PC_VIDEO=${PC_VIDEO:-sdl} exec "$spinview" ${options[@]+"${options[@]}"} "$model"
fi

# Headless: a key to pass the prompt, a spin about X and Y, then every method in turn, ending
# with Gouraud-shaded texture mapping for the snapshot.
mkdir -p "$build/snapshots"
snapshot=$build/snapshots/spinview-$(basename "$model" .asc).png
rm -f "$snapshot"
keys="SPACE ~2 X*2 Y*3 Z ~30 F ~30 N ~30 S ~30 F ~30 G ~30 W ~30 N ~30 T ~30 G ~30 ESC"
PC_VIDEO=headless PC_KEYS=$keys PC_SNAPSHOT=$snapshot "$spinview" ${options[@]+"${options[@]}"} "$model" </dev/null
if [ -f "$snapshot" ]; then
  echo "Snapshot of the last frame: $snapshot"
fi
