#!/usr/bin/env bash
# What the programs write to their streams and at the console, read back from
# the terminal's screen after each program ended: the converters' usage text,
# complaints and -verbose trace (the comment printout included), the viewer's
# complaint; and a conversion in a terminal smaller than 80x24.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/support/session.sh"
e2e_session texts
bin="$(program_copy "$bin" "$work/bin")"

mkdir -p "$work/pics"
gif="$work/pics/one.gif"
printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$gif"
"$bin/packor" "$gif" "$work/pics/plain.jpg" </dev/null
# The same JPEG with a comment segment after its start marker.
{ printf '\xff\xd8\xff\xfe\x00\x0cline one\r\n'; tail -c +3 "$work/pics/plain.jpg"; } > "$work/pics/commented.jpg"

panes=0
start_pane() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  panes=$((panes + 1))
  sock="pictra-texts-$$-$panes"
  new_pane "$1" "$2"
  tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && clear && echo READY" Enter
  wait_for READY
}
# run COMMAND: in the pane; the screen then shows EXIT=<status> below what it left.
run() { tmux -L "$sock" send-keys -t e2e "$1; echo EXIT=\$?" Enter; }
# answer_windows UNTIL: a key for each window until the screen shows UNTIL.
answer_windows() {
  for _ in $(seq 1 200); do
    grep -qF -- "$1" <<<"$(screen)" && return 0
    tmux -L "$sock" send-keys -t e2e Space
    sleep 0.05
  done
  fail "the windows never ended: no '$1'"
}
# shows TEXT...: each text is on the screen or scrolled above it, in this order, below READY.
shows() {
  local rest
  rest="$(tmux -L "$sock" capture-pane -p -S - -t e2e | sed -n '/READY/,$p')"
  for text in "$@"; do
    grep -qF -- "$text" <<<"$rest" || fail "not on the screen after the run: '$text'"
    rest="$(sed -n "/$(sed 's/[][\/.*^$]/\\&/g' <<<"$text")/,\$p" <<<"$rest" | tail -n +2)"
  done
}

start_pane 100 30
run "$bin/packor"
wait_for "EXIT=1"
shows "packor: must name one input and one output file" "usage: $bin/packor [switches] inputfile outputfile" \
  "-verbose  or  -debug   Emit debug output" "EXIT=1"

start_pane 100 30
run "$bin/unpackor -bogus"
wait_for "EXIT=1"
shows "usage: $bin/unpackor [switches] inputfile outputfile" "Switches (names may be abbreviated):" "EXIT=1"

start_pane 100 30
run "$bin/packor -verbose one.gif traced.jpg"
answer_windows "EXIT=0"
shows "Packor, the GIF to JPEG converter, of Pictra" "1x1x2 GIF image" "EXIT=0"

start_pane 100 30
run "$bin/unpackor -verbose -gif commented.jpg back.gif"
answer_windows "EXIT=0"
shows "Unpackor" "Comment, length 10:" "line one" "End Of Image" "EXIT=0"

start_pane 100 30
run "$bin/lumarex nothere.gif"
wait_for "EXIT=0"
shows "Error opening nothere.gif" "EXIT=0"
# The prompt after it starts at the left, not behind the complaint.
grep -q '^EXIT=0' <<<"$(screen)" || fail "the complaint's line was not ended"

# Too small for the screen: a conversion runs, its windows lines, no key awaited.
start_pane 60 20
run "$bin/unpackor -verbose -gif commented.jpg small.gif"
wait_for "EXIT=0"
shows "Comment, length 10:" "line one" "End Of Image" "EXIT=0"
[ -s "$work/pics/small.gif" ] || fail "small terminal: no picture made"
echo PASS
