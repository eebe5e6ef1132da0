#!/usr/bin/env bash
# Edits comments through a real terminal (tmux): E on a GIF changes its comment and
# Alt+Q saves it, W on a JPEG adds one; both are then read back by the GIF and JPEG
# libraries, not by Pictra.
set -euo pipefail
bin="$1"
tools="$2"
. "$(dirname "$0")/support/session.sh"
e2e_session comments
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics"
printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x21\xfe\x03Old\x00;' > "$work/pics/A.GIF"
"$tools/make_test_jpeg" "$work/pics/B.JPG"
[ "$("$tools/read_comments" "$work/pics/A.GIF")" = "Old" ] || fail "fixture GIF"

new_pane 100 30
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && $bin/pictra; echo EXIT=\$?" Enter
wait_for "A.GIF"

# E on A.GIF (the second name, after ".."): the editor shows the comment; "New"
# types over "Old"; Alt+Q saves.
tmux -L "$sock" send-keys -t e2e Down e
wait_for "Old"
tmux -L "$sock" send-keys -t e2e -l "New"
tmux -L "$sock" send-keys -t e2e M-q
wait_for "B.JPG"
# W on B.JPG: an empty editor; the typed line becomes the JPEG's comment.
tmux -L "$sock" send-keys -t e2e Down w
sleep 0.5
tmux -L "$sock" send-keys -t e2e -l "Hello JPEG"
tmux -L "$sock" send-keys -t e2e M-q
sleep 0.5
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"

gif_comment="$("$tools/read_comments" "$work/pics/A.GIF")" || fail "the GIF library cannot read A.GIF"
[ "$gif_comment" = "New" ] || fail "A.GIF's comment is '$gif_comment'"
jpeg_comment="$("$tools/read_comments" "$work/pics/B.JPG")" || fail "the JPEG library cannot read B.JPG"
[ "$jpeg_comment" = "Hello JPEG" ] || fail "B.JPG's comment is '$jpeg_comment'"
[ ! -e "$bin/IMAGE.TMP" ] || fail "IMAGE.TMP was left behind"
echo PASS
