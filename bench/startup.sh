#!/usr/bin/env bash
# Start-up time and peak memory of the Orvane window against a bare Qt window of the same
# size, both as whole processes, offscreen; the instructions each executes and its peak
# memory, and those of a plain Qt window with the same kinds of controls and as much text (the
# yardstick of the start-up work); then the longest poll tick against the simulated keyboard.
# Usage: bench/startup.sh [build-dir]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j2 startup_bench startup_bench_bare startup_bench_plain startup_bench_ticks >/dev/null
export QT_QPA_PLATFORM=offscreen
orvane="$build/bench/startup_bench"
bare="$build/bench/startup_bench_bare"
plain="$build/bench/startup_bench_plain"

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine --warmup 3 --runs 30 --export-json "$json" -N "$orvane" "$bare" >/dev/null 2>&1 ||
  hyperfine --warmup 3 --runs 30 --export-json "$json" "$orvane" "$bare" >/dev/null
read -r t_orvane t_bare < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"] * 1000, r[1]["median"] * 1000)' "$json")

peak() {  # median peak resident set (KiB) over five runs
  for _ in 1 2 3 4 5; do
    /usr/bin/time -v "$1" 2>&1 >/dev/null | awk -F: '/Maximum resident/ {print $2+0}'
  done | sort -n | sed -n 3p
}
m_orvane=$(peak "$orvane")
m_bare=$(peak "$bare")
m_plain=$(peak "$plain")

# Instructions executed: repeatable where wall-clock times on a shared machine are not.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 |
    awk '/Collected/ {print $NF}'
}
i_orvane=$(instructions "$orvane")
i_bare=$(instructions "$bare")
i_plain=$(instructions "$plain")

printf 'start-up median: orvane %.1f ms, bare window %.1f ms, ratio %.2f\n' \
  "$t_orvane" "$t_bare" "$(echo "$t_orvane / $t_bare" | bc -l)"
printf 'peak memory:     orvane %d KiB, bare window %d KiB, ratio %.2f\n' \
  "$m_orvane" "$m_bare" "$(echo "$m_orvane / $m_bare" | bc -l)"
printf 'peak memory:     orvane %d KiB, plain window %d KiB, ratio %.2f\n' \
  "$m_orvane" "$m_plain" "$(echo "$m_orvane / $m_plain" | bc -l)"
printf 'instructions:    orvane %d, bare window %d, ratio %.2f\n' \
  "$i_orvane" "$i_bare" "$(echo "$i_orvane / $i_bare" | bc -l)"
printf 'instructions:    orvane %d, plain window %d, ratio %.2f\n' \
  "$i_orvane" "$i_plain" "$(echo "$i_orvane / $i_plain" | bc -l)"
umockdev-wrapper "$build/bench/startup_bench_ticks" 2>/dev/null | sed 's/^/poll tick:       /'
