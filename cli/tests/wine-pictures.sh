#!/usr/bin/env bash
# The pictures of orvane-cli.exe as it is installed (the files the installer and the zip
# hold) carry the legends the Linux orvane-cli draws: Latin, symbols and the Japanese "★未"
# of a code the dictionary lacks. Both PNGs, blurred by a pixel and a half so that the two
# font rasterisers' edges do not count, differ in almost no pixel (a box for every glyph
# differs in thousands, a missing Japanese font in over a hundred), and the PDF embeds its
# fonts.
# Usage: wine-pictures.sh <Linux orvane-cli> <project> <Windows build folder> <Wine prefix>
set -u -o pipefail
cli=$1 project=$2 build=$3 prefix=$4
wine_run=$(dirname "$0")/../../cmake/wine-run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

cmake --install "$build" --prefix "$work/stage" >/dev/null || exit 1
sed 's/^0-0=0$/0-0=254/; s/^0-2=0$/0-2=254/' "$project" >"$work/labels.kmp"
for picture in layer.png layers.pdf; do
  "$cli" render "$work/labels.kmp" -o "$work/linux-$picture" >/dev/null || fail "Linux $picture"
  "$wine_run" "$prefix" "$work/stage/orvane-cli.exe" render "$(windows_path "$work/labels.kmp")" \
    -o "$(windows_path "$work/windows-$picture")" >/dev/null || fail "Windows $picture"
done

for side in linux windows; do
  convert "$work/$side-layer.png" -colorspace gray -blur 0x1.5 "$work/$side-blurred.png"
done
differing=$(compare -metric AE -fuzz 20% "$work/linux-blurred.png" "$work/windows-blurred.png" \
  null: 2>&1)
if ! [[ "$differing" =~ ^[0-9]+$ ]] || [ "$differing" -gt 40 ]; then
  fail "the Windows PNG's legends differ from the Linux one's: $differing pixels"
fi

grep -aq /FontFile2 "$work/windows-layers.pdf" || fail "the Windows PDF embeds no font"
exit $status
