#!/usr/bin/env bash
# Start-up time and peak memory of the Orvane window against a bare Qt window of the same
# size, both as whole processes, offscreen; the instructions each executes and its peak
# memory, and those of a plain Qt window with the same kinds of controls and as much text (the
# yardstick of the start-up work); then the longest poll tick against the simulated keyboard.
# Last, start-up with a project file of the built-in keyboard against start-up with one of a
# keyboard of 512 keys and 32 layers (bench/WyBigKeyboard.h), both made with orvane-cli new.
# Usage: bench/startup.sh [build-dir]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j2 startup_bench startup_bench_bare startup_bench_plain startup_bench_ticks \
  make_big_keyboard orvane-cli >/dev/null
export QT_QPA_PLATFORM=offscreen
orvane="$build/bench/startup_bench"
bare="$build/bench/startup_bench_bare"
plain="$build/bench/startup_bench_plain"

json=$(mktemp)
projects=$(mktemp -d)
trap 'rm -rf "$json" "$projects"' EXIT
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
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 |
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

# Start-up with a project: the built-in keyboard's against the big keyboard's.
"$build/bench/make_big_keyboard" "$projects"
"$build/cli/orvane-cli" new -o "$projects/built-in.kmp" >/dev/null
"$build/cli/orvane-cli" new -o "$projects/big.kmp" --firmware "$projects/firmware" \
  --layout "$projects/layout.json" >/dev/null
hyperfine --warmup 3 --runs 30 --export-json "$json" -N "$orvane $projects/built-in.kmp" \
  "$orvane $projects/big.kmp" >/dev/null 2>&1 ||
  hyperfine --warmup 3 --runs 30 --export-json "$json" "$orvane $projects/built-in.kmp" \
    "$orvane $projects/big.kmp" >/dev/null
read -r t_small t_big < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(r[0]["median"] * 1000, r[1]["median"] * 1000)' "$json")
i_small=$(instructions "$orvane" "$projects/built-in.kmp")
i_big=$(instructions "$orvane" "$projects/big.kmp")
printf 'with a project:  built-in keyboard %.1f ms, big keyboard %.1f ms, ratio %.2f\n' \
  "$t_small" "$t_big" "$(echo "$t_big / $t_small" | bc -l)"
printf 'with a project:  built-in keyboard %d, big keyboard %d instructions, ratio %.2f\n' \
  "$i_small" "$i_big" "$(echo "$i_big / $i_small" | bc -l)"
