#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vexholmtract in the current folder
# (the program keeps its settings file vx.ini in the folder it starts in, and
# seeds its report definitions from default.txt there: a copy of the shipped
# definitions is put there when the folder has none).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh"
[ -e default.txt ] || cp "$here/build/app/default.txt" default.txt
exec "$here/build/app/vexholmtract" "$@"
