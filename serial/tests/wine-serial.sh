#!/usr/bin/env bash
# Runs a Windows test program under Wine with COM201 mapped onto the pseudo-terminal of a
# simulated keyboard and COM202 onto a plain file; the program finds them in
# ORVANE_SIM_PORT and ORVANE_FILE_PORT.
# Usage: wine-serial.sh <orvane-sim> <wine-run.sh> <Wine prefix> <program.exe> [arguments...]
set -eu
sim=$1 wine_run=$2 prefix=$3
shift 3

work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  rm -f "$prefix/dosdevices/com201" "$prefix/dosdevices/com202"
  rm -rf "$work"
}
trap cleanup EXIT

"$wine_run" "$prefix" cmd /c exit  # makes the prefix when it is new
"$sim" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do
  [ -s "$work/sim.out" ] && break
  sleep 0.05
done
terminal=$(head -n 1 "$work/sim.out")
[ -c "$terminal" ] || { echo "orvane-sim gave no terminal"; exit 1; }
touch "$work/port-file"
ln -sfn "$terminal" "$prefix/dosdevices/com201"
ln -sfn "$work/port-file" "$prefix/dosdevices/com202"

ORVANE_SIM_PORT=COM201 ORVANE_FILE_PORT=COM202 "$wine_run" "$prefix" "$@"
