#!/bin/sh
# The map's JSON read outside Wine by jq, as a CI step reads it. The e2e cases
# E2eMapCommand.PngAndJsonForScripts, E2eMapCommand.PressViewNamesTheChildOfAThirdThread and
# E2eMapCommand.WindowNamedInAnyScript (run here through the emulator) write their documents
# (map.json; press.json, the press view; unicode.json, a window named in three scripts) and what
# they planted in their target windows (planted-*.json) into a folder of the build tree; jq then
# checks the one against the other, and the CI step README.md shows (read from README.md, and
# the same in docs/command-line.md) must fail on the first window (half the maximize button, a
# gap in the top border). The names of the third window are
# spelled here, in this file's own UTF-8, and the legend file beside it must hold them too.
#   jq_reads_map_json.sh JQ FOLDER TEST_EXE [EMULATOR]
# Exit 77 (skipped) without jq.
jq=$1 dir=$2 exe=$3 emulator=${4:-}
# A folder of the Wine session's own (the name of its prefix), so that runs side by side in
# other sessions never write into it.
dir=$dir${WINEPREFIX:+-${WINEPREFIX##*/}}
[ -n "$jq" ] && [ -x "$jq" ] || { echo "jq not found (scripts/setup installs it)"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir" || exit 1
HITSCOPE_JSON_DIR="Z:$(printf '%s' "$dir" | tr / '\\')"
export HITSCOPE_JSON_DIR
$emulator "$exe" --gtest_filter=E2eMapCommand.PngAndJsonForScripts:E2eMapCommand.PressViewNamesTheChildOfAThirdThread:E2eMapCommand.WindowNamedInAnyScript ||
  exit 1
for f in map.json planted-map.json press.json planted-press.json unicode.json planted-unicode.json unicode-legend.txt; do
  [ -s "$dir/$f" ] || { echo "the e2e cases left no $f in $dir"; exit 1; }
done

# check DOCUMENT FILTER: the filter, with $p the planted facts, must hold on the document.
check() {
  "$jq" -e --slurpfile p "$dir/planted-$1" "\$p[0] as \$p | $2" "$dir/$1" >/dev/null || {
    echo "jq: $1 does not hold what was planted:"; cat "$dir/planted-$1"; exit 1
  }
}

check map.json '
  .view == "own"
  and .window.handle == $p.handle
  and .width == $p.width and .height == $p.height
  and ([.codes[] | select(.code == $p.code) | .points] == [$p.points])
  and ([.codes[] | select(.code == $p.code) | .rect] == [$p.rect])
  and ([.borders.zones[] | select(.name == "top") | .first_gaps] == [[$p.gap]])
  and .snap_layouts.reachable_percent == $p.reachable_percent
  and .receivers == []'

# The press view: the child among the receivers, with what it takes of the window's caption,
# maximize button and border codes; snap layouts 0, covered by the child.
check press.json '
  .view == "press"
  and ([.receivers[] | select(.handle == $p.child)] | length) == 1
  and (.receivers[] | select(.handle == $p.child)
       | .class == "HtTargetChild" and .points == $p.points and .rect == $p.rect
         and ([.takes[] | select(.name == "HTCAPTION" or .name == "HTMAXBUTTON")] == $p.takes)
         and ([.takes[] | select(.name != "HTCAPTION" and .name != "HTMAXBUTTON") | .points] | add) == $p.border)
  and .snap_layouts.reachable_percent == 0
  and .snap_layouts.covered_by == $p.child'

# Titles and classes in any script, whole: CJK, Cyrillic, an emoji; Cyrillic and German letters.
title='設定 Настройки 🙂' class='HtTargetКлючÄrger'
check unicode.json "
  .window.handle == \$p.handle
  and .window.title == \"$title\"
  and .window.class == \"$class\""
handle=$("$jq" -r .handle "$dir/planted-unicode.json")
first=$(head -n 1 "$dir/unicode-legend.txt" | tr -d '\r')
[ "$first" = "window $handle \"$title\", class \"$class\"" ] || {
  echo "the legend file does not name the window in UTF-8: $first"; exit 1
}

# README.md's CI step, read from the page so that the page and this test cannot part: false
# here, so jq -e exits 1.
pages=$(dirname "$0")/../..
step=$(sed -n "s/^jq -e '\(.*\)' map\.json\$/\1/p" "$pages/README.md")
[ -n "$step" ] && [ "$(printf '%s\n' "$step" | wc -l)" -eq 1 ] ||
  { echo "README.md shows no one CI step \"jq -e '...' map.json\""; exit 1; }
grep -qxF "jq -e '$step' map.json" "$pages/docs/command-line.md" ||
  { echo "docs/command-line.md does not show README.md's CI step: $step"; exit 1; }
"$jq" -e "$step" "$dir/map.json" >/dev/null
rc=$?
[ $rc -eq 1 ] || { echo "the CI step's jq exited $rc on a window with a gap (expected 1)"; exit 1; }
echo "jq read map.json (handle, size, the planted code's points and rectangle, the gap, the snap layouts share)"
echo "and press.json (the covering child among the receivers, what it takes, snap layouts 0 covered by it)"
echo "and unicode.json and its legend (a title and a class in other scripts, whole)"
