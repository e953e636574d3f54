#!/bin/sh
# The map's JSON read outside Wine by jq, as a CI step reads it. The e2e case
# E2eMapCommand.PngAndJsonForScripts (run here through the emulator) writes the document and
# what it planted in its target window into a folder of the build tree; jq then checks the
# one against the other, and the README's CI step must fail on that window (half the maximize
# button, a gap in the top border).
#   jq_reads_map_json.sh JQ FOLDER TEST_EXE [EMULATOR]
# Exit 77 (skipped) without jq.
jq=$1 dir=$2 exe=$3 emulator=${4:-}
[ -n "$jq" ] && [ -x "$jq" ] || { echo "jq not found (scripts/setup installs it)"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir" || exit 1
HITSCOPE_JSON_DIR="Z:$(printf '%s' "$dir" | tr / '\\')"
export HITSCOPE_JSON_DIR
$emulator "$exe" --gtest_filter=E2eMapCommand.PngAndJsonForScripts || exit 1
for f in map.json planted.json; do
  [ -s "$dir/$f" ] || { echo "the e2e case left no $f in $dir"; exit 1; }
done

"$jq" -e --slurpfile p "$dir/planted.json" '
  $p[0] as $p
  | .window.handle == $p.handle
    and .width == $p.width and .height == $p.height
    and ([.codes[] | select(.code == $p.code) | .points] == [$p.points])
    and ([.codes[] | select(.code == $p.code) | .rect] == [$p.rect])
    and ([.borders.zones[] | select(.name == "top") | .first_gaps] == [[$p.gap]])
    and .snap_layouts.reachable_percent == $p.reachable_percent
' "$dir/map.json" >/dev/null || { echo "jq: map.json does not hold what was planted:"; cat "$dir/planted.json"; exit 1; }

# The README's CI step: false here, so jq -e exits 1.
"$jq" -e '.snap_layouts.reachable_percent >= 90 and ([.borders.zones[].gaps] | add) == 0' "$dir/map.json" >/dev/null
rc=$?
[ $rc -eq 1 ] || { echo "the CI step's jq exited $rc on a window with a gap (expected 1)"; exit 1; }
echo "jq read map.json: handle, size, the planted code's points and rectangle, the gap, the snap layouts share"
