#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need
# (clang 14 and its sanitizer runtimes, libFuzzer and symbolizer for the
# sanitizer build and the fuzz targets).
# Packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-gtk-platformtheme
  # The window type of dialogs goes to the X server directly (runtime/ui/wmhints.cpp).
  libxcb1-dev
  unixodbc-dev odbcinst libsqliteodbc odbc-postgresql postgresql
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 xvfb xauth poppler-utils enscript ghostscript
  # Chinese and Korean glyphs, which the Liberation fonts lack: font
  # fallback finds them for descriptions and scripts in GBK or CP949.
  fonts-wqy-microhei fonts-nanum
  clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
