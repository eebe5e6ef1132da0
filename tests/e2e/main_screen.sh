#!/usr/bin/env bash
# Drives pictra through a real terminal (tmux): the panel of a fixture directory,
# a cursor move, a help page, the quit question, and a terminal left as it was.
set -euo pipefail
bin="$1"
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }

work="$(mktemp -d)"
sock="pictra-e2e-$$"
cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; sleep 0.2; rm -rf "$work" 2>/dev/null || true; }
trap cleanup EXIT

mkdir -p "$work/pics/PICS" "$work/pics/.hidden"
: > "$work/pics/A.GIF"; : > "$work/pics/c.gif"; : > "$work/pics/B.JPG"; : > "$work/pics/Long holiday photo.jpeg"
: > "$work/pics/.dotfile.gif"; : > "$work/pics/notes.txt"

fail() { echo "FAIL: $*"; echo "--- screen:"; tmux -L "$sock" capture-pane -p -t e2e || true; exit 1; }
screen() { tmux -L "$sock" capture-pane -p -t e2e; }
# Waits until the screen shows a text (a fixed string), or fails.
wait_for() {
  for _ in $(seq 1 100); do grep -qF -- "$1" <<<"$(screen)" && return 0; sleep 0.1; done
  fail "the screen never showed '$1'"
}
wait_gone() {
  for _ in $(seq 1 100); do grep -qF -- "$1" <<<"$(screen)" || return 0; sleep 0.1; done
  fail "the screen still shows '$1'"
}

tmux -L "$sock" -f /dev/null new-session -d -s e2e -x 100 -y 30 "env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work bash --norc --noprofile"
tmux -L "$sock" set-option -t e2e remain-on-exit on >/dev/null
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && stty -g > $work/stty.before && echo MARKER-BEFORE" Enter
wait_for "MARKER-BEFORE"
tmux -L "$sock" send-keys -t e2e "PICTRA_MACHINE=ems=on $bin/pictra; echo EXIT=\$?; stty -g > $work/stty.after" Enter

# The panel: sorted names, the alias of the long JPEG name, no hidden files.
wait_for "A.GIF"
s="$(screen)"
for name in ".." "A.GIF" "B.JPG" "C.GIF" "LONGHO~1.JPG" "PICS"; do
  grep -qF -- "$name" <<<"$s" || fail "panel lacks $name"
done
grep -qF "DOTFILE" <<<"$s" && fail "a hidden file is listed"
grep -qF "NOTES.TXT" <<<"$s" && fail "a text file is listed"
# Column order: .. A.GIF B.JPG C.GIF LONGHO~1.JPG PICS, one per row from row 3.
order="$(sed -n '3,8p' <<<"$s" | awk '{print $2}')"
expected=$'..\nA.GIF\nB.JPG\nC.GIF\nLONGHO~1.JPG\nPICS'
[ "$order" = "$expected" ] || fail "panel order is: $order"

# The bar moves down: the highlight (black background) is on row 4 now.
tmux -L "$sock" send-keys -t e2e Down
sleep 0.3
row4="$(tmux -L "$sock" capture-pane -p -e -t e2e | sed -n 4p)"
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
for _ in $(seq 1 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal modes differ after the run"
echo "PASS"
