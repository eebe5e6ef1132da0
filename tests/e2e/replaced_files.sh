#!/usr/bin/env bash
# Files the programs replace, through a real terminal (tmux): T over a JPEG that
# is there already keeps its mode and its hard link; a save killed in the middle
# of rewriting a hard-linked picture in place is put right by the next start,
# which says so; a hang-up in the middle lets the rewrite finish first.
set -euo pipefail
bin="$1"
tools="$2"
. "$(dirname "$0")/support/session.sh"
e2e_session replaced_files
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics" "$work/elsewhere"
printf 'GIF87a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$work/pics/PIC.GIF"
printf 'an older picture' > "$work/pics/PIC.JPG"
chmod 600 "$work/pics/PIC.JPG"
ln "$work/pics/PIC.JPG" "$work/elsewhere/KEPT.JPG"
inode="$(stat -c %i "$work/pics/PIC.JPG")"

new_pane 100 30
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && PICTRA_MACHINE=clock=virtual $bin/pictra; echo EXIT=\$?" Enter
wait_for "PIC.GIF"
# T on PIC.GIF (after ".."): PIC.JPG is there, and Y puts the new one in its place.
tmux -L "$sock" send-keys -t e2e Down t
wait_for "Put the new picture in its place?"
tmux -L "$sock" send-keys -t e2e y
wait_gone "Put the new picture in its place?"
# A key during the conversion would stop it: F3 only once the new JPEG is there.
jpeg_there() { [ "$(head -c 2 "$work/pics/PIC.JPG" | od -An -tx1 | tr -d ' ')" = "ffd8" ]; }
for _ in $(seq 1 100); do jpeg_there && break; sleep 0.1; done
jpeg_there || fail "PIC.JPG is no new JPEG"
sleep 0.5
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
[ "$(stat -c %a "$work/pics/PIC.JPG")" = 600 ] || fail "PIC.JPG's mode is $(stat -c %a "$work/pics/PIC.JPG")"
[ "$(stat -c %i "$work/pics/PIC.JPG")" = "$inode" ] || fail "PIC.JPG is a new file: its link lost it"
cmp -s "$work/pics/PIC.JPG" "$work/elsewhere/KEPT.JPG" || fail "the second link does not see the new picture"
[ "$(ls -A "$work/pics" | tr '\n' ' ')" = "PIC.GIF PIC.JPG " ] || fail "left beside: $(ls -A "$work/pics")"

# A hard-linked picture of 600 KB whose save is killed in the middle of its
# rewrite in place: half new, half old, the old one whole in a copy.
head -c 614400 /dev/urandom > "$work/old.bin"
head -c 716800 /dev/urandom > "$work/new.bin"
cp "$work/old.bin" "$work/pics/BIG.GIF"
ln "$work/pics/BIG.GIF" "$work/elsewhere/BIG.GIF"
[ "$("$tools/interrupted_save" "$bin" "$work/pics/BIG.GIF" "$work/new.bin" KILL | tr '\n' ' ')" = "signal 9 half " ] ||
  fail "the kill did not leave BIG.GIF half-written"
ls -A "$bin" | grep -q '^\.PICTRA-.*\.BAK$' || fail "no copy of the old picture in the program directory"

tmux -L "$sock" send-keys -t e2e "clear; $bin/pictra; echo EXIT=\$?" Enter
wait_for "BIG.GIF was cut short;"
wait_for "it was left half-written and has been put back as it was before."
wait_for "Press any key"
tmux -L "$sock" send-keys -t e2e x
wait_gone "was cut short"
wait_for "PIC.GIF"
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
cmp -s "$work/old.bin" "$work/pics/BIG.GIF" || fail "BIG.GIF was not put back"
cmp -s "$work/old.bin" "$work/elsewhere/BIG.GIF" || fail "BIG.GIF's second link was not put back"
! ls -A "$bin" | grep -q '^\.PICTRA-' || fail "left in the program directory: $(ls -A "$bin" | grep '^\.PICTRA-')"

# The terminal closes (SIGHUP) in the middle of the rewrite: it finishes, and
# only then does the hang-up end the writer; nothing is left for a next start.
[ "$("$tools/interrupted_save" "$bin" "$work/pics/BIG.GIF" "$work/new.bin" HUP | tr '\n' ' ')" = "signal 1 new " ] ||
  fail "the hang-up cut the rewrite of BIG.GIF short"
cmp -s "$work/new.bin" "$work/elsewhere/BIG.GIF" || fail "BIG.GIF's second link does not see the new bytes"
! ls -A "$bin" | grep -q '^\.PICTRA-' || fail "left in the program directory: $(ls -A "$bin" | grep '^\.PICTRA-')"
echo PASS
