#!/usr/bin/env bash
# pictra in a stock xterm of 80x24, the size most terminals start with: the main
# screen, both help pages, the quit question, the comment editor and the file
# picker each show what a user needs on the 24 rows, read from the window's text
# and colours; the editor keeps its 23 lines; F3 ends with status 0 and nothing
# left for the prompt.
set -euo pipefail
built="$1"
tools="$2"
. "$(dirname "$0")/support/session.sh"
. "$(dirname "$0")/support/xterm.sh"
bin="$(program_copy "$built" "$work/bin" without_viewer)"
printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$work/pics/A.GIF"
: > "$work/pics/B.JPG"
mkdir -p "$work/pics/SUB"
black="0 0 0"
bottom_keys="? or F1 Help   F2 More help   Esc Quit   F3 Quit at once"

open_xterm 24 0.3 0 "'$bin/pictra'" "${text_dump_options[@]}"

# The main screen: every name row, the status row under them, the key bar and
# the bottom frame row with its keys in yellow on black.
wait_text "F3 Quit at once"
expect_rows "the main screen" "1:Pictra 3.10" "3:.." "4:A.GIF" "6:SUB" "19:Page 1 of 1" "20:W Write JPEG comment" \
  "21:C Change drive" "22:ENTER Open / show comment" "23:P Print comment" "23:ALT+C Colours and options" \
  "24:$bottom_keys"
wait_cell 40 10 "$blue" 10 "the panel"
near "$(cell 24 23)" "$black" 10 || fail "the bottom frame row's keys are not on black: '$(cell 24 23)'"

# The help pages, whole, over the main screen; a key closes each.
keys F1
wait_text "Press any key to close this help"
expect_rows "the main help" "2:Pictra - the main screen" "20:Press any key to close this help" "24:$bottom_keys"
keys x
keys F2
wait_text "Press any key to return"
expect_rows "the second help" "2:More about Pictra" "19:in Pictra's own directory." "24:$bottom_keys"
keys x

# A yes/no box: the quit question, declined.
keys Escape
wait_text "<Y>"
grep -qF "<N>" <<<"$(text_row 11)" || fail "the quit question lacks <N>"
keys n

# The editor: its key line on the bottom frame row, 22 rows for its 23 lines, the
# area following the cursor.
keys Down e
wait_text "Do you want to write a new comment?"
keys y
wait_text "Alt+Q Save"
expect_rows "the editor" "1:A.GIF" "24:F1 Help  Alt+Q Save"
for n in $(seq 1 23); do
  typed "line $n"
  [ "$n" -lt 23 ] && keys Return
done
wait_text "line 23"
expect_rows "the editor's last lines" "2:line 2" "23:line 23" "24:Alt+Q Save"
for _ in $(seq 1 22); do keys Up; done
wait_text "line 1 "
expect_rows "the editor's first lines" "2:line 1" "23:line 22"

# The picker over the editor, its help lines under its status row.
keys alt+i
wait_text "Choose a text file to import"
expect_rows "the picker" "3:." "4:.." "5:A.GIF" "19:Page 1 of 1" "21:Cursor keys move" "22:Enter opens a directory"
keys Escape
wait_text "Alt+Q Save"
keys alt+q
wait_text "F3 Quit at once"
keys F3
end_xterm "a quit with F3 at 80x24"
[ "$(cat "$work/status")" = 0 ] || fail "pictra ended with status $(cat "$work/status")"
comment="$("$tools/read_comments" "$work/pics/A.GIF" | tr -d '\r')"
[ "$(wc -l <<<"$comment")" = 23 ] && [ "$(tail -n 1 <<<"$comment")" = "line 23" ] ||
  fail "the saved comment is: $comment"
echo PASS
