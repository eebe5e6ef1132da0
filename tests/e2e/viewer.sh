#!/usr/bin/env bash
# The viewer through a real terminal (tmux), on the real clock: the first start
# keeps the adapter it found without asking, the shell's start shows the logo
# and then its own screen, and V shows a GIF until a key, after which the shell
# repaints its screen.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/support/session.sh"
e2e_session viewer
bin="$(program_copy "$bin" "$work/bin")"
# The shell's frame has half blocks too, but only the picture fills row 8 with them.
picture_shown() { sed -n 8p <<<"$(screen)" | grep -qE '^ *▄▄▄▄▄▄▄▄'; }
wait_picture() {
  for _ in $(seq 1 $((${1:-10} * 10))); do picture_shown && return 0; sleep 0.1; done
  fail "no picture was shown"
}

mkdir -p "$work/pics"
cp "$bin/LOGO.IMG" "$work/pics/SHOW.GIF"

run_in_pane "$work/pics" "PICTRA_MACHINE=graphics=blocks $bin/pictra"

# The first start of the viewer (for the logo) keeps the adapter it found: on a
# terminal the emulated card is found right, so nothing is asked.
for _ in $(seq 1 50); do [ -s "$bin/LUMAREX.CFG" ] && break; sleep 0.1; done
[ "$(cat "$bin/LUMAREX.CFG" 2>/dev/null)" = "259" ] || fail "LUMAREX.CFG holds '$(cat "$bin/LUMAREX.CFG" 2>/dev/null)', not 259"

# The logo: the picture's pixels drawn as half blocks, then the shell's screen.
wait_picture 10
grep -qF "correct?" <<<"$(screen)" && fail "the first start asked about the adapter"
wait_for "SHOW.GIF" 90
picture_shown && fail "the logo stayed over the shell's screen"

# V on the GIF: the picture until a key, then the shell's screen once more.
tmux -L "$sock" send-keys -t e2e Down
sleep 0.3
tmux -L "$sock" send-keys -t e2e v
wait_picture 10
grep -qF "SHOW.GIF" <<<"$(screen)" && fail "the panel still shows while the picture is on"
tmux -L "$sock" send-keys -t e2e x
wait_for "SHOW.GIF" 10
picture_shown && fail "the picture stayed over the shell's screen"
grep -qF "Drive C:" <<<"$(screen)" || fail "the status row was not repainted"

tmux -L "$sock" send-keys -t e2e Escape
sleep 0.3
tmux -L "$sock" send-keys -t e2e y
wait_for "EXIT=0" 10
expect_modes_kept "viewer"
echo "viewer end-to-end: ok"
