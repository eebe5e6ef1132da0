#!/usr/bin/env bash
# The terminal cases around a run: no terminal, a terminal too small, one of
# 80x24, and a program ended by a signal, which must still leave the terminal as it found it.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/support/session.sh"
e2e_session edges
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

# Standard input not a terminal.
set +e
out="$("$bin/pictra" </dev/null 2>&1)"; status=$?
set -e
[ "$status" -eq 1 ] || fail "no terminal: exit status $status"
grep -qi "terminal" <<<"$out" || fail "no terminal: unclear message: $out"

panes=0
start_pane() {
  # A fresh server each time: reusing a socket just killed races with its exit.
  tmux -L "$sock" kill-server 2>/dev/null || true
  panes=$((panes + 1))
  sock="pictra-edges-$$-$panes"  # each pane its own server
  new_pane "$1" "$2"
  tmux -L "$sock" send-keys -t e2e "cd $work && PS1='$ ' && stty -g > $work/stty.before && echo READY" Enter
  wait_for READY
}

# Too small a terminal.
start_pane 70 20
tmux -L "$sock" send-keys -t e2e "$bin/pictra; echo EXIT=\$?" Enter
wait_for "EXIT=1"
grep -q "80x24" <<<"$(screen)" || fail "too small: the message does not say what is needed"

# 80x24, the default size of most terminals: the whole main screen on its rows,
# the status row under the names' last row, the key bar under it and the bottom
# frame row on row 24. The screen keeps its 24 rows: shrunk under them the
# terminal shows the notice, grown past them the screen comes back whole.
start_pane 80 24
tmux -L "$sock" set-option -t e2e window-size manual >/dev/null
: > "$work/A.GIF"
tmux -L "$sock" send-keys -t e2e "$bin/pictra" Enter
wait_for "F3 Quit at once"
s="$(screen)"
row() { sed -n "$1p" <<<"$s"; }
for probe in "1:Pictra 3.10" "4:A.GIF" "19:Page 1 of 1" "20:W Write JPEG comment" "23:P Print comment" \
  "23:D Delete file(s)" "24:F3 Quit at once"; do
  grep -qF -- "${probe#*:}" <<<"$(row "${probe%%:*}")" || fail "80x24: row ${probe%%:*} lacks '${probe#*:}'"
done
tmux -L "$sock" resize-window -t e2e -x 80 -y 23
wait_for "at least 80x24"
tmux -L "$sock" resize-window -t e2e -x 90 -y 26
wait_for "F3 Quit at once"
# Wherever the larger terminal shows it, the screen is 24 rows from title to bottom frame row.
s="$(screen)"
top="$(grep -nF "Pictra 3.10" <<<"$s" | cut -d: -f1)"
bottom="$(grep -nF "F3 Quit at once" <<<"$s" | cut -d: -f1)"
[ -n "$top" ] && [ -n "$bottom" ] && [ $((bottom - top)) -eq 23 ] ||
  fail "80x24 grown: the title is on row '$top', the bottom frame row on '$bottom'"
tmux -L "$sock" send-keys -t e2e F3
wait_for '$ '

# Made too small while it runs, down to 20x10: the notice is legible, its lines
# broken between words; grown again, the screen comes back.
start_pane 100 30
tmux -L "$sock" set-option -t e2e window-size manual >/dev/null
tmux -L "$sock" send-keys -t e2e "$bin/pictra" Enter
wait_for "F3 Quit at once"
tmux -L "$sock" resize-window -t e2e -x 20 -y 10
wait_for "at least 80x25"
small="$(screen)"
for line in "pictra: the terminal" "is 20x10; it needs" "at least 80x25"; do
  grep -qxF "$line" <<<"$(sed 's/ *$//' <<<"$small")" || fail "20x10: the notice has no line '$line'"
done
tmux -L "$sock" resize-window -t e2e -x 100 -y 30
wait_for "F3 Quit at once"
tmux -L "$sock" send-keys -t e2e F3
wait_for '$ '

# Refusals after the terminal was taken: the monochrome screen, and a program
# directory without its message file. Each says why, ends with status 1 and
# gives the terminal back as it was.
start_pane 100 30
tmux -L "$sock" send-keys -t e2e "PICTRA_MACHINE=video=mono $bin/pictra; echo EXIT=\$?; stty -g > $work/stty.after" Enter
wait_for "EXIT=1"
grep -qF "Pictra 3.10 requires color" <<<"$(screen)" || fail "mono: no refusal line"
expect_modes_kept "mono"

mkdir -p "$work/bare"
cp "$bin/pictra" "$work/bare/pictra"
start_pane 100 30
rm -f "$work/stty.after"
tmux -L "$sock" send-keys -t e2e "$work/bare/pictra; echo EXIT=\$?; stty -g > $work/stty.after" Enter
wait_for "Unable to open message file"
tmux -L "$sock" send-keys -t e2e x
wait_for "EXIT=1"
grep -qF "Unable to open message file" <<<"$(screen)" && fail "message file: the error screen stayed"
expect_modes_kept "message file"

# An idle shell waits without using the processor.
start_pane 100 30
tmux -L "$sock" send-keys -t e2e "$bin/pictra" Enter
sleep 1
pid="$(pgrep -n -f "^$bin/pictra" || true)"
[ -n "$pid" ] || fail "idle: pictra did not start"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before="$(ticks)"; sleep 2; after="$(ticks)"
# Clock ticks are hundredths of a second: 2 seconds of waiting may cost a few.
[ $((after - before)) -le 3 ] || fail "idle: pictra used $((after - before)) ticks of processor time in 2 s"
kill -s TERM "$pid"

# Ended by signals: the modes and the screen come back.
for sig in TERM INT HUP; do
  start_pane 100 30
  rm -f "$work/stty.after"
  # A non-interactive shell goes on after its child died of a signal, so the modes are read back.
  tmux -L "$sock" send-keys -t e2e "bash -c '\"\$0\"; stty -g > \"\$1\"; echo DONE\"\"-$sig' $bin/pictra $work/stty.after" Enter
  sleep 1
  pid="$(pgrep -n -f "^$bin/pictra" || true)"
  [ -n "$pid" ] || fail "$sig: pictra did not start"
  kill -s "$sig" "$pid"
  wait_for "DONE-$sig"
  expect_modes_kept "$sig"
  grep -qF READY <<<"$(screen)" || fail "$sig: the normal screen was not brought back"
done
echo PASS
