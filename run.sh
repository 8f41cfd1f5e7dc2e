#!/usr/bin/env bash
# Installs what is missing, builds and starts the demo.
#   ./run.sh [MODEL.asc] [OPTIONS]   spinview on the bundled torus, or on the model given
#   ./run.sh spinwin                 the Windows front end
set -euo pipefail
cd "$(dirname "$0")"
case "${1:-}" in
  --help | -h)
    cat <<'EOF'
Usage: ./run.sh [MODEL.asc] [/z[N]] [/d[N]] [/vSVGA]   spinview on a model
       ./run.sh spinwin                               the Windows viewer
       ./run.sh --help                                this text

Installs the Debian packages that are missing, builds into build/, then runs the demo.
MODEL.asc is a path, or the name of a sample model in build/demo/ (cube.asc, sphere.asc,
torus.asc, teapot.asc, house.asc); without one the torus spins. Arguments that start with
'/' (and name no file) are spinview's options: /z zoom, /d distance, /vSVGA for 640x400.
With a display and a terminal the model spins in a window (Esc or the close box ends it);
otherwise a short key script runs headless and the last frame is written to
build/snapshots/. spinwin opens in a window with a display, else runs a headless script.
EOF
    exit 0
    ;;
esac
scripts/bootstrap.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec scripts/demo.sh "$@"
