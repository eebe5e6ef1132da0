#!/usr/bin/env bash
# Drives pictra in a stock xterm on a virtual X server of the script's own: Alt+Q
# saves a comment although xterm sends Alt+letter with the eighth bit set; the
# main screen and a pop-up show the VGA colours, in true colour, through the
# 256-colour table and through the 16 ANSI colours with the palette set for the
# run; a quit by mouse clicks leaves nothing for the shell's prompt;
# the viewer's /stay leaves its picture above the prompt, in half blocks in a
# plain xterm and as sixel in `xterm -ti vt340`, chosen without any setting.
# The screen is read from screenshots, a cell's colour at its centre.
set -euo pipefail
built="$1"
tools="$2"

. "$(dirname "$0")/support/session.sh"
. "$(dirname "$0")/support/xterm.sh"
bin="$(program_copy "$built" "$work/bin" without_viewer)"
viewer_bin="$(program_copy "$built" "$work/viewer")"
# The adapter as chosen at an earlier start (the VGA's 320x200 mode), so that the
# viewer asks nothing and, with /stay, waits for nothing.
printf 19 > "$viewer_bin/LUMAREX.CFG"

gif_without_comment() {
  printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$1"
}
# mixed_cells FIRST_COLUMN LAST_COLUMN ROW: how many of those cells change colour
# along a pixel line in their upper half, in the last screenshot.
mixed_cells() {
  convert "$work/shot.png" \
    -crop "$((($2 - $1 + 1) * cell_w))x1+$((border + $1 * cell_w))+$((border + $3 * cell_h + cell_h / 4))" \
    -depth 8 txt:- | sed -n 's/^\([0-9]*\),0: *(\([0-9]*,[0-9]*,[0-9]*\).*/\1 \2/p' |
    awk -v cw="$cell_w" '{ c = int($1 / cw); if (!(c in seen)) seen[c] = $2; else if (seen[c] != $2) mixed[c] = 1 }
                         END { n = 0; for (c in mixed) n++; print n }'
}
# staying_fault FORM: what is wrong, in the last screenshot, with the picture of
# quadrants_gif that /stay left in FORM (blocks or sixel); nothing when it is
# right. It stands from the top down to the marker: 80 columns (480 pixels) wide,
# so 300 pixels in 23 rows tall. Its solid areas show in their colours; its
# stripes, finer than a cell, come out as whole cells in half blocks (a cell's
# every pixel line is of one colour) and as they are in sixel.
staying_fault() {
  local row probe column cell_row colour got mixed
  row="$(marker_row)"
  [ -n "$row" ] || { echo "no marker after the viewer"; return; }
  [ "$row" = 23 ] || { echo "the marker is on row $row, not below the picture's 23 rows"; return; }
  for probe in "20 3 255 0 0" "60 3 0 255 0" "20 20 0 0 255"; do
    read -r column cell_row colour <<<"$probe"
    got="$(cell "$column" "$cell_row")"
    near "$got" "$colour" 10 || { echo "cell $column,$cell_row is '$got', not '$colour'"; return; }
  done
  mixed=$(($(mixed_cells 42 77 14) + $(mixed_cells 42 77 20)))
  case "$1" in
    blocks) [ "$mixed" -eq 0 ] || echo "$mixed of 72 cells of the stripes change colour along a pixel line: not half blocks" ;;
    sixel) [ "$mixed" -ge 54 ] || echo "$mixed of 72 cells of the stripes show them finer than a cell: not sixel" ;;
  esac
}


# 1. E on a GIF without a comment, y to write one, a line, Alt+Q (stock xterm
#    sends it as U+00F1): the GIF holds the line afterwards.
gif_without_comment "$work/pics/A.GIF"
start_xterm 0.3 ""
wait_cell 40 10 "$blue" 10 "the main screen"
keys Down e
wait_cell 20 10 "$grey" 10 "the new-comment question"
keys y
wait_cell 0 10 "$yellow" 10 "the editor's frame"
typed "Hi xterm"
keys alt+q
# Back on the main screen the bar (black) is on A.GIF, where the editor is blue.
wait_cell 10 3 "0 0 0" 10 "the main screen after Alt+Q"
comment=""
for _ in $(seq 1 30); do
  comment="$("$tools/read_comments" "$work/pics/A.GIF" 2>/dev/null)" && [ "$comment" = "Hi xterm" ] && break
  sleep 0.1
done
[ "$comment" = "Hi xterm" ] || fail "after Alt+Q A.GIF's comment is '$comment'"
keys F3
end_xterm "a quit with F3 after Alt+Q"
[ "$(cat "$work/status")" = 0 ] || fail "pictra ended with status $(cat "$work/status")"

# 2. The colours of the panel and of a pop-up: true colour chosen without COLORTERM
#    (xterm sets XTERM_VERSION) and with it; the nearest entries of the 256 colours.
rm -f "$work/pics/A.GIF"; gif_without_comment "$work/pics/A.GIF"
while read -r machine tolerance env_setting; do
  [ "$machine" = - ] && machine=""
  start_xterm 0.3 "$machine" ${env_setting:+"$env_setting"}
  wait_cell 40 10 "$blue" "$tolerance" "the panel (${machine:-default} ${env_setting:-})"
  shot
  near "$(cell 10 15)" "$blue" "$tolerance" || fail "the panel's lower part is '$(cell 10 15)' (${machine:-default})"
  keys Down e
  wait_cell 20 10 "$grey" "$tolerance" "the pop-up (${machine:-default} ${env_setting:-})"
  near "$(cell 40 10)" "$grey" "$tolerance" || fail "the pop-up's middle is '$(cell 40 10)' (${machine:-default})"
  keys n
  wait_cell 20 10 "$blue" "$tolerance" "the panel after the pop-up (${machine:-default})"
  keys F3
  end_xterm "a quit with F3 (${machine:-default} ${env_setting:-})"
done <<'EOF'
- 3
- 3 COLORTERM=truecolor
colors=256 10
EOF

# 2b. Through the 16 ANSI colours (colors=16) the terminal's palette is the VGA's
#     for the run and its own again after it: the panel is the VGA's blue, and the
#     wrapper's marker after the run has xterm's own magenta, not the VGA's.
open_xterm 25 0.3 5 "env PICTRA_MACHINE='colors=16' '$bin/pictra'"
wait_cell 40 10 "$blue" 3 "the panel in 16 colours"
keys F3
palette_fault() { [ "$(marker_row)" = 0 ] || echo "no marker in xterm's own magenta on row 0 (the cell is '$(cell 0 0)')"; }
until_shown "the palette given back" palette_fault
touch "$work/looked"
end_xterm "a quit with F3 in 16 colours"

# 3. A quit by clicks, several times: a right click (Esc) or a left click on the
#    key label "ESC Quit Pictra", then a left click on <Y>; what reaches the prompt
#    within a second afterwards must be nothing.
for round in 1 2 3 4 5; do
  start_xterm 1 ""
  wait_cell 40 10 "$blue" 10 "the main screen (round $round)"
  if [ $((round % 2)) -eq 1 ]; then click 40 10 3; else click 41 21 1; fi
  wait_cell 46 10 "$grey" 10 "the quit question (round $round)"
  click 49 10 1
  end_xterm "round $round of the click-quit"
  [ "$(cat "$work/status")" = 0 ] || fail "round $round: pictra ended with status $(cat "$work/status")"
done

# 4. lumarex PICTURE.GIF /stay from the shell, in a plain xterm and in `xterm -ti
#    vt340` (which lists sixel in its device attributes), with no setting: after
#    the viewer ended with status 0 and the marker came, the picture stands above
#    it (see staying_fault), in half blocks and in sixel; nothing reached the prompt.
quadrants_gif "$work/pics/STAY.GIF"
while read -r form options; do
  open_xterm "$stay_rows" 0.3 20 "env -u PICTRA_MACHINE '$viewer_bin/lumarex' STAY.GIF /stay" $options
  until_shown "/stay in $form" staying_fault "$form"
  [ "$(cat "$work/status")" = 0 ] || fail "/stay in $form: the viewer ended with status $(cat "$work/status")"
  touch "$work/looked"
  end_xterm "the viewer's /stay in $form"
done <<'EOF'
blocks
sixel -ti vt340
EOF
echo PASS
