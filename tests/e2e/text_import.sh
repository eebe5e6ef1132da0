#!/usr/bin/env bash
# Imports a text file into a GIF's comment through a real terminal (tmux), with
# expanded memory and without: E on the GIF, Alt+I, the file picker walked into a
# subdirectory, Enter on the text file, Alt+Q. The GIF library, not Pictra, then
# reads the comment back.
set -euo pipefail
bin="$1"
tools="$2"
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
. "$(dirname "$0")/support/session.sh"
e2e_session text_import
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics/TEXTS"
printf 'First line\r\nSecond line, a little longer\r\n' > "$work/pics/TEXTS/NOTES.TXT"
new_pane 100 30
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ '" Enter

for ems in on off; do
  printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x21\xfe\x03Old\x00;' > "$work/pics/A.GIF"
  tmux -L "$sock" send-keys -t e2e "clear; PICTRA_MACHINE=ems=$ems $bin/pictra; echo EXIT-$ems=\$?" Enter
  wait_for "A.GIF"
  # E on A.GIF, the name after "..": the editor with the old comment.
  tmux -L "$sock" send-keys -t e2e Down e
  wait_for "Old"
  # Alt+I: the picker lists ".", "..", A.GIF and TEXTS; TEXTS holds ".", ".." and NOTES.TXT.
  tmux -L "$sock" send-keys -t e2e M-i
  wait_for "Choose a text file to import"
  wait_for "TEXTS"
  tmux -L "$sock" send-keys -t e2e Down Down Down Enter
  wait_for "NOTES.TXT"
  screen | grep -qF 'TEXTS' || fail "ems=$ems: the picker does not show its directory"
  tmux -L "$sock" send-keys -t e2e Down Down Enter
  wait_for "Second line, a little longer"
  screen | grep -qF "First line" || fail "ems=$ems: the first line is not in the editor"
  tmux -L "$sock" send-keys -t e2e M-q
  wait_gone "Second line, a little longer"
  tmux -L "$sock" send-keys -t e2e F3
  wait_for "EXIT-$ems=0"

  comment="$("$tools/read_comments" "$work/pics/A.GIF")" || fail "ems=$ems: the GIF library cannot read A.GIF"
  [ "$comment" = $'First line\r\nSecond line, a little longer' ] || fail "ems=$ems: A.GIF's comment is '$comment'"
  leftovers="$(ls "$bin" | grep -E '^PICTRA\.VM|^IMAGE\.TMP' || true)"
  [ -z "$leftovers" ] || fail "ems=$ems: left behind: $leftovers"
done
echo PASS
