#!/usr/bin/env bash
# Pictra in the terminals a user has, in a stock xterm on a virtual X server of
# the script's own: started with LANG=C (xterm in 8-bit mode, which takes the
# bytes 80h-9Fh as controls) the panel and a pop-up show their frames as lines,
# and after the quit the prompt is clean with the cursor shown; repeated
# `lumarex PICTURE.GIF /stay` runs in `xterm -ti vt340` leave no answer of the
# terminal on the command line; a 100x32 xterm shows the screen in its middle,
# where a click acts and one beside it does not.
# STAY_RUNS sets the number of /stay runs (20).
set -euo pipefail
built="$1"
. "$(dirname "$0")/support/session.sh"
. "$(dirname "$0")/support/xterm.sh"
bin="$(program_copy "$built" "$work/bin" without_viewer)"
viewer_bin="$(program_copy "$built" "$work/viewer")"
printf 19 > "$viewer_bin/LUMAREX.CFG"  # the adapter chosen before: the viewer asks nothing
mkdir -p "$work/pics"
white="255 255 255"  # xterm's own background
black="0 0 0"        # its foreground, and its cursor

# lines ACROSS|DOWN COLUMN ROW CELLS: how many colours the straight pixel lines
# (every pixel alike) have across CELLS cells from COLUMN,ROW (rows of pixels),
# or down CELLS cells (columns of pixels), in the last screenshot. A frame drawn
# as a line has two (the line and the ground); text in its place has one.
lines() {
  local geometry
  if [ "$1" = across ]; then geometry="$(($4 * cell_w))x${cell_h}"; else geometry="${cell_w}x$(($4 * cell_h))"; fi
  convert "$work/shot.png" -crop "$geometry+$((border + $2 * cell_w))+$((border + $3 * cell_h))" -depth 8 txt:- |
    sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*,[0-9]*,[0-9]*\).*/\1 \2 \3/p' |
    awk -v along="$1" '{ line = along == "across" ? $2 : $1; if (!(line in colour)) colour[line] = $3;
                         else if (colour[line] != $3) mixed[line] = 1 }
                       END { for (l in colour) if (!(l in mixed)) kinds[colour[l]] = 1; n = 0; for (k in kinds) n++; print n }'
}
# frame_fault WHAT ACROSS|DOWN COLUMN ROW CELLS: what is wrong with a frame there.
frame_fault() {
  local n; n="$(lines "$2" "$3" "$4" "$5")"
  [ "$n" -ge 2 ] || echo "$1 at $3,$4 is no line ($n colours of straight lines)"
}

# 1. LANG=C: the panel's frame of blocks (its separator row 19, a run of upper
#    halves from column 16) and the quit question's box (row 9, columns 15-62,
#    its sides down rows 10) are lines; after the quit no byte reached the
#    prompt and the cursor shows after the marker.
xterm_locale=C
open_xterm 25 0.3 10 "env PICTRA_MACHINE= '$bin/pictra'"
wait_cell 40 10 "0 0 170" 10 "the panel in LANG=C"
until_shown "the panel's frame in LANG=C" frame_fault "the separator" across 17 19 7
keys Escape
wait_cell 30 10 "170 170 170" 10 "the quit question in LANG=C"
panel_fault() {
  frame_fault "the question's top" across 17 9 40
  frame_fault "the question's bottom" across 17 11 40
  frame_fault "the question's left side" down 15 10 1
  frame_fault "the question's right side" down 62 10 1
}
until_shown "the quit question's box in LANG=C" panel_fault
keys y
cursor_fault() {
  local row; row="$(marker_row)"
  [ -n "$row" ] || { echo "no marker after the quit"; return; }
  near "$(cell 0 $((row + 1)))" "$black" 40 || echo "no cursor after the marker (cell 0,$((row + 1)) is '$(cell 0 $((row + 1)))')"
}
until_shown "the cursor at the prompt in LANG=C" cursor_fault
touch "$work/looked"
end_xterm "the quit in LANG=C"
[ "$(cat "$work/status")" = 0 ] || fail "pictra in LANG=C ended with status $(cat "$work/status")"
xterm_locale=C.UTF-8

# 2. /stay runs one after another in one `xterm -ti vt340`, what reached the
#    shell noted after each: an answer of the terminal's that came too late
#    would be read there.
quadrants_gif "$work/pics/STAY.GIF"
runs="${STAY_RUNS:-20}"
open_xterm "$stay_rows" 0.3 0 "for run in \$(seq $runs); do echo >> '$work/ran'; '$viewer_bin/lumarex' STAY.GIF /stay || echo \"status \$?\" >> '$work/stays'; IFS= read -t 0.3 -r -s -n 4096 rest; [ -z \"\$rest\" ] || printf 'run %s: %q\n' \"\$run\" \"\$rest\" >> '$work/stays'; done; true" -ti vt340
end_xterm_within() { for _ in $(seq 1 "$1"); do [ -s "$work/left" ] && return 0; sleep 0.1; done; fail "$2"; }
end_xterm_within $((runs * 40)) "the /stay runs did not end"
end_xterm "the /stay runs"
[ ! -s "$work/stays" ] || fail "after /stay: $(cat "$work/stays")"
[ "$(wc -l < "$work/ran")" = "$runs" ] || fail "$(wc -l < "$work/ran") of $runs /stay runs ran"

# 3. A 100x32 xterm: the screen stands at column 10, row 3, the rest is the
#    terminal's own; a right click beside the screen asks nothing, one on it
#    asks whether to quit, and a click on the question's <Y> quits.
xterm_columns=100
open_xterm 32 0.3 0 "env PICTRA_MACHINE= '$bin/pictra'"
wait_cell 50 13 "0 0 170" 10 "the centred panel"
place_fault() {
  near "$(cell 5 1)" "$white" 10 || echo "the corner beside the screen is '$(cell 5 1)'"
  near "$(cell 95 30)" "$white" 10 || echo "the terminal's last cells are '$(cell 95 30)'"
  near "$(cell 11 4)" "0 0 170" 10 || echo "the screen's cell 1,1 is '$(cell 11 4)', not the panel"
  near "$(cell 88 26)" "0 0 170" 10 || echo "the screen's cell 78,23 is '$(cell 88 26)', not the panel"
}
until_shown "the screen in the middle" place_fault
click 95 16 3
sleep 0.5
shot
near "$(cell 56 13)" "170 170 170" 10 && fail "a click beside the screen asked whether to quit"
click 50 13 3
wait_cell 56 13 "170 170 170" 10 "the quit question on the centred screen"
click 59 13 1
end_xterm "a quit by clicks on the centred screen"
[ "$(cat "$work/status")" = 0 ] || fail "pictra at 100x32 ended with status $(cat "$work/status")"
echo PASS
