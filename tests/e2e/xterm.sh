#!/usr/bin/env bash
# Drives pictra in a stock xterm on a virtual X server of the script's own: Alt+Q
# saves a comment although xterm sends Alt+letter with the eighth bit set; the
# main screen and a pop-up show the VGA colours, in true colour and through the
# 256-colour table; a quit by mouse clicks leaves nothing for the shell's prompt.
# The screen is read from screenshots, a cell's colour at its centre.
set -euo pipefail
bin="$1"
tools="$2"
for tool in Xvfb xterm xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

. "$(dirname "$0")/support/session.sh"
work="$(mktemp -d)"
xvfb_pid=""
xterm_pid=""
xterm_cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work" 2>/dev/null || true
}
trap xterm_cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -n "${wid:-}" ] && import -window "$wid" "$work/fail.png" 2>/dev/null; then
    cp "$work/fail.png" "${TMPDIR:-/tmp}/pictra-xterm-fail-$$.png" && echo "screenshot: ${TMPDIR:-/tmp}/pictra-xterm-fail-$$.png"
  fi
  exit 1
}
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

# A display number of our own: free of a lock and a socket, and Xvfb still running
# after it started (two scripts picking the same number at once: one retries).
start_xvfb() {
  local n=$((100 + $$ % 800)) tries
  for tries in $(seq 1 20); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
      xvfb_pid=$!
      for _ in $(seq 1 50); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        if DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1; then export DISPLAY=":$n"; return 0; fi
        sleep 0.1
      done
      kill "$xvfb_pid" 2>/dev/null || true
      wait "$xvfb_pid" 2>/dev/null || true
      xvfb_pid=""
    fi
    n=$((n + 1 + tries))
  done
  fail "no virtual X server could be started"
}
start_xvfb

# The cell geometry of xterm's default font: 80x25 cells inside a border of 2 pixels.
border=2
cell_w=6
cell_h=13

mkdir -p "$work/pics"
gif_without_comment() {
  printf 'GIF89a\x01\x00\x01\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;' > "$1"
}

# start_xterm DRAIN_SECONDS MACHINE_SETTINGS [ENV...]: pictra in a fresh xterm in
# the pictures' directory; the wrapper notes the window, pictra's status, and
# whatever reaches its stdin within DRAIN_SECONDS after pictra ended. Sets wid.
start_xterm() {
  local drain="$1" machine="$2"; shift 2
  rm -f "$work/wid" "$work/status" "$work/left"
  cat > "$work/run.sh" <<EOF
#!/bin/bash
printf '%s' "\$WINDOWID" > "$work/wid.tmp" && mv "$work/wid.tmp" "$work/wid"
cd "$work/pics"
PICTRA_MACHINE="$machine" "$bin/pictra"
printf '%s' "\$?" > "$work/status"
IFS= read -t $drain -r -s -n 4096 rest
printf 'LEFT<%s>' "\$rest" > "$work/left.tmp" && mv "$work/left.tmp" "$work/left"
EOF
  chmod +x "$work/run.sh"
  env -u COLORTERM LANG=C.UTF-8 LC_ALL=C.UTF-8 "$@" \
    xterm -geometry 80x25 -e "$work/run.sh" >"$work/xterm.log" 2>&1 &
  xterm_pid=$!
  for _ in $(seq 1 50); do [ -s "$work/wid" ] && break; sleep 0.1; done
  [ -s "$work/wid" ] || fail "xterm did not start"
  wid="$(cat "$work/wid")"
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$wid" 240 160 2>/dev/null
}
# end_xterm WHAT: waits for the wrapper to finish and xterm to close; nothing may
# have reached the prompt.
end_xterm() {
  for _ in $(seq 1 50); do [ -s "$work/left" ] && break; sleep 0.1; done
  [ -s "$work/left" ] || fail "pictra did not end"
  local left; left="$(cat "$work/left")"
  [ "$left" = "LEFT<>" ] || fail "$1: the prompt received $(printf '%q' "$left")"
  for _ in $(seq 1 30); do kill -0 "$xterm_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$xterm_pid" 2>/dev/null || true
  wait "$xterm_pid" 2>/dev/null || true
  xterm_pid=""
}

shot() { import -window "$wid" "$work/shot.png" 2>/dev/null; }
# cell COLUMN ROW: the colour "r g b" at the cell's centre in the last screenshot.
cell() {
  convert "$work/shot.png" -crop "1x1+$((border + $1 * cell_w + cell_w / 2))+$((border + $2 * cell_h + cell_h / 2))" \
    -depth 8 txt:- | sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
near() { # near "r g b" "R G B" TOLERANCE
  local a b
  read -ra a <<<"$1"; read -ra b <<<"$2"
  [ ${#a[@]} -eq 3 ] || return 1
  for i in 0 1 2; do
    local d=$((a[i] - b[i])); [ "$d" -lt 0 ] && d=$((-d))
    [ "$d" -le "$3" ] || return 1
  done
}
# wait_cell COLUMN ROW "R G B" TOLERANCE WHAT: polls screenshots (5 s at most).
wait_cell() {
  local got=""
  for _ in $(seq 1 50); do
    shot && got="$(cell "$1" "$2")" && near "$got" "$3" "$4" && return 0
    sleep 0.1
  done
  fail "$5: cell $1,$2 is '$got', not '$3' within $4"
}
# Keys and clicks go through XTEST as a user's would: xterm discards synthetic
# (SendEvent) input unless allowSendEvents is set, and that setting turns its
# mouse reports off.
keys() { xdotool key "$@" 2>/dev/null; }
typed() { xdotool type "$@" 2>/dev/null; }
# click COLUMN ROW BUTTON: a real pointer click at the cell's centre.
click() {
  xdotool mousemove --window "$wid" $((border + $1 * cell_w + cell_w / 2)) $((border + $2 * cell_h + cell_h / 2)) \
    click "$3" 2>/dev/null
}

blue="0 0 170"
grey="170 170 170"
yellow="255 255 85"

# 1. E on a GIF without a comment, y to write one, a line, Alt+Q (stock xterm
#    sends it as U+00F1): the GIF holds the line afterwards.
gif_without_comment "$work/pics/A.GIF"
start_xterm 0.3 ""
wait_cell 40 10 "$blue" 10 "the main screen"
keys Down e
wait_cell 20 10 "$grey" 10 "the new-comment question"
keys y
wait_cell 0 10 "$yellow" 10 "the editor's frame"
typed "Hi xterm"
keys alt+q
# Back on the main screen the bar (black) is on A.GIF, where the editor is blue.
wait_cell 10 3 "0 0 0" 10 "the main screen after Alt+Q"
comment=""
for _ in $(seq 1 30); do
  comment="$("$tools/read_comments" "$work/pics/A.GIF" 2>/dev/null)" && [ "$comment" = "Hi xterm" ] && break
  sleep 0.1
done
[ "$comment" = "Hi xterm" ] || fail "after Alt+Q A.GIF's comment is '$comment'"
keys F3
end_xterm "a quit with F3 after Alt+Q"
[ "$(cat "$work/status")" = 0 ] || fail "pictra ended with status $(cat "$work/status")"

# 2. The colours of the panel and of a pop-up: true colour chosen without COLORTERM
#    (xterm sets XTERM_VERSION) and with it; the nearest entries of the 256 colours.
rm -f "$work/pics/A.GIF"; gif_without_comment "$work/pics/A.GIF"
while read -r machine tolerance env_setting; do
  [ "$machine" = - ] && machine=""
  start_xterm 0.3 "$machine" ${env_setting:+"$env_setting"}
  wait_cell 40 10 "$blue" "$tolerance" "the panel (${machine:-default} ${env_setting:-})"
  shot
  near "$(cell 10 15)" "$blue" "$tolerance" || fail "the panel's lower part is '$(cell 10 15)' (${machine:-default})"
  keys Down e
  wait_cell 20 10 "$grey" "$tolerance" "the pop-up (${machine:-default} ${env_setting:-})"
  near "$(cell 40 10)" "$grey" "$tolerance" || fail "the pop-up's middle is '$(cell 40 10)' (${machine:-default})"
  keys n
  wait_cell 20 10 "$blue" "$tolerance" "the panel after the pop-up (${machine:-default})"
  keys F3
  end_xterm "a quit with F3 (${machine:-default} ${env_setting:-})"
done <<'EOF'
- 3
- 3 COLORTERM=truecolor
colors=256 10
EOF

# 3. A quit by clicks, several times: a right click (Esc) or a left click on the
#    key label "ESC Quit Pictra", then a left click on <Y>; what reaches the prompt
#    within a second afterwards must be nothing.
for round in 1 2 3 4 5; do
  start_xterm 1 ""
  wait_cell 40 10 "$blue" 10 "the main screen (round $round)"
  if [ $((round % 2)) -eq 1 ]; then click 40 10 3; else click 41 21 1; fi
  wait_cell 46 10 "$grey" 10 "the quit question (round $round)"
  click 49 10 1
  end_xterm "round $round of the click-quit"
  [ "$(cat "$work/status")" = 0 ] || fail "round $round: pictra ended with status $(cat "$work/status")"
done
echo PASS
