#!/usr/bin/env bash
# Time from the shell's start to its panel in a stock xterm on a virtual X server,
# on the real clock, with one key pressed a second after the start (the logo then
# fading in): the wait a user has who cuts the logo short.
#
# Usage: bench/logo_key.sh PROGRAM_DIR [RUNS]   (e.g. build/bin; 3 runs)
# The start is the shell process's own start time; the panel is seen by polling
# screenshots, so a figure is late by up to one screenshot's time (printed).
set -euo pipefail
built="$(cd "$1" && pwd)"
runs="${2:-3}"
support="$(cd "$(dirname "$0")/../tests/e2e/support" && pwd)"
. "$support/session.sh"
. "$support/xterm.sh"
bin="$(program_copy "$built" "$work/bin")"
# The adapter as an earlier start settled it: the first start's question, where
# a build still asks it, is not what is measured.
printf 259 > "$bin/LUMAREX.CFG"
printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$work/pics/A.GIF"

uptime_s() { local up _; read -r up _ < /proc/uptime; echo "$up"; }
# started_at PID: the process's start, in seconds since boot as /proc/uptime counts.
started_at() {
  local stat ticks
  stat="$(cat "/proc/$1/stat")"
  # Field 22 counted from the whole line is field 20 after the name's ") ".
  ticks="$(awk '{ print $20 }' <<<"${stat##*) }")"
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", t / hz }'
}
since() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

figures=()
for run in $(seq 1 "$runs"); do
  start_xterm 0.3 ""
  pid=""
  for _ in $(seq 1 250); do pid="$(process_of "$bin/pictra")" && break; sleep 0.02; done
  [ -n "$pid" ] || fail "pictra did not start"
  start="$(started_at "$pid")"
  while awk -v now="$(uptime_s)" -v at="$start" 'BEGIN { exit !(now < at + 1) }'; do sleep 0.01; done
  keys Down
  key="$(uptime_s)"
  shot_time=0
  for _ in $(seq 1 600); do
    before="$(uptime_s)"
    shot || continue
    seen="$(uptime_s)"
    shot_time="$(since "$before" "$seen")"
    near "$(cell 40 10)" "$blue" 10 && break
    seen=""
  done
  [ -n "$seen" ] || fail "run $run: no panel within the polling"
  echo "run $run: key at $(since "$start" "$key") s, panel at $(since "$start" "$seen") s after the start ($(since "$key" "$seen") s after the key; a screenshot takes $shot_time s)"
  figures+=("$(since "$start" "$seen")")
  keys F3
  end_xterm "run $run"
done
printf '%s\n' "${figures[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median start to panel with a key at 1 s: %s s over %d runs\n", a[int((NR + 1) / 2)], NR }'
