#!/usr/bin/env bash
# The window's single actions with the built-in keyboard and with the big one (512 keys, 32
# layers; bench/WyBigKeyboard.h), offscreen: the median time of each (window_bench), and the
# instructions each executes, counted by callgrind inside RunWindowAction only.
# Usage: bench/window.sh [build-dir]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$build" -j2 window_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
bench="$build/bench/window_bench"

"$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E '^BM_.*_median'

# Instructions per action: those collected inside RunWindowAction over the actions run.
per_action() {
  local out
  out=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --toggle-collect='*RunWindowAction*' "$bench" --benchmark_filter="^$1\$" \
    --benchmark_min_time=0.05 2>&1 >/dev/null)
  local collected runs
  collected=$(awk '/Collected/ {print $NF}' <<<"$out")
  runs=$(awk '/window actions run/ {print $NF}' <<<"$out")
  echo $((collected / runs))
}
printf '%-18s %16s %16s\n' action built-in big
for action in BM_Paint BM_HoverStep BM_ClickKey BM_FilterKey BM_OpenKeyboard BM_ProjectLoad \
  BM_ProjectSave; do
  printf '%-18s %16d %16d\n' "$action" "$(per_action "$action/0")" "$(per_action "$action/1")"
done
