# Sourced by the scripts that drive the programs in a stock xterm on a virtual X
# server of the script's own (after session.sh): the work directory with its
# pictures' directory, the server, xterm windows running a command, screenshots
# read cell by cell, and keys and clicks sent as a user's. Skips the script
# (status 77) where a tool is missing. xterm_columns and xterm_locale (80,
# C.UTF-8) set the next xterm's width and locale.
for tool in Xvfb xterm xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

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
  if [ -n "${wid:-}" ] && timeout 5 import -window "$wid" "$work/fail.png" 2>/dev/null; then
    cp "$work/fail.png" "${TMPDIR:-/tmp}/pictra-xterm-fail-$$.png" && echo "screenshot: ${TMPDIR:-/tmp}/pictra-xterm-fail-$$.png"
  fi
  exit 1
}

# A display number of our own: free of a lock and a socket, and Xvfb still running
# after it started (two scripts picking the same number at once: one retries).
start_xvfb() {
  local n=${PICTRA_X_DISPLAY:-$((100 + $$ % 800))} tries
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

# The cell geometry of xterm's default font: cells inside a border of 2 pixels.
border=2
cell_w=6
cell_h=13

mkdir -p "$work/pics"

# open_xterm ROWS DRAIN_SECONDS LOOK_SECONDS COMMAND [XTERM_OPTION...]: COMMAND in
# a fresh xterm of xterm_columns (80) in the pictures' directory. The wrapper notes the
# window and the command's status, prints the marker (six magenta cells) where
# the shell's prompt would come, waits up to LOOK_SECONDS for the script to have
# looked (the file "looked"), and notes whatever reaches its stdin within
# DRAIN_SECONDS. Sets wid.
open_xterm() {
  local rows="$1" drain="$2" look="$3" command="$4"; shift 4
  rm -f "$work/wid" "$work/status" "$work/left" "$work/looked"
  cat > "$work/run.sh" <<EOF
#!/bin/bash
printf '%s' "\$WINDOWID" > "$work/wid.tmp" && mv "$work/wid.tmp" "$work/wid"
cd "$work/pics"
$command
printf '%s' "\$?" > "$work/status"
printf '\033[45m%6s\033[0m\n' ''
for _ in \$(seq 1 $((look * 10))); do [ -e "$work/looked" ] && break; sleep 0.1; done
IFS= read -t $drain -r -s -n 4096 rest
printf 'LEFT<%s>' "\$rest" > "$work/left.tmp" && mv "$work/left.tmp" "$work/left"
EOF
  chmod +x "$work/run.sh"
  env -u COLORTERM LANG="${xterm_locale:-C.UTF-8}" LC_ALL="${xterm_locale:-C.UTF-8}" \
    xterm -geometry "${xterm_columns:-80}x$rows" "$@" -e "$work/run.sh" >"$work/xterm.log" 2>&1 &
  xterm_pid=$!
  for _ in $(seq 1 50); do [ -s "$work/wid" ] && break; sleep 0.1; done
  [ -s "$work/wid" ] || fail "xterm did not start"
  wid="$(cat "$work/wid")"
  # Without a window manager the keyboard follows the pointer.
  xdotool mousemove --window "$wid" 240 160 2>/dev/null
}
# start_xterm DRAIN_SECONDS MACHINE_SETTINGS [ENV...]: pictra in a fresh 80x25 xterm.
start_xterm() {
  local drain="$1" machine="$2"; shift 2
  open_xterm 25 "$drain" 0 "env PICTRA_MACHINE='$machine' $* '$bin/pictra'"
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

# A window that closed meanwhile would keep import waiting for ever.
shot() { timeout 5 import -window "$wid" "$work/shot.png" 2>/dev/null; }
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
# until_shown WHAT FAULT_COMMAND...: polls screenshots (5 s at most) until
# FAULT_COMMAND, which prints what is wrong with the last one, prints nothing.
until_shown() {
  local what="$1" fault="(no screenshot)" deadline=$((SECONDS + 5))
  shift
  while :; do
    shot && fault="$("$@")" && [ -z "$fault" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "$what: $fault"
    sleep 0.1
  done
}
# Options for open_xterm that let screen_text read what the window shows: xterm's
# print-immediate action, bound to Ctrl+Shift+F12, writes the screen as plain text
# to a file of the script's own.
text_dump_options=(-xrm "XTerm*printFileImmediate: $work/dump" -xrm 'XTerm*printAttributes: 0'
  -xrm 'XTerm*printOptsImmediate: 1' -xrm 'XTerm.VT100.translations: #override Ctrl Shift <Key>F12: print-immediate()')
# screen_text: the text the window shows now, a line a row (with text_dump_options).
screen_text() {
  rm -f "$work"/dump*
  keys ctrl+shift+F12
  for _ in $(seq 1 10); do compgen -G "$work/dump*" >/dev/null && break; sleep 0.1; done
  sleep 0.1
  cat "$work"/dump* 2>/dev/null || true
}
# wait_text TEXT: until the window shows a fixed string (5 s at most); text then
# holds what it shows.
wait_text() {
  local deadline=$((SECONDS + 5))
  while :; do
    text="$(screen_text)"
    grep -qF -- "$1" <<<"$text" && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "the window never showed '$1'"
    sleep 0.1
  done
}
# text_row N: row N (from 1) of text.
text_row() { sed -n "$1p" <<<"$text"; }
# expect_rows WHAT ROW:TEXT...: each row of text holds its text.
expect_rows() {
  local what="$1" probe; shift
  for probe in "$@"; do
    grep -qF -- "${probe#*:}" <<<"$(text_row "${probe%%:*}")" ||
      fail "$what: row ${probe%%:*} lacks '${probe#*:}'; the window shows:"$'\n'"$text"
  done
}

# Keys and clicks go through XTEST as a user's would: xterm discards synthetic
# (SendEvent) input unless allowSendEvents is set, and that setting turns its
# mouse reports off.
# process_of EXECUTABLE: the pid of a process running that file (a program
# copy of the script's own), if one does.
process_of() {
  local p
  for p in /proc/[0-9]*; do [ "$(readlink "$p/exe" 2>/dev/null)" = "$1" ] && { echo "${p#/proc/}"; return 0; }; done
  return 1
}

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

# marker_row: the first row whose leftmost cell is the marker's magenta, in the
# last screenshot; nothing when there is none.
marker_row() {
  convert "$work/shot.png" -crop "1x$((stay_rows * cell_h))+$((border + cell_w / 2))+$border" -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3 \4/p' |
    awk -v ch="$cell_h" -v want="$magenta" 'BEGIN { split(want, m, " ") }
      function off(a, b) { return a > b ? a - b : b - a }
      off($2, m[1]) <= 10 && off($3, m[2]) <= 10 && off($4, m[3]) <= 10 { print int($1 / ch); exit }'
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

magenta="205 0 205"  # xterm's own, for the wrapper's marker
stay_rows=40         # the viewer's xterm: room for the picture and the marker below

# quadrants_gif FILE: a 320x200 GIF (the whole VGA screen) of four areas: red and
# green above; blue, and stripes of yellow and blue two pixels wide, below. Its
# LZW codes stay 8 bits wide, each one byte, as a clear code comes before every
# 50 pixels; a data block holds 250 pixels.
quadrants_gif() {
  local LC_ALL=C top bottom pixels="" at group
  top="$(printf '\1%.0s' $(seq 160))$(printf '\2%.0s' $(seq 160))"
  bottom="$(printf '\3%.0s' $(seq 160))$(printf '\4\4\3\3%.0s' $(seq 40))"
  for _ in $(seq 100); do pixels+="$top"; done
  for _ in $(seq 100); do pixels+="$bottom"; done
  {
    # 320x200, a table of 128 colours: black, red, green, blue, yellow, black...
    printf 'GIF89a\x40\x01\xc8\x00\xf6\x00\x00'
    printf '\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\x00'
    head -c $((128 * 3 - 15)) /dev/zero
    printf ',\x00\x00\x00\x00\x40\x01\xc8\x00\x00\x07'
    for ((at = 0; at < ${#pixels}; at += 250)); do
      printf '\xff'
      for group in 0 50 100 150 200; do printf '\x80%s' "${pixels:at+group:50}"; done
    done
    printf '\x01\x81\x00;'
  } > "$1"
}
