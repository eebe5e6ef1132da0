#!/usr/bin/env bash
# A key during a long conversion, through a real terminal (tmux) with the real
# converters: tiny files declaring 65500x65500 pictures would keep packor and
# unpackor busy for tens of seconds. The key a converter's warning window waits
# for stays the converter's; the next key stops the conversion at once, the
# screen says so, and nothing is left beside the pictures.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/support/session.sh"
e2e_session stopping
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics"
printf 'GIF89a\xdc\xff\xdc\xff\x80\x00\x00\x00\x00\x00\xff\xff\xff,\x00\x00\x00\x00\xdc\xff\xdc\xff\x00\x02\x02\x44\x01\x00;' \
  > "$work/pics/huge.gif"
xxd -r -p > "$work/pics/big.jpg" <<'EOF'
ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d
283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc0000b08ffdcffdc0101
1100ffc40014000100000000000000000000000000000001ffc40014100100000000000000000000000000000000ffda0008
010100003f001fffd9
EOF

# The shell's converters still running, by the shell's process id.
converters_running() { pgrep -P "$shell_pid" -x "$1" >/dev/null; }

new_pane 100 30
tmux -L "$sock" send-keys -t e2e "cd $work/pics && PS1='$ ' && PICTRA_MACHINE=names=dos $bin/pictra; echo EXIT=\$?" Enter
wait_for "HUGE.GIF"
shell_pid="$(pgrep -f -x "$bin/pictra" -n)"
[ -n "$shell_pid" ] || fail "no shell process"

# The percentage the converter's progress line shows.
progress() { screen | { grep -o '[0-9]*%' || true; } | head -n 1; }

# .., BIG.JPG, HUGE.GIF: T on each in turn (the panel's rebuild after a T
# puts the bar back on ..).
for picture in HUGE.GIF BIG.JPG; do
  case $picture in
    HUGE.GIF) converter=packor; warning="Premature end of GIF image"; downs=(Down Down) ;;
    BIG.JPG) converter=unpackor; warning="Corrupt JPEG data"; downs=(Down) ;;
  esac
  tmux -L "$sock" send-keys -t e2e "${downs[@]}" t
  wait_for "$warning" 20
  # The converter's own window takes this key; the conversion goes on.
  before="$(progress)"
  tmux -L "$sock" send-keys -t e2e x
  for _ in $(seq 1 200); do [ "$(progress)" != "$before" ] && break; sleep 0.1; done
  [ "$(progress)" != "$before" ] || fail "the conversion did not go on after its window's key"
  converters_running "$converter" || fail "$converter ended on the key its window waited for"
  # This one stops it.
  tmux -L "$sock" send-keys -t e2e q
  wait_for "Stopped converting C:$picture"
  wait_for "Nothing was made or changed"
  ! converters_running "$converter" || fail "$converter still runs after the key"
  left="$(ls -A "$work/pics" | grep -v -x -e huge.gif -e big.jpg || true)"
  [ -z "$left" ] || fail "left beside the pictures: $left"
  tmux -L "$sock" send-keys -t e2e x
  wait_gone "Stopped converting"
done
tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
echo PASS
