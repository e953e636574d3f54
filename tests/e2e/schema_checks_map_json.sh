#!/bin/sh
# The map's JSON documents against docs/map.schema.json with a real validator (Debian's
# python3-jsonschema), outside Wine, and the states block read by jq as a CI step reads it. The
# e2e cases that write documents (own view, press view, a window titled in several scripts,
# the states check of a frame that reads the point with LOWORD, one that spills when
# maximized, an unmaximizable one and a sound one maximized at the start; run here through the
# emulator) leave them in a folder of the build tree; every one must validate, and the
# states step docs/command-line.md shows (read from the page) must fail on the two faulty
# frames, and each of its halves pass on a frame sound in that state.
#   schema_checks_map_json.sh SCHEMA JQ FOLDER TEST_EXE [EMULATOR]
# Exit 77 (skipped) without python3-jsonschema or jq.
schema=$1 jq=$2 dir=$3 exe=$4 emulator=${5:-}
# A folder of the Wine session's own (the name of its prefix), so that runs side by side in
# other sessions never write into it.
dir=$dir${WINEPREFIX:+-${WINEPREFIX##*/}}
python3 -c 'import jsonschema' 2>/dev/null || { echo "python3-jsonschema not found (scripts/setup installs it)"; exit 77; }
[ -n "$jq" ] && [ -x "$jq" ] || { echo "jq not found (scripts/setup installs it)"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir" || exit 1
HITSCOPE_JSON_DIR="Z:$(printf '%s' "$dir" | tr / '\\')"
export HITSCOPE_JSON_DIR
$emulator "$exe" --gtest_filter='E2eMapCommand.PngAndJsonForScripts:E2eMapCommand.PressViewNamesTheChildOfAThirdThread:E2eMapCommand.WindowNamedInAnyScript:E2eMapCommand.StatesOfA*:-*Hangs*' ||
  exit 1
set -- map.json press.json unicode.json states-loword.json states-spill.json states-nomaxbox.json states-maximized.json
for f; do
  [ -s "$dir/$f" ] || { echo "the e2e cases left no $f in $dir"; exit 1; }
done
python3 - "$schema" "$dir" "$@" <<'PY' || exit 1
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft7Validator.check_schema(schema)
validator = jsonschema.Draft7Validator(schema)
bad = 0
for name in sys.argv[3:]:
    for error in validator.iter_errors(json.load(open(sys.argv[2] + "/" + name))):
        print("%s: %s at %s" % (name, error.message, "/".join(str(p) for p in error.absolute_path)))
        bad += 1
sys.exit(1 if bad else 0)
PY

# The states step of docs/command-line.md: false on the two faulty frames (jq -e exits 1). No
# frame here is sound in both states (the one maximized at the start is kept small, so the
# screen's corner lies outside it), so each half of the step is shown true on a frame sound in that state: the
# negative half on the frame that reads the point with GET_X_LPARAM, the maximized half on the
# one that insets its client area to the work area.
step='.states.negative.differ == 0 and .states.maximized.overhang.top == 0 and .states.maximized.corner.name == "HTCLOSE"'
# The step as the page shows it, over two lines, joined: the same step, or the page and this
# test have parted.
page=$(dirname "$0")/../../docs/command-line.md
shown=$(sed -n "/^jq -e '\.states\./,/' map\.json\$/p" "$page" | tr '\n' ' ' |
  sed "s/^jq -e '//; s/' map\.json *\$//; s/  */ /g; s/ *\$//")
[ "$shown" = "$step" ] || { echo "docs/command-line.md shows the states step as: $shown"; exit 1; }
for f in states-loword.json states-spill.json; do
  "$jq" -e "$step" "$dir/$f" >/dev/null
  [ $? -eq 1 ] || { echo "the states step did not fail on $f"; exit 1; }
done
"$jq" -e '.states.negative.differ == 0' "$dir/states-maximized.json" >/dev/null ||
  { echo "the step's negative half failed on a frame that reads the point signed"; exit 1; }
"$jq" -e '.states.maximized.overhang.top == 0 and .states.maximized.corner.name == "HTCLOSE"' \
  "$dir/states-loword.json" >/dev/null ||
  { echo "the step's maximized half failed on a frame inset to the work area"; exit 1; }
"$jq" -e '.states == null' "$dir/map.json" >/dev/null || { echo "map.json (no /states) has states other than null"; exit 1; }
echo "$# documents valid against $(basename "$schema"); jq's states step fails the two faulty frames, its halves pass on the sound ones"
