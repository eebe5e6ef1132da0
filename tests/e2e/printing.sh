#!/usr/bin/env bash
# Prints a comment through a real terminal (tmux) with the supplied printer
# files: P to the system's default printer (LPT1 unmapped: the default queue of
# a CUPS server of the script's own), P to a port mapped to a host file, and the
# disk print into a text file that a second disk print leaves alone.
set -euo pipefail
bin="$1"
tools="$2"
. "$(dirname "$0")/support/session.sh"
e2e_session printing
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

# The server lives while the script holds its input open.
mkfifo "$work/cups.in"
"$tools/private_cups" <"$work/cups.in" >"$work/cups.info" 2>"$work/cups.err" &
cups_pid=$!
exec 4>"$work/cups.in"
trap 'e2e_cleanup; exec 4>&-; kill $cups_pid 2>/dev/null || true; wait $cups_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do [ "$(wc -l <"$work/cups.info")" -ge 2 ] && break; sleep 0.1; done
[ "$(wc -l <"$work/cups.info")" -ge 2 ] || fail "no private CUPS server: $(cat "$work/cups.err")"
CUPS_SERVER="$(sed -n 1p "$work/cups.info")"
capture="$(sed -n 2p "$work/cups.info")"

mkdir -p "$work/pics"
printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x21\xfe\x05Hello\x00;' > "$work/pics/A.GIF"

new_pane 100 30 4>&-
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && PICTRA_MACHINE=lpt2=$work/lpt2.out $bin/pictra; echo EXIT=\$?" Enter
wait_for "A.GIF"

# choose_plain_text PORT: the first print's questions, answered with the plain
# text printer (the fifth name) and the port.
choose_plain_text() {
  wait_for "Choose your printer"
  wait_for "Plain text (no control codes)"
  tmux -L "$sock" send-keys -t e2e Down Down Down Down Enter
  wait_for "Which Parallel port is your printer on?"
  tmux -L "$sock" send-keys -t e2e "$1"
}

# P, P on A.GIF: the printer list, the plain printer, LPT1: the server's default queue.
tmux -L "$sock" send-keys -t e2e Down p
wait_for "<D>"
tmux -L "$sock" send-keys -t e2e p
choose_plain_text 1
for _ in $(seq 1 50); do [ -s "$capture" ] && break; sleep 0.1; done
[ "$(od -An -c "$capture" | tr -s ' ')" = " H e l l o \f" ] || fail "the CUPS queue received: $(od -An -c "$capture" 2>&1)"
wait_for "A.GIF"
[ "$(head -c 1 "$bin/DEFAULT.GPD")" = "1" ] || fail "DEFAULT.GPD does not hold port 1"

# A new choice once DEFAULT.GPD is gone: LPT2, mapped to a host file.
rm "$bin/DEFAULT.GPD"
tmux -L "$sock" send-keys -t e2e p
wait_for "<D>"
tmux -L "$sock" send-keys -t e2e p
choose_plain_text 2
for _ in $(seq 1 50); do [ -s "$work/lpt2.out" ] && break; sleep 0.1; done
[ "$(od -An -c "$work/lpt2.out" | tr -s ' ')" = " H e l l o \f" ] || fail "LPT2's file holds: $(od -An -c "$work/lpt2.out" 2>&1)"
[ "$(od -An -c "$capture" | tr -s ' ')" = " H e l l o \f" ] || fail "the CUPS queue got a second job"

# disk_print NAME: P, D and the name typed into the field.
disk_print() {
  tmux -L "$sock" send-keys -t e2e p
  wait_for "<D>"
  tmux -L "$sock" send-keys -t e2e d
  sleep 0.5
  tmux -L "$sock" send-keys -t e2e -l "$1"
  tmux -L "$sock" send-keys -t e2e Enter
}

# D: the comment into NOTE.TXT; a second disk print into it says it exists.
disk_print NOTE.TXT
for _ in $(seq 1 50); do [ -s "$work/pics/NOTE.TXT" ] && break; sleep 0.1; done
[ "$(cat "$work/pics/NOTE.TXT")" = "Hello" ] || fail "NOTE.TXT holds '$(cat "$work/pics/NOTE.TXT" 2>&1)'"
wait_for "A.GIF"
disk_print NOTE.TXT
wait_for "already exists"
tmux -L "$sock" send-keys -t e2e Space
[ "$(cat "$work/pics/NOTE.TXT")" = "Hello" ] || fail "the second disk print changed NOTE.TXT"

tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
[ -z "$(ls -A "$bin" | grep '^\.PICTRA-' || true)" ] || fail "a temporary was left in the program directory"

# P, P to a CUPS server that does not answer: while the print waits for it, the
# terminal says so (the menu and the questions gone, no failure yet); then the
# failure is told.
mkfifo "$work/silent.in"
"$tools/silent_server" "$work/silent.sock" <"$work/silent.in" >"$work/silent.info" 2>&1 &
silent_pid=$!
exec 5>"$work/silent.in"
trap 'e2e_cleanup; exec 4>&- 5>&-; kill $cups_pid $silent_pid 2>/dev/null || true; wait 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do grep -q listening "$work/silent.info" && break; sleep 0.1; done
grep -q listening "$work/silent.info" || fail "no silent server: $(cat "$work/silent.info")"
tmux -L "$sock" kill-server 2>/dev/null || true
sock="$sock-silent"
CUPS_SERVER="$work/silent.sock"
rm -f "$bin/DEFAULT.GPD"
new_pane 100 30 4>&- 5>&-
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && $bin/pictra; echo EXIT=\$?" Enter
wait_for "A.GIF"
tmux -L "$sock" send-keys -t e2e Down p
wait_for "<D>"
tmux -L "$sock" send-keys -t e2e p
choose_plain_text 1
wait_for "Printing the comment..."
waiting="$(screen)"
grep -qF "Error" <<<"$waiting" && fail "the notice of the print was seen only with its failure"
grep -qF "Which Parallel port" <<<"$waiting" && fail "the port question stayed on the screen during the print"
grep -qF "<D>" <<<"$waiting" && fail "the print menu stayed on the screen during the print"
wait_for "Error writing to printer"
tmux -L "$sock" send-keys -t e2e Space
wait_gone "Error writing to printer"
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
echo "printing: ok"
