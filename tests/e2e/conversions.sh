#!/usr/bin/env bash
# T and V through a real terminal (tmux), with the real converters: T on a GIF
# with a comment makes the JPEG under the host name the user expects, its
# comment read back by the JPEG library; the panel lists it; tagged pictures are
# converted as a batch; nothing is left beside them.
set -euo pipefail
bin="$1"
tools="$2"
. "$(dirname "$0")/support/session.sh"
e2e_session conversions
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics"
gif() { printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00\x21\xfe\x03%s\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' "$1"; }
gif ABC > "$work/pics/My Photo.gif"
gif One > "$work/pics/one.gif"
gif Two > "$work/pics/two.gif"

new_pane 100 30
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && PICTRA_MACHINE=clock=virtual,names=dos $bin/pictra; echo EXIT=\$?" Enter
wait_for "MYPHOT~1.GIF"
# T on the first picture: its JPEG is listed after the rebuild.
tmux -L "$sock" send-keys -t e2e Down t
# A key typed while the converter runs would stop it: the box goes first.
wait_gone "Converting"
wait_for "MYPHOT~1.JPG"
# The rebuild put the bar on "..": .., MYPHOT~1.GIF, MYPHOT~1.JPG, ONE.GIF,
# TWO.GIF; tag ONE and TWO, then T.
tmux -L "$sock" send-keys -t e2e Down Down Down Space Space
wait_for "≡TWO.GIF"
tmux -L "$sock" send-keys -t e2e t
wait_for "TWO.JPG"
# The rebuild drops the tags (the screen may still be on its way).
wait_gone "≡" 5
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"

[ -f "$work/pics/My Photo.jpg" ] || fail "no 'My Photo.jpg': $(ls -A "$work/pics")"
comment="$("$tools/read_comments" "$work/pics/My Photo.jpg")" || fail "the JPEG library cannot read My Photo.jpg"
[ "$comment" = "ABC" ] || fail "My Photo.jpg's comment is '$comment'"
[ "$("$tools/read_comments" "$work/pics/one.jpg")" = "One" ] || fail "one.jpg's comment"
[ "$("$tools/read_comments" "$work/pics/two.jpg")" = "Two" ] || fail "two.jpg's comment"
left="$(ls -A "$work/pics" | grep -v -x -e 'My Photo.gif' -e 'My Photo.jpg' -e one.gif -e one.jpg -e two.gif -e two.jpg || true)"
[ -z "$left" ] || fail "left beside the pictures: $left"
echo PASS
