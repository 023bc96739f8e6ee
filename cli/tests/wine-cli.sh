#!/usr/bin/env bash
# orvane-cli.exe under Wine against the simulated keyboard on a COM port gives what the
# Linux orvane-cli gives against the same keyboard: the same lines (the port named as the
# command names it) and byte for byte the same project files; check finds every rule
# holding on both. Runs inside cmake/wine-with-sim.sh, which puts the keyboard on
# $ORVANE_SIM_PORT.
# Usage: wine-cli.sh <Linux orvane-cli> <project> <command that runs orvane-cli.exe...>
set -u -o pipefail
cli=$1 project=$2
shift 2
run_windows=("$@")
port=$ORVANE_SIM_PORT node=$ORVANE_SIM_TERMINAL
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
on_windows() { "${run_windows[@]}" "$@" 2>&1 | tr -d '\r'; }
on_linux() { "$cli" "$@" 2>&1 | sed "s|$node|$port|g"; }
same() {  # <what> <Windows output> <Linux output>
  if [ "$2" != "$3" ]; then
    printf '%s differs.\nWindows:\n%s\nLinux:\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

same "info" "$(on_windows info "$port")" "$(on_linux info "$node")"
# The file as each names it, then the same words.
after_file() { sed 's|^[^ ]*: ||'; }
same "pull" "$(on_windows pull "$port" -o "$(windows_path "$work/windows.kmp")" | after_file)" \
  "$(on_linux pull "$node" -o "$work/windows.kmp" | after_file)"
mv "$work/windows.kmp" "$work/linux.kmp"
on_windows pull "$port" -o "$(windows_path "$work/windows.kmp")" >/dev/null
cmp "$work/windows.kmp" "$work/linux.kmp" || { echo "the pulled projects differ"; status=1; }

# A project that differs from the keyboard: written, read back and verified.
same "push" "$(on_windows push "$port" "$(windows_path "$project")")" \
  "$(on_linux push "$node" "$project")"
on_windows pull "$port" -o "$(windows_path "$work/windows-after.kmp")" >/dev/null
on_linux pull "$node" -o "$work/linux-after.kmp" >/dev/null
cmp "$work/windows-after.kmp" "$work/linux-after.kmp" ||
  { echo "the projects pulled after push differ"; status=1; }

same "led" "$(on_windows led "$port" FF8000)" "$(on_linux led "$node" FF8000)"
check=$(on_windows check "$port" --eeprom)
same "check" "$check" "$(on_linux check "$node" --eeprom)"
if grep -qv ' ok$' <<<"$check"; then
  printf 'check under Wine found a rule that does not hold:\n%s\n' "$check"
  status=1
fi
same "led 2" "$(on_windows led "$port" 0000ff --led 2)" "$(on_linux led "$node" 0000ff --led 2)"

# Folders and files named in Japanese, in Cyrillic and with blanks and an emoji: every
# command finds the files the one before wrote, and writes the bytes the Linux one writes.
# Runs one command on both in $folder: <what> <file written or ''> <arguments, @ standing
# for the folder, % for the port>...
on_both() {
  local what=$1 file=$2 at_windows at_linux
  shift 2
  at_windows="$(windows_path "$windows")\\" at_linux=$linux/
  local args_windows=("${@//@/$at_windows}") args_linux=("${@//@/$at_linux}")
  args_windows=("${args_windows[@]//%/$port}") args_linux=("${args_linux[@]//%/$node}")
  local out_windows out_linux
  out_windows=$(on_windows "${args_windows[@]}")
  out_linux=$(on_linux "${args_linux[@]}")
  same "$what in $folder" "${out_windows//"$at_windows"/@}" "${out_linux//"$at_linux"/@}"
  if [ -n "$file" ] && ! cmp -s "$windows/$file" "$linux/$file"; then
    echo "$what in $folder: $file differs or is missing"
    status=1
  fi
}
for folder in 'ファーム' 'Документы' 'my keyboard 🎹'; do
  windows=$work/$folder/windows linux=$work/$folder/linux
  mkdir -p "$windows" "$linux"
  on_both pull 'テスト.kmp' pull % -o '@テスト.kmp'
  on_both new 'новый 😀.kmp' new -o '@новый 😀.kmp' --firmware '@'
  on_both export 'キーマップ.h' export '@テスト.kmp' -o '@キーマップ.h'
  on_both layout '配列.json' layout '@テスト.kmp' -o '@配列.json'
  for picture in '絵.png' '絵.pdf' '絵.svg'; do
    on_both render '' render '@テスト.kmp' -o "@$picture"
    [ -s "$windows/$picture" ] || { echo "render in $folder: no $picture"; status=1; }
  done
  on_both push '' push % '@テスト.kmp'
done
# An output that is no plain file is refused before the keyboard is asked anything.
for target in NUL 'C:\windows\con.txt'; do
  output=$(on_windows pull "$port" -o "$target")
  code=$?
  if [ "$code" -ne 1 ] || [ "$output" != "orvane-cli: cannot write $target: it is a device" ]; then
    printf 'pull -o %s: status %s, output:\n%s\n' "$target" "$code" "$output"
    status=1
  fi
done
# "-o -" gives standard output the bytes the Linux program gives, LF line ends and all.
"${run_windows[@]}" export "$(windows_path "$project")" -o - >"$work/windows.h" 2>/dev/null
"$cli" export "$project" -o - >"$work/linux.h"
cmp "$work/windows.h" "$work/linux.h" || { echo "export -o - differs"; status=1; }

# A port that does not exist: the Windows reason, exit status 1.
output=$(on_windows info COM209)
code=$?
if [ "$code" -ne 1 ] || [[ "$output" != *"COM209"* ]]; then
  printf 'info COM209: status %s, output:\n%s\n' "$code" "$output"
  status=1
fi
exit $status
