#!/usr/bin/env bash
# Characters beyond ASCII typed and imported through a real terminal (tmux):
# a code page 437 comment keeps its accented letters through an edit, takes a
# typed é as its byte and refuses a typed € aloud; a new UTF-8 comment keeps
# every character typed, those the text screen has no glyph for too; a Linux
# text file imports line by line. The GIF and JPEG libraries, not Pictra, read
# the saved bytes back.
set -euo pipefail
bin="$1"
tools="$2"
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
. "$(dirname "$0")/support/session.sh"
e2e_session comment_characters
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

gif_with() {  # gif_with FILE COMMENT-BYTES (printf escapes, under 256 bytes)
  local length
  length="$(printf "$2" | wc -c)"
  printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x21\xfe' > "$1"
  printf "\\x$(printf '%02x' "$length")" >> "$1"
  printf "$2" >> "$1"
  printf '\x00;' >> "$1"
}
# The comment's bytes as hex, as the library reads them (its line end dropped).
comment_hex() { "$tools/read_comments" "$1" | head -c -1 | od -An -tx1 | tr -d ' \n'; }
hex() { printf "$1" | od -An -tx1 | tr -d ' \n'; }
expect_comment() {  # expect_comment FILE BYTES WHAT
  local got want
  got="$(comment_hex "$1")" || fail "$3: the library cannot read $1"
  want="$(hex "$2")"
  [ "$got" = "$want" ] || fail "$3: the comment is $got, not $want"
}

mkdir -p "$work/pics/TEXTS"
gif_with "$work/pics/A.GIF" 'Caf\x82 in Z\x81rich'
"$tools/make_test_jpeg" "$work/pics/B.JPG"
printf 'one\ntwo\n' > "$work/pics/TEXTS/LINUX.TXT"
gif_with "$work/pics/C.GIF" 'Old'

new_pane 100 30
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && $bin/pictra; echo EXIT=\$?" Enter
wait_for "A.GIF"

# E on A.GIF (after ".."): the code page 437 comment as the PC showed it. Ins,
# then "ok " in front of it; Alt+Q.
tmux -L "$sock" send-keys -t e2e Down e
wait_for "Café in Zürich"
tmux -L "$sock" send-keys -t e2e Insert
tmux -L "$sock" send-keys -t e2e -l "ok "
wait_for "ok Café in Zürich"
tmux -L "$sock" send-keys -t e2e M-q
wait_for "B.JPG"
expect_comment "$work/pics/A.GIF" 'ok Caf\x82 in Z\x81rich' "an edit of a code page 437 comment"

# Again: é typed at the end is its byte; € is refused with a notice that names
# it and stays until the next key; "!" typed after it goes in as ever.
tmux -L "$sock" send-keys -t e2e e
wait_for "ok Café in Zürich"
tmux -L "$sock" send-keys -t e2e End
tmux -L "$sock" send-keys -t e2e -l " é€"
wait_for "cannot hold U+20AC"
screen | grep -qF "ok Café in Zürich é " || fail "the typed é is not shown"
tmux -L "$sock" send-keys -t e2e -l "!"
wait_gone "cannot hold U+20AC"
wait_for "Alt+Q Save"
wait_for "ok Café in Zürich é!"
tmux -L "$sock" send-keys -t e2e M-q
wait_for "B.JPG"
expect_comment "$work/pics/A.GIF" 'ok Caf\x82 in Z\x81rich \x82!' "typing into a code page 437 comment"

# W on B.JPG: a new comment, UTF-8 by default. The dash, the euro and the ø have
# no glyph on the text screen: each shows as ■ and is saved as itself.
tmux -L "$sock" send-keys -t e2e Down w
wait_for "Alt+Q Save"
tmux -L "$sock" send-keys -t e2e -l "A—B€C øD"
wait_for "A■B■C ■D"
tmux -L "$sock" send-keys -t e2e M-q
wait_gone "A■B■C ■D"
expect_comment "$work/pics/B.JPG" 'A\xe2\x80\x94B\xe2\x82\xacC \xc3\xb8D' "a new UTF-8 comment"

# E on C.GIF, Alt+I: the picker lists ".", "..", A.GIF, B.JPG, C.GIF and TEXTS;
# TEXTS holds ".", ".." and LINUX.TXT. Its lines come without their line feeds.
tmux -L "$sock" send-keys -t e2e Down e
wait_for "Old"
tmux -L "$sock" send-keys -t e2e M-i
wait_for "Choose a text file to import"
wait_for "TEXTS"
tmux -L "$sock" send-keys -t e2e Down Down Down Down Down Enter
wait_for "LINUX.TXT"
tmux -L "$sock" send-keys -t e2e Down Down Enter
wait_for "two"
screen | grep -qF "◙" && fail "the imported lines show their line feeds"
screen | grep -qE "^ *█one +█ *$" || fail "the first imported line is not 'one'"
screen | grep -qE "^ *█two +█ *$" || fail "the second imported line is not 'two'"
tmux -L "$sock" send-keys -t e2e M-q
wait_gone "two"
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
got="$("$tools/read_comments" "$work/pics/C.GIF" | od -An -tx1 | tr -d ' \n')" || fail "the library cannot read C.GIF"
[ "$got" = "$(hex 'one\r\ntwo\n')" ] || fail "the imported comment is $got"
echo PASS
