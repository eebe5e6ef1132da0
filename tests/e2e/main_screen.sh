#!/usr/bin/env bash
# Drives pictra through a real terminal (tmux): the panel of a fixture directory,
# a cursor move, a help page, the quit question, and a terminal left as it was.
set -euo pipefail
bin="$1"
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }

. "$(dirname "$0")/support/session.sh"
e2e_session main
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics/PICS" "$work/pics/.hidden"
: > "$work/pics/A.GIF"; : > "$work/pics/c.gif"; : > "$work/pics/B.JPG"; : > "$work/pics/Long holiday photo.jpeg"
: > "$work/pics/.dotfile.gif"; : > "$work/pics/notes.txt"

run_in_pane "$work/pics" "PICTRA_MACHINE=ems=on,names=dos $bin/pictra"

# The panel: sorted names, the alias of the long JPEG name, no hidden files.
wait_for "A.GIF"
s="$(screen)"
for name in ".." "A.GIF" "B.JPG" "C.GIF" "LONGHO~1.JPG" "PICS"; do
  grep -qF -- "$name" <<<"$s" || fail "panel lacks $name"
done
grep -qF "DOTFILE" <<<"$s" && fail "a hidden file is listed"
grep -qF "NOTES.TXT" <<<"$s" && fail "a text file is listed"
# Column order: .. A.GIF B.JPG C.GIF LONGHO~1.JPG PICS, one per row from row 3
# of the screen, which stands in the middle of the 100x30 pane (2 rows below its top).
order="$(sed -n '5,10p' <<<"$s" | awk '{print $2}')"
expected=$'..\nA.GIF\nB.JPG\nC.GIF\nLONGHO~1.JPG\nPICS'
[ "$order" = "$expected" ] || fail "panel order is: $order"

# The bar moves down: the highlight (black background) is on row 4 now.
tmux -L "$sock" send-keys -t e2e Down
sleep 0.3
row4="$(tmux -L "$sock" capture-pane -p -e -t e2e | sed -n 6p)"
grep -q "A.GIF" <<<"$row4" || fail "row 4 lost A.GIF"

# F1 opens a help page; any key closes it.
before_help="$(screen)"
tmux -L "$sock" send-keys -t e2e F1
for _ in $(seq 1 50); do [ "$(screen)" != "$before_help" ] && break; sleep 0.1; done
[ "$(screen)" != "$before_help" ] || fail "F1 showed nothing"
tmux -L "$sock" send-keys -t e2e x
for _ in $(seq 1 50); do [ "$(screen)" = "$before_help" ] && break; sleep 0.1; done
[ "$(screen)" = "$before_help" ] || fail "the help page did not restore the screen"

# Esc asks; N declines; Esc again and Y quits.
tmux -L "$sock" send-keys -t e2e Escape
wait_for "<Y>"
tmux -L "$sock" send-keys -t e2e n
wait_gone "<Y>"
tmux -L "$sock" send-keys -t e2e Escape
wait_for "<Y>"
tmux -L "$sock" send-keys -t e2e y
wait_for "EXIT=0"

# The terminal is as it was: the normal screen with what was on it, and the modes.
s="$(screen)"
grep -qF "MARKER-BEFORE" <<<"$s" || fail "the shell's screen was not brought back"
grep -qF "A.GIF" <<<"$s" && fail "the program's screen is still showing"
expect_modes_kept "quit"

# Thousands of pictures: 2100 are all listed, on 27 pages; of 3900 the 3855 that
# the listing holds (".." among them) are, and the status row tells the rest.
for count in 2100 3900; do
  mkdir -p "$work/many$count"
  (cd "$work/many$count" && seq -f 'P%04g.GIF' 0 $((count - 1)) | xargs touch)
done
tmux -L "$sock" kill-server 2>/dev/null || true
sock="$sock-2100"
run_in_pane "$work/many2100" "$bin/pictra"
wait_for "Page 1 of 27"
grep -qF "not listed" <<<"$(screen)" && fail "2100 pictures: some are said not to be listed"
tmux -L "$sock" send-keys -t e2e PageUp
wait_for "P2099.GIF"
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
tmux -L "$sock" kill-server 2>/dev/null || true
sock="$sock-3900"
run_in_pane "$work/many3900" "$bin/pictra"
wait_for "Page 1 of 49"
wait_for "46 names not listed"
tmux -L "$sock" send-keys -t e2e PageUp
wait_for "P3853.GIF"
grep -qF "P3854.GIF" <<<"$(screen)" && fail "3900 pictures: a name past the listing's room is shown"
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
echo "PASS"
