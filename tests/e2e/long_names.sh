#!/usr/bin/env bash
# Long names in a real terminal (tmux): four bluebells alike to their twelfth
# character and a name with a space, the whole name under the bar found on the
# screen, R to a name with spaces, and the host directory read afterwards.
set -euo pipefail
bin="$1"
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }

. "$(dirname "$0")/support/session.sh"
e2e_session long-names
bin="$(program_copy "$bin" "$work/bin" without_viewer)"

mkdir -p "$work/pics"
for shade in darker dawn day daze; do : > "$work/pics/bluebells_$shade.jpg"; done
: > "$work/pics/My Holiday.gif"

run_in_pane "$work/pics" "$bin/pictra"

# The cells cut with », the names' case kept.
wait_for "bluebells_da»"
grep -qF "My Holiday.g»" <<<"$(screen)" || fail "the holiday picture's cell"
grep -qF "BLUEBE~" <<<"$(screen)" && fail "aliases are shown"
# The bar from ".." to the first bluebells: the whole name on the row above the
# names (row 2 of the screen, line 4 of the 100x30 pane).
tmux -L "$sock" send-keys -t e2e Down
for _ in $(seq 1 50); do
  grep -qF "bluebells_darker.jpg" <<<"$(screen | sed -n 4p)" && break; sleep 0.1
done
grep -qF "bluebells_darker.jpg" <<<"$(screen | sed -n 4p)" || fail "the whole name is not above the names"

# R: the base name in the field, replaced by one with spaces; the extension stays.
tmux -L "$sock" send-keys -t e2e r
wait_for "bluebells_darker_"
for _ in $(seq 1 16); do tmux -L "$sock" send-keys -t e2e BSpace; done
tmux -L "$sock" send-keys -t e2e -l "bluebells at dusk"
tmux -L "$sock" send-keys -t e2e Enter
wait_for "bluebells at»"

names="$(ls "$work/pics")"
expected=$'My Holiday.gif\nbluebells at dusk.jpg\nbluebells_dawn.jpg\nbluebells_day.jpg\nbluebells_daze.jpg'
[ "$names" = "$expected" ] || fail "the directory holds: $names"

tmux -L "$sock" send-keys -t e2e F3
wait_for "EXIT=0"
expect_modes_kept "long names"
echo "PASS"
