#!/usr/bin/env bash
# The shell's start in a stock xterm on a virtual X server of the script's own.
# The first start, with no LUMAREX.CFG, reaches the panel with no question and
# keeps the adapter it found. On the real clock a key pressed a second into the
# logo ends it, the panel follows at once, and the shell does not act on the key
# (a Down would move the bar). The time it takes is measured by
# bench/logo_key.sh.
set -euo pipefail
built="$1"

. "$(dirname "$0")/support/session.sh"
. "$(dirname "$0")/support/xterm.sh"
bin="$(program_copy "$built" "$work/bin")"

for name in A B; do
  printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$work/pics/$name.GIF"
done
black="0 0 0"

# The panel as the start leaves it: blue, the bar (black) on "..", the first
# row, not on A.GIF below it.
untouched_panel_fault() {
  near "$(cell 40 10)" "$blue" 10 || { echo "no panel (cell 40,10 is '$(cell 40 10)')"; return; }
  near "$(cell 10 2)" "$black" 10 || echo "the bar left .. (cell 10,2 is '$(cell 10 2)')"
  near "$(cell 10 3)" "$blue" 10 || echo "the bar is on A.GIF (cell 10,3 is '$(cell 10 3)'): the key was acted on"
}
# viewer_running: the viewer of this script's copy runs (it shows the logo).
viewer_running() { process_of "$bin/lumarex" >/dev/null; }

# 1. The first start on the fast clock: the logo's viewer settles the adapter
#    without asking (a question would wait for an answer and the panel never
#    come) and keeps what it found.
start_xterm 0.3 "clock=virtual"
deadline=$((SECONDS + 60))
until shot && [ -z "$(untouched_panel_fault)" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the first start: $(untouched_panel_fault)"
  sleep 0.2
done
[ "$(cat "$bin/LUMAREX.CFG" 2>/dev/null)" = 259 ] || fail "the first start kept '$(cat "$bin/LUMAREX.CFG" 2>/dev/null)', not 259"
keys F3
end_xterm "a quit after the first start"

# 2. The real clock, whose logo takes half a minute: a Down one second after the
#    start, when the logo is fading in, brings the panel with the bar where the
#    start puts it.
start_xterm 0.3 ""
for _ in $(seq 1 50); do viewer_running && break; sleep 0.1; done
viewer_running || fail "the logo's viewer did not start"
sleep 1
keys Down
until_shown "the panel after a key in the logo" untouched_panel_fault
keys F3
end_xterm "a quit after a key in the logo"
echo PASS
