#!/usr/bin/env bash
# Builds into ./build-asan with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang 14) and runs every test there. Any report fails the test that made
# it: undefined behaviour and memory errors stop the program at once, leaks
# fail it at exit. Only leaks inside the ODBC drivers and system libraries are
# suppressed, each by name, in scripts/lsan.supp.
# VX_JOBS sets the build's parallelism (default: one job per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
source "$here/scripts/sanitizer-env.sh"
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DVX_SANITIZE=ON -DVX_BUILD_BENCH=OFF "$@"
cmake --build "$here/build-asan" --parallel "${VX_JOBS:-$(nproc)}"
cd "$here/build-asan"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "${VX_JOBS:-$(nproc)}" --timeout 600
