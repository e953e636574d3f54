#!/bin/sh
# The map's JSON read outside Wine by jq, as a CI step reads it. The e2e cases
# E2eMapCommand.PngAndJsonForScripts and E2eMapCommand.PressViewNamesTheChildOfAThirdThread (run
# here through the emulator) write their documents (map.json; press.json, the press view) and
# what they planted in their target windows (planted-map.json, planted-press.json) into a
# folder of the build tree; jq then checks the one against the other, and the README's CI step
# must fail on the first window (half the maximize button, a gap in the top border).
#   jq_reads_map_json.sh JQ FOLDER TEST_EXE [EMULATOR]
# Exit 77 (skipped) without jq.
jq=$1 dir=$2 exe=$3 emulator=${4:-}
[ -n "$jq" ] && [ -x "$jq" ] || { echo "jq not found (scripts/setup installs it)"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir" || exit 1
HITSCOPE_JSON_DIR="Z:$(printf '%s' "$dir" | tr / '\\')"
export HITSCOPE_JSON_DIR
$emulator "$exe" --gtest_filter=E2eMapCommand.PngAndJsonForScripts:E2eMapCommand.PressViewNamesTheChildOfAThirdThread ||
  exit 1
for f in map.json planted-map.json press.json planted-press.json; do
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

# The README's CI step: false here, so jq -e exits 1.
"$jq" -e '.snap_layouts.reachable_percent >= 90 and ([.borders.zones[].gaps] | add) == 0' "$dir/map.json" >/dev/null
rc=$?
[ $rc -eq 1 ] || { echo "the CI step's jq exited $rc on a window with a gap (expected 1)"; exit 1; }
echo "jq read map.json (handle, size, the planted code's points and rectangle, the gap, the snap layouts share)"
echo "and press.json (the covering child among the receivers, what it takes, snap layouts 0 covered by it)"
