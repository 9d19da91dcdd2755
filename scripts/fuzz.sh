#!/usr/bin/env bash
# Builds the fuzz targets into ./build-fuzz (clang 14, libFuzzer, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs all of them at
# once for VX_FUZZ_SECONDS each (default 60). Each starts from the seeds its
# vx_fuzz() line names, and from the files the tests left in VX_FIXTURES when
# that is set. A crash, a leak, a hang, running out of memory or undefined
# behaviour fails the run; the input that caused it is printed in base64 with
# the command that replays it.
# VX_JOBS sets the build's parallelism (default: one job per core).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
source "$here/scripts/sanitizer-env.sh"
build="$here/build-fuzz"
rm -rf "$build/fuzz-runs" # configuring writes one file per target that exists now
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVX_BUILD_FUZZ=ON -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF "$@"
cmake --build "$build" --parallel "${VX_JOBS:-$(nproc)}"

seconds="${VX_FUZZ_SECONDS:-60}"
work="$build/fuzz-work"
rm -rf "$work"
mkdir -p "$work"
names=()
binaries=()
pids=()
for run in "$build"/fuzz-runs/*.txt; do
  name="$(basename "$run" .txt)"
  corpus="$work/$name/corpus"
  mkdir -p "$corpus" "$work/$name/found"
  binary=""
  options=()
  while IFS='=' read -r key value; do
    case "$key" in
      binary) binary="$value" ;;
      option) options+=("$value") ;;
      seed) if [ -d "$value" ]; then cp -r "$value/." "$corpus/"; else cp "$value" "$corpus/"; fi ;;
      fixture) if [ -n "${VX_FIXTURES:-}" ] && [ -d "$VX_FIXTURES/$value" ]; then
                 cp -r "$VX_FIXTURES/$value/." "$corpus/"
               fi ;;
    esac
  done < "$run"
  # Each target works in a folder of its own: some write their input to a file.
  (cd "$work/$name" && exec "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$work/$name/found/" "${options[@]}" "$corpus") \
    > "$work/$name/log" 2>&1 &
  names+=("$name")
  binaries+=("$(realpath --relative-to="$here" "$binary")")
  pids+=("$!")
done

failed=0
for i in "${!names[@]}"; do
  name="${names[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz $name: passed, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$') runs"
    continue
  fi
  failed=$((failed + 1))
  echo "fuzz $name: FAILED"
  # The log without libFuzzer's progress lines.
  grep -avE '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|INITED|RELOAD) ' "$work/$name/log" || true
  for input in "$work/$name"/found/*; do
    [ -e "$input" ] || continue
    file="$(basename "$input")"
    echo "--- $file ($(stat -c %s "$input") bytes); to replay it, from the repository root:"
    echo "base64 -d > $file <<'END'"
    base64 "$input"
    echo "END"
    echo "${binaries[$i]} $file"
  done
done
echo "fuzz: $(( ${#names[@]} - failed )) passed, $failed failed"
[ "$failed" -eq 0 ]
