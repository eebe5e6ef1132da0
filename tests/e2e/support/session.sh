# Sourced by the end-to-end scripts: a work directory, a tmux server of the
# script's own, and the checks on what its pane shows.
# No script prints on a real printer: the programs' CUPS server is a socket that
# cannot exist (nothing can be made in /proc/self), whatever the user's settings
# name; a script that wants a server of its own sets CUPS_SERVER after this.
export CUPS_SERVER=/proc/self/no-cups-server

# e2e_session NAME sets work and sock and removes both when the script ends.
e2e_session() {
  work="$(mktemp -d)"
  sock="pictra-$1-$$"
  trap e2e_cleanup EXIT
}
e2e_cleanup() { tmux -L "$sock" kill-server 2>/dev/null || true; sleep 0.2; rm -rf "$work" 2>/dev/null || true; }

fail() { echo "FAIL: $*"; echo "--- screen:"; tmux -L "$sock" capture-pane -p -t e2e 2>/dev/null || true; exit 1; }
screen() { tmux -L "$sock" capture-pane -p -t e2e; }
# wait_for TEXT [SECONDS]: until the screen shows a fixed string (10 s at most).
wait_for() {
  for _ in $(seq 1 $((${2:-10} * 10))); do grep -qF -- "$1" <<<"$(screen)" && return 0; sleep 0.1; done
  fail "the screen never showed '$1'"
}
wait_gone() {
  for _ in $(seq 1 $((${2:-10} * 10))); do grep -qF -- "$1" <<<"$(screen)" || return 0; sleep 0.1; done
  fail "the screen still shows '$1'"
}
# new_pane WIDTH HEIGHT: a clean shell in a pane of that size, in a UTF-8 locale
# (tmux's panes read UTF-8) unless pane_locale names another.
new_pane() {
  tmux -L "$sock" -f /dev/null new-session -d -s e2e -x "$1" -y "$2" "env -i PATH=/usr/bin:/bin TERM=xterm-256color HOME=$work CUPS_SERVER=$CUPS_SERVER LANG=${pane_locale:-C.UTF-8} bash --norc --noprofile"
}

# program_copy BUILT_DIR DEST [without_viewer]: a private copy of the program
# directory, so that what the programs keep beside themselves (settings, swap
# files, temporary files) never mixes between tests or with the build. Without
# the viewer the shell's start goes straight to its screen; the viewer's own
# script shows the logo. Prints the copy's path.
program_copy() {
  mkdir -p "$2"
  cp -R "$1"/. "$2"/
  rm -f "$2/LUMAREX.CFG" "$2/PICTRA.CFG"
  if [ "${3:-}" = without_viewer ]; then rm -f "$2/lumarex"; fi
  echo "$2"
}

# run_in_pane DIR COMMAND: in a fresh 100x30 pane, notes the terminal modes, then
# runs COMMAND in DIR; after it the pane shows EXIT=<status> and the modes are
# noted again.
run_in_pane() {
  new_pane 100 30
  tmux -L "$sock" set-option -t e2e remain-on-exit on >/dev/null
  tmux -L "$sock" send-keys -t e2e "cd $1 && PS1='$ ' && stty -g > $work/stty.before && echo MARKER-BEFORE" Enter
  wait_for "MARKER-BEFORE"
  tmux -L "$sock" send-keys -t e2e "$2; echo EXIT=\$?; stty -g > $work/stty.after" Enter
}
# expect_modes_kept WHAT: the modes noted after the run are those noted before.
expect_modes_kept() {
  for _ in $(seq 1 50); do [ -s "$work/stty.after" ] && break; sleep 0.1; done
  cmp -s "$work/stty.before" "$work/stty.after" || fail "$1: terminal modes differ after the run"
}
