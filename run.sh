#!/usr/bin/env bash
# Installs what is missing, builds and starts the demo.
#   ./run.sh [MODEL.asc]     spinview on the bundled torus, or on the model given
#   ./run.sh spinwin         the Windows front end
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
exec scripts/demo.sh "$@"
