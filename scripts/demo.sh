#!/usr/bin/env bash
# Starts spinview on the model given (as far as the program is built today).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
exec "$top/build/apps/spinview/spinview" "$@"
