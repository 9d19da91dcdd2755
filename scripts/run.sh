#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vexholmtract in the current folder
# (the program keeps its settings file vx.ini in the folder it starts in).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
exec "$here/build/app/vexholmtract" "$@"
