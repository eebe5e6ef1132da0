#!/usr/bin/env bash
# Failures the user is told about, in a real terminal (tmux): V on a text file
# named like a GIF shows the viewer's complaint; the panel of a drive whose
# volume was unmounted says so; D where the user may not delete names each file
# with the reason; a disk print to a full disk says why and leaves no text file.
set -euo pipefail
bin="$1"
. "$(dirname "$0")/support/session.sh"
e2e_session failures
bin="$(program_copy "$bin" "$work/bin")"
# The adapter is settled, and without a logo the start goes straight to the panel.
echo 259 > "$bin/LUMAREX.CFG"
rm -f "$bin/LOGO.IMG"

# quit: Esc, Y; the shell ends with status 0.
quit() {
  tmux -L "$sock" send-keys -t e2e Escape
  sleep 0.3
  tmux -L "$sock" send-keys -t e2e y
  wait_for "EXIT=0" 10
}

# ---- V on a file that is no GIF ----
# The adapter is not settled yet: the first start of the viewer (the logo's)
# settles it without a question on the terminal, and the logo's own trouble is
# not taken for V's complaint.
rm -f "$bin/LUMAREX.CFG"
mkdir -p "$work/pics"
printf 'This is plain text, not a picture at all.\n' > "$work/pics/b_text.gif"
run_in_pane "$work/pics" "PICTRA_MACHINE=names=dos $bin/pictra"
wait_for "B_TEXT.GIF"
[ "$(cat "$bin/LUMAREX.CFG" 2>/dev/null)" = "259" ] || fail "the logo's first start kept '$(cat "$bin/LUMAREX.CFG" 2>/dev/null)', not 259"
tmux -L "$sock" send-keys -t e2e Down
sleep 0.3
tmux -L "$sock" send-keys -t e2e v
wait_for "The viewer could not show"
wait_for "The file does not seem to be in GIF format."
# Over the panel V was asked from.
screen | grep -q "^ *█ B_TEXT.GIF" || fail "the complaint is not shown over the panel"
tmux -L "$sock" send-keys -t e2e Space
wait_gone "The viewer could not show"
wait_for "B_TEXT.GIF"
quit
expect_modes_kept "V on a text file"
# The user was told on the screen; no window's text of the viewer follows the
# shell onto the user's own screen.
after="$(tmux -L "$sock" capture-pane -p -S - -t e2e | sed -n '/pictra/,$p')"
for text in "Is this correct?" "does not seem to be in GIF format" "Error opening"; do
  case "$after" in *"$text"*) fail "\"$text\" is on the terminal after the shell ended" ;; esac
done
tmux -L "$sock" kill-server 2>/dev/null || true
echo 259 > "$bin/LUMAREX.CFG"

# ---- a volume unmounted under the panel ----
mkdir -p "$work/media/USB"
printf 'GIF89a' > "$work/media/USB/card.gif"
# A new table takes the old one's place in one step, as the kernel rewrites it.
table() { printf '%s' "$1" > "$work/mounts.new" && mv "$work/mounts.new" "$work/mounts"; }
table "/dev/sdb1 $work/media/USB vfat rw 0 0
"
run_in_pane "$work/media/USB" "PICTRA_MACHINE=mounts=$work/mounts,mountroot=$work,names=dos $bin/pictra"
wait_for "CARD.GIF"
table ""
tmux -L "$sock" send-keys -t e2e Home
wait_for "Drive D: cannot be listed"
wait_for "Its volume, mounted at"
wait_for "was unmounted"
tmux -L "$sock" send-keys -t e2e Space
wait_gone "cannot be listed"
grep -qF "CARD.GIF" <<<"$(screen)" && fail "the panel still lists the unmounted volume"
quit
tmux -L "$sock" kill-server 2>/dev/null || true

# ---- D in a directory the user may not change ----
# Root may delete anywhere: the shell then runs as nobody, in a directory of root's.
mkdir -p "$work/locked"
printf 'GIF89a' > "$work/locked/a.gif"
printf 'GIF89a' > "$work/locked/b.gif"
chmod 555 "$work/locked"
as_user=""
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  user_bin="$work/userbin"
  program_copy "$bin" "$user_bin" >/dev/null
  echo 259 > "$user_bin/LUMAREX.CFG"
  chown -R 65534:65534 "$user_bin"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=$user_bin XDG_CONFIG_HOME=$user_bin XDG_RUNTIME_DIR=$user_bin TMPDIR=$user_bin"
  pictra="$user_bin/pictra"
else
  pictra="$bin/pictra"
fi
run_in_pane "$work/locked" "$as_user env PICTRA_MACHINE=names=dos $pictra"
wait_for "A.GIF"
# One file: the bar on A.GIF, D, Y.
tmux -L "$sock" send-keys -t e2e Down
sleep 0.3
tmux -L "$sock" send-keys -t e2e d
wait_for "Do you really want to delete this file?"
tmux -L "$sock" send-keys -t e2e y
wait_for "A.GIF was not deleted"
wait_for "Permission denied"
tmux -L "$sock" send-keys -t e2e Space
wait_gone "was not deleted"
# Both tagged (the rebuilt panel has its bar on ".."): a notice for each, in turn.
tmux -L "$sock" send-keys -t e2e Down
sleep 0.2
tmux -L "$sock" send-keys -t e2e Space
sleep 0.2
tmux -L "$sock" send-keys -t e2e Space
sleep 0.2
tmux -L "$sock" send-keys -t e2e d
wait_for "Do you really want to delete every tagged file?"
tmux -L "$sock" send-keys -t e2e y
wait_for "A.GIF was not deleted"
tmux -L "$sock" send-keys -t e2e Space
wait_for "B.GIF was not deleted"
wait_for "Permission denied"
tmux -L "$sock" send-keys -t e2e Space
wait_gone "was not deleted"
quit
[ -f "$work/locked/a.gif" ] && [ -f "$work/locked/b.gif" ] || fail "a file of the locked directory went"
chmod 755 "$work/locked"
tmux -L "$sock" kill-server 2>/dev/null || true

# ---- a disk print to a full disk ----
# Only root can make a small disk to fill; elsewhere this part is left out.
full="$work/full"
mkdir -p "$full" "$work/pics"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=16k tmpfs "$full" 2>/dev/null; then
  # The programs on it end before it goes, and it goes before the work directory.
  trap 'tmux -L "$sock" kill-server 2>/dev/null || true; sleep 0.2; umount "$full" 2>/dev/null || true; e2e_cleanup' EXIT
  # A comment of 61 KB, far more than the disk holds.
  python3 - "$work/pics/note.gif" <<'EOF'
import sys
text = bytes((65 + i % 26) for i in range(61 * 1024))
blocks = b"".join(bytes([len(text[i:i + 255])]) + text[i:i + 255] for i in range(0, len(text), 255))
gif = (b"GIF89a" + bytes([1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF]) + b"\x21\xFE" + blocks + b"\x00" +
       bytes([0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0]) + b"\x3B")
open(sys.argv[1], "wb").write(gif)
EOF
  # The picture lies elsewhere: the small disk gets only the text file.
  run_in_pane "$work/pics" "PICTRA_MACHINE='names=dos,drives=C:/;D:$work/pics;E:$full' $bin/pictra"
  # D: lists B_TEXT.GIF and NOTE.GIF; the bar goes to NOTE.GIF, then P, D and a name on E:.
  wait_for "NOTE.GIF"
  tmux -L "$sock" send-keys -t e2e Down
  sleep 0.2
  tmux -L "$sock" send-keys -t e2e p
  wait_for "Print the comment to the"
  tmux -L "$sock" send-keys -t e2e d
  wait_for "Name of the text file"
  tmux -L "$sock" send-keys -t e2e "E:\\NOTE.TXT" Enter
  wait_for "No space left on device"
  [ -e "$full/NOTE.TXT" ] && fail "the failed disk print left NOTE.TXT ($(stat -c %s "$full/NOTE.TXT") bytes)"
  tmux -L "$sock" send-keys -t e2e Space
  wait_gone "No space left on device"
  quit
  umount "$full"
else
  echo "failures_told: the full-disk part needs root and tmpfs; left out"
fi
echo PASS
