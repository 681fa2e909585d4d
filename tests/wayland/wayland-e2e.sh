#!/usr/bin/env bash
# The real program on a Wayland session (run inside run-compositor.sh or run-in-root.sh): what
# Wayland programs copy is captured, secrets are not, an entry put back reaches Wayland and X11
# programs, the strip lies along the bottom of the screen (or where the compositor puts it), the
# keys the desktop offers open it, and a large copy does not stall the program. Without the
# data-control protocols (weston, GNOME) the program falls back to X11 and says what that means.
# Usage: wayland-e2e.sh <quillet> <wayland_peer> <screenshot folder> [<desktop_peer> <x11_peer>]
set -uo pipefail
quillet=$1
peer=$2
shots=$3
desktopPeer=${4:-}
x11Peer=${5:-}
failures=0
kind=${COMPOSITOR%%-*}
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $COMPOSITOR: $what"; else echo "FAIL - $COMPOSITOR: $what"; failures=$((failures + 1)); fi
}
note() { echo "     $COMPOSITOR: $*"; }
wait_until() { for _ in $(seq 1 100); do "$@" && return 0; sleep 0.1; done; return 1; }
wait_long() { for _ in $(seq 1 60); do "$@" && return 0; sleep 0.5; done; return 1; }
entries() { "$quillet" history --json | python3 -c "import json,sys; print(len(json.load(sys.stdin)))"; }
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
not() { ! "$@"; }
# history_has <python expression over the entry e>: some stored entry matches.
history_has() {
  "$quillet" history --json | python3 -c "
import json, sys
entries = json.load(sys.stdin)
sys.exit(0 if any($1 for e in entries) else 1)"
}
# A Wayland program's copy; wl-copy waits for the keyboard focus where the compositor has no
# data-control protocol, which a test must not wait for forever.
copy() { timeout 10 wl-copy "$@"; }
clipboard_x11_is() { [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }
clipboard_wayland_is() { [ "$(timeout 5 wl-paste --no-newline 2>/dev/null)" = "$1" ]; }

# Keys pressed through the compositor itself, as a keyboard would: mutter's virtual keyboard
# (GNOME), the virtual keyboard protocol (sway, through wtype). Empty where the lane has none.
keyboard=""
case "$kind" in
  gnome) [ -n "$desktopPeer" ] && keyboard=mutter ;;
  sway) command -v wtype >/dev/null 2>&1 && keyboard=wtype ;;
esac
if [ "$keyboard" = mutter ]; then
  mkfifo "$WORK/keys"
  sleep infinity >"$WORK/keys" &
  keysHeld=$!
  "$desktopPeer" keyboard <"$WORK/keys" >"$WORK/keys.out" 2>&1 &
  keyboardPid=$!
  wait_until grep -q '^ready' "$WORK/keys.out" || cat "$WORK/keys.out"
fi
press() { # a chord such as super+shift+t
  case "$keyboard" in
    mutter)
      local before
      before=$(grep -c '^ok' "$WORK/keys.out")
      echo "$1" >"$WORK/keys"
      wait_until test "$(grep -c '^ok' "$WORK/keys.out")" -gt "$before"
      ;;
    wtype)
      local args=() key
      IFS=+ read -ra parts <<<"$1"
      for key in "${parts[@]:0:${#parts[@]}-1}"; do args+=(-M "${key/super/logo}"); done
      args+=(-k "${parts[-1]}")
      for key in "${parts[@]:0:${#parts[@]}-1}"; do args+=(-m "${key/super/logo}"); done
      wtype "${args[@]}"
      ;;
  esac
}

shot() { # the whole screen where the compositor gives it, else the strip's window in its place
  case "$kind" in
    sway) grim "$shots/$1" ;;
    gnome) "$desktopPeer" screenshot "$shots/$1" ;;
    *)
      # KWin serves screenshots only when it composites with OpenGL, which these machines lack:
      # the strip's own image, put where the compositor placed it on a screen-sized canvas.
      local w
      w=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
      eval "$(xdotool getwindowgeometry --shell "$w")"
      import -window "$w" "$WORK/window.png"
      convert -size "$(xdpyinfo | awk '/dimensions:/ {print $2}')" xc:'#404040' "$WORK/window.png" \
        -geometry "+$X+$Y" -composite "$shots/$1"
      ;;
  esac
}

cleanup() {
  kill $pid 2>/dev/null
  wait $pid 2>/dev/null
  [ -n "${keyboardPid:-}" ] && kill "$keyboardPid" "$keysHeld" 2>/dev/null
}
mkdir -p "$shots"
overview() {
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method \
    org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null | grep -q true
}
if [ "$kind" = gnome ]; then
  # GNOME Shell starts in the overview, where a new window takes no keyboard.
  wait_until overview
  gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell --method \
    org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null
  check "the overview is closed" wait_until not overview
  # The seat has a keyboard once the virtual one has sent a key; wl-copy needs one.
  press shift
fi
# Selected text is kept too (the primary selection, where the compositor's protocol has it).
mkdir -p "${XDG_CONFIG_HOME:-$HOME/.config}/quillet"
printf '[booleans]\ncapture_primary_selection=true\n' >>"${XDG_CONFIG_HOME:-$HOME/.config}/quillet/quillet.conf"
"$quillet" >"$WORK/quillet.log" 2>&1 &
pid=$!
trap cleanup EXIT
check "the program starts" wait_until bash -c "'$quillet' toggle >/dev/null 2>&1"
check "toggle shows the window" wait_until visible
"$quillet" toggle
check "toggle hides it again" wait_until not visible

case "$kind" in
  weston | gnome)
    check "the log names the X11 fallback and why" \
      grep -q 'Clipboard: X11 through XWayland, because the compositor offers neither' "$WORK/quillet.log"
    ;;
  *) check "the log names the Wayland channel" grep -q 'Clipboard: Wayland (' "$WORK/quillet.log" ;;
esac
if [ "$kind" = weston ]; then
  check "the notice says copies from Wayland programs may be missed" \
    grep -q 'copies made in Wayland programs may be missed' "$WORK/quillet.log"
  # (weston 10 itself crashes when an X11 program copies, so no copy is made here.)
  "$quillet" toggle
  check "the strip opens" wait_until visible
  sleep 0.6
  shot "strip-$COMPOSITOR.png"
  "$quillet" toggle
  [ "$failures" -ne 0 ] && cat "$WORK/quillet.log"
  exit "$failures"
fi
if [ "$kind" = gnome ]; then
  check "the log says that GNOME hands Wayland programs' copies to X11" \
    grep -q 'GNOME hands copies made in Wayland programs to X11' "$WORK/quillet.log"
fi

copy 'first text from a Wayland program'
check "wl-copy of a text is captured" \
  wait_until history_has "e['type'] == 'text' and e.get('text') == 'first text from a Wayland program'"
copy 'https://example.org/wayland?x=1'
check "wl-copy of a link is captured as a link" \
  wait_until history_has "e['type'] == 'link' and e.get('url') == 'https://example.org/wayland?x=1'"

convert -size 64x48 gradient:blue-yellow "$WORK/copied.png"
copy --type image/png <"$WORK/copied.png"
check "wl-copy of a PNG is captured" wait_until history_has "e['type'] == 'image'"
image=$("$quillet" history --json | python3 -c "
import json, sys
print(next((e['imageUrl'] for e in json.load(sys.stdin) if e['type'] == 'image'), ''))")
check "the stored image has the copied bytes" cmp -s "$image" "$WORK/copied.png"
check "the image entry tells its size" history_has "e['type'] == 'image' and e.get('metadata') == '64 x 48'"
convert "$WORK/copied.png" "$WORK/copied.jpg"
copy --type image/jpeg <"$WORK/copied.jpg"
check "a JPEG is captured and stored as PNG" wait_until history_has \
  "e['type'] == 'image' and e['imageUrl'] != '$image' and open(e['imageUrl'], 'rb').read(8) == b'\\x89PNG\\r\\n\\x1a\\n'"

# A password manager's copy, once without and once with the hint: through data-control where the
# compositor has it, else (GNOME) from an X11 password manager.
if [ "$kind" = gnome ]; then
  "$x11Peer" secret 'hunter2-from-the-password-manager' >"$WORK/secret.out" 2>&1 &
  secretPeer=$!
  wait_until grep -q '^ready' "$WORK/secret.out"
  check "the X11 password manager's copy is on the clipboard" \
    wait_until clipboard_x11_is hunter2-from-the-password-manager
else
  printf 'offered without the hint' >"$WORK/plain.txt"
  "$peer" "text/plain;charset=utf-8=$WORK/plain.txt" &
  check "a copy offered by the test peer is captured" \
    wait_until history_has "e.get('text') == 'offered without the hint'"
  printf 'hunter2-from-the-password-manager' >"$WORK/secret.txt"
  printf 'secret' >"$WORK/hint.txt"
  # A file manager's cut of files: its three forms and the paths as text, one entry of the files.
  printf 'file:///tmp/caf%%C3%%A9%%20menu.pdf\r\n' >"$WORK/uris.txt"
  printf 'cut\nfile:///tmp/caf%%C3%%A9%%20menu.pdf' >"$WORK/gnome.txt"
  printf '1' >"$WORK/kde.txt"
  printf '/tmp/caf\xc3\xa9 menu.pdf' >"$WORK/paths.txt"
  "$peer" "text/uri-list=$WORK/uris.txt" "x-special/gnome-copied-files=$WORK/gnome.txt" \
    "application/x-kde-cutselection=$WORK/kde.txt" "text/plain;charset=utf-8=$WORK/paths.txt" &
  check "a file manager's cut is one entry of the files" wait_until history_has \
    "e['type'] == 'files' and e.get('files') == 'cut\\nfile:///tmp/caf%C3%A9%20menu.pdf'"
  "$peer" "text/plain;charset=utf-8=$WORK/secret.txt" "x-kde-passwordManagerHint=$WORK/hint.txt" &
  wait_until clipboard_wayland_is hunter2-from-the-password-manager
fi
sleep 0.5
copy 'copied after the secret'
check "the copy after the secret is captured" \
  wait_until history_has "e.get('text') == 'copied after the secret'"
check "the secret-hinted text is not kept" not history_has "'hunter2' in (e.get('text') or '')"
[ -n "${secretPeer:-}" ] && kill "$secretPeer" 2>/dev/null

if [ "$kind" != gnome ]; then
  # A program that never sends one of the types it offers (here the formatting): the text is
  # kept at once, not after the seconds a silent transfer is otherwise given.
  printf 'served beside a silent type' >"$WORK/served.txt"
  start=$(date +%s%N)
  "$peer" "text/plain;charset=utf-8=$WORK/served.txt" "text/html=-" &
  silentPeer=$!
  check "a copy with a type its program never sends is captured" \
    wait_until history_has "e.get('text') == 'served beside a silent type'"
  ms=$((($(date +%s%N) - start) / 1000000))
  note "captured ${ms} ms after the copy (one type never sent)"
  check "without waiting for the silent type" [ "$ms" -lt 3000 ]
  kill "$silentPeer" 2>/dev/null
  printf 'selected in a Wayland program' >"$WORK/selected.txt"
  "$peer" --primary "text/plain;charset=utf-8=$WORK/selected.txt" 2>"$WORK/primary.err" &
  primaryPeer=$!
  sleep 0.3
  if grep -q 'no primary selection' "$WORK/primary.err"; then
    note "this compositor's data-control has no primary selection"
  else
    check "a finished selection is kept, marked as the selection" wait_until history_has \
      "e.get('text') == 'selected in a Wayland program' and e.get('origin') == 'selection'"
  fi
  kill "$primaryPeer" 2>/dev/null
fi

if [ "$kind" = gnome ]; then
  # Through X11 the source is what owns the copy: an X11 program's window names it; mutter's
  # mirror of a Wayland program's copy names nothing, even while the strip is in front.
  check "a Wayland program's copy has no source app" \
    history_has "e.get('text') == 'first text from a Wayland program' and e['sourceApp'] == 'Unknown'"
  "$quillet" toggle
  wait_until visible
  copy 'copied while the strip is open'
  check "a copy made while the strip is open is not the program's own" wait_until history_has \
    "e.get('text') == 'copied while the strip is open' and e['sourceApp'] == 'Unknown'"
  "$quillet" toggle
  wait_until not visible
  "$x11Peer" copy 'copied in an X11 program' >"$WORK/copy.out" 2>&1 &
  copyPeer=$!
  check "an X11 program's copy names it" wait_until history_has \
    "e.get('text') == 'copied in an X11 program' and e['sourceApp'] == 'PeerApp'"
  kill $copyPeer 2>/dev/null
fi

if [ "$kind" = sway ] && command -v weston-flower >/dev/null; then
  # A Wayland program in front: its app id is the entry's source.
  weston-flower >/dev/null 2>&1 &
  flower=$!
  wait_until bash -c "swaymsg -t get_tree | grep -q weston-flower"
  sleep 0.5
  app=$(swaymsg -t get_tree | python3 -c "
import json, sys
def walk(n):
    if n.get('focused') and n.get('app_id'): print(n['app_id'])
    for c in n.get('nodes', []) + n.get('floating_nodes', []): walk(c)
walk(json.load(sys.stdin))")
  wl-copy 'copied with a Wayland program in front'
  check "the source app is the focused Wayland program ($app)" \
    wait_until history_has "e.get('text') == 'copied with a Wayland program in front' and e['sourceApp'] == '$app' and '$app' != ''"
  kill $flower 2>/dev/null
fi

if [ "$kind" = sway ]; then
  # sway floats an X11 window in the middle of the screen each time it maps it; the program moves
  # its strip to the bottom edge through sway's IPC socket as soon as sway says it mapped it.
  check "the log says the strip is placed through sway's IPC socket" \
    grep -q "Window placement: through sway's IPC socket" "$WORK/quillet.log"
  read -r screenWidth screenHeight < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
  ids=$(xdotool search --name '^Quillet$' | paste -sd,)
  # Runs the command that shows the strip while polling sway's tree, and prints the strip's first
  # rect, its rect afterwards, the milliseconds from the first sight of it to its rect along the
  # bottom edge, and whether sway gave it the keyboard.
  watch_strip() {
    python3 - "$screenHeight" "$ids" "$@" <<'PY'
import json, os, socket, struct, subprocess, sys, time
def tree(sock):
    sock.sendall(b"i3-ipc" + struct.pack("<II", 0, 4))
    data = b""
    while len(data) < 14 or len(data) < 14 + struct.unpack("<I", data[6:10])[0]:
        data += sock.recv(65536)
    return json.loads(data[14:])
def find(node, ids):
    if node.get("window") in ids:
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        if (found := find(child, ids)):
            return found
height, ids = int(sys.argv[1]), {int(i) for i in sys.argv[2].split(",")}
sock = socket.socket(socket.AF_UNIX)
sock.connect(os.environ["SWAYSOCK"])
command = subprocess.Popen(sys.argv[3:])
first = seen = settled = None
deadline = time.monotonic() + 5
while time.monotonic() < deadline and settled is None:
    node = find(tree(sock), ids)
    if node:
        r = node["rect"]
        first, seen = first or r, seen or time.monotonic()
        if r["y"] + r["height"] >= height:
            settled = round((time.monotonic() - seen) * 1000, 1)
command.wait()
time.sleep(0.4)
node = find(tree(sock), ids) or {}
print(json.dumps({"first": first, "last": node.get("rect"), "settled_ms": settled,
                  "focused": bool(node.get("focused"))}))
PY
  }
  # seen <python condition over the watch's result s>
  seen() { python3 -c "import json, sys; s = json.loads(sys.argv[1]); sys.exit(0 if $1 else 1)" "$watched"; }
  # An X11 program has the keyboard before the strip shows; sway gives the strip the keyboard, so
  # XTest's keys (which go where the X server's focus is) reach it. (wtype's keys reach XWayland's
  # windows translated by another keymap, as digits.) Typing searches; Escape closes the search,
  # then the strip; the other window taking the keyboard back (as a click on it does) hides it.
  xmessage -geometry 300x100+100+100 -title 'a window beside' 'beside' 2>/dev/null &
  beside=$!
  wait_until xdotool search --onlyvisible --name '^a window beside$' >/dev/null
  for round in first second; do
    swaymsg -q '[title="^a window beside$"] focus'
    sleep 0.3
    watched=$(watch_strip "$quillet" toggle)
    note "strip shown the $round time: $watched"
    check "shown the $round time, the strip lies along the bottom edge in sway's tree, as wide as the screen" \
      seen "(s['last'] or {}).get('x') == 0 and s['last']['width'] == $screenWidth and $screenHeight <= s['last']['y'] + s['last']['height'] <= $screenHeight + 4"
    check "shown the $round time, it is elsewhere for at most 100 ms" \
      seen "s['settled_ms'] is not None and s['settled_ms'] <= 100"
    check "shown the $round time, sway gives it the keyboard" seen "s['focused']"
    if [ "$round" = first ]; then
      # What it searches for is in the screenshot.
      xdotool type --delay 100 wayland
      sleep 0.6
      shot "strip-search-$COMPOSITOR.png"
      xdotool key Escape
      sleep 0.5
      check "the first Escape closes the search, not the strip" visible
      xdotool key Escape
      check "the second Escape hides the strip" wait_until not visible
    else
      swaymsg -q '[title="^a window beside$"] focus'
      check "the strip hides when another window takes the keyboard" wait_until not visible
    fi
    visible && "$quillet" toggle
    wait_until not visible
  done
  kill $beside 2>/dev/null
fi

# Put an older entry back: double-click its card on the strip.
before=$(entries)
"$quillet" toggle
check "the strip opens" wait_until visible
sleep 0.6
shot "strip-$COMPOSITOR.png"
window=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$window")"
read -r screenWidth screenHeight < <(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')
note "strip at ${X},${Y} ${WIDTH}x${HEIGHT} on a ${screenWidth}x${screenHeight} screen"
check "the strip lies along the bottom edge, as wide as the screen" \
  test "$X" -eq 0 -a "$WIDTH" -eq "$screenWidth" -a $((Y + HEIGHT)) -ge "$screenHeight" -a \
  $((Y + HEIGHT)) -le $((screenHeight + 4))
# Cards (168 px and a 10 px gap) run left to right in the history's order, newest first.
pos=$("$quillet" history --json | python3 -c "
import json, sys
print([e['type'] for e in json.load(sys.stdin)].index('link'))")
if [ "$keyboard" = mutter ]; then
  # mutter's XWayland sends XTest events through the remote desktop portal, which would ask the
  # user first: the keys come from its virtual keyboard instead.
  for _ in $(seq 1 "$pos"); do press Right; done
  press Return
elif [ $((15 + (pos + 1) * 178)) -gt "$WIDTH" ]; then
  # The card lies past the screen's edge: reached from the keyboard, as a user would.
  for _ in $(seq 1 "$pos"); do xdotool key Right; sleep 0.05; done
  xdotool key Return
else
  # The pointer arrives first: XWayland may drop a click that comes with the motion.
  xdotool mousemove $((X + 15 + pos * 178 + 84)) $((Y + HEIGHT / 2 + 30))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
fi
check "the strip hides after the paste-back" wait_until not visible
check "wl-paste returns the entry put back" wait_until clipboard_wayland_is 'https://example.org/wayland?x=1'
# An X11 program in front (KWin hands the clipboard to XWayland only then) reads it too.
xmessage -geometry 300x100+100+100 -title 'an X11 program' 'paste here' 2>/dev/null &
xmsg=$!
wait_until xdotool search --onlyvisible --name '^an X11 program$' >/dev/null
xdotool search --onlyvisible --name '^an X11 program$' windowactivate 2>/dev/null
check "an X11 program reads it too" wait_until clipboard_x11_is 'https://example.org/wayland?x=1'
kill $xmsg 2>/dev/null
sleep 1
check "the paste-back adds no entry" test "$(entries)" -eq "$before"

if [ "$kind" != gnome ] && [ "$keyboard" != mutter ]; then
  # The file manager's cut put back: its three forms and the paths as text, as wl-paste reads them.
  "$quillet" toggle
  wait_until visible
  sleep 0.6
  window=$(xdotool search --onlyvisible --name '^Quillet$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  pos=$("$quillet" history --json | python3 -c "
import json, sys
print([e['type'] for e in json.load(sys.stdin)].index('files'))")
  xdotool mousemove $((X + 15 + pos * 178 + 84)) $((Y + HEIGHT / 2 + 30))
  sleep 0.3
  xdotool click 1
  sleep 0.3
  xdotool click --repeat 2 --delay 80 1
  check "the files go back in GNOME's form" wait_until bash -c \
    "timeout 5 wl-paste -n -t x-special/gnome-copied-files | cmp -s - '$WORK/gnome.txt'"
  check "the files go back as a URI list and cut for KDE" bash -c \
    "timeout 5 wl-paste -n -t text/uri-list | cmp -s - '$WORK/uris.txt' &&
     [ \"\$(timeout 5 wl-paste -n -t application/x-kde-cutselection)\" = 1 ]"
  check "the files go back as their paths in text" bash -c \
    "timeout 5 wl-paste -n -t 'text/plain;charset=utf-8' | cmp -s - '$WORK/paths.txt'"
fi

# The shortcut, pressed through the compositor.
if [ "$keyboard" = wtype ]; then
  # sway runs what its configuration binds (run-in-root.sh binds the line the Shortcuts settings
  # show), with the command program found on its PATH.
  ln -sf "$quillet" "$WORK/bin/quillet"
  press super+shift+t
  check "the configuration's key binding opens the strip" wait_until visible
  visible && "$quillet" toggle
  wait_until not visible
fi

# 50 MB of text: captured while the program keeps answering. The transfer itself runs in steps
# between other work; turning 50 MB into an entry afterwards holds the loop for a moment (about a
# second of CPU), so the bound is generous for busy machines.
head -c 37500000 /dev/urandom | base64 -w0 >"$WORK/large.txt"
copy <"$WORK/large.txt" &
slow=0
for _ in $(seq 1 10); do
  t0=$(date +%s%N)
  timeout 10 "$quillet" toggle >/dev/null 2>&1 || slow=$((slow + 1))
  t1=$(date +%s%N)
  echo "     toggle answered in $(((t1 - t0) / 1000000)) ms"
  sleep 0.2
done
check "toggle keeps answering during the large capture" test "$slow" -eq 0
check "the 50 MB copy is captured" \
  wait_long history_has "e.get('metadata') == '50,000,000 characters'"
visible && "$quillet" toggle

# The global shortcut through the desktop's GlobalShortcuts portal (KDE, GNOME; the roots of
# run-in-root.sh have their portals, this machine's session has none): the portal serves programs
# it knows by their desktop entry, so the program starts again with one in place.
portals=""
if [ -n "${COMPOSITOR_VERSION:-}" ] && { [ "$kind" = kwin ] || [ "$kind" = gnome ]; }; then
  portals=yes
fi
if [ -n "$portals" ]; then
  kill $pid
  wait $pid 2>/dev/null
  mkdir -p "$HOME/.local/share/applications"
  printf '[Desktop Entry]\nType=Application\nName=Quillet\nExec=%s\n' "$quillet" \
    >"$HOME/.local/share/applications/io.github.quillet.Quillet.desktop"
  # The portal read the desktop entries when it started: this session's bus starts it again.
  portal=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.portal.Desktop \
    2>/dev/null | sed 's/.*uint32 \([0-9]*\).*/\1/')
  [ -n "$portal" ] && kill "$portal" && wait_until not kill -0 "$portal" 2>/dev/null
  "$quillet" >"$WORK/quillet-portal.log" 2>&1 &
  pid=$!
  wait_until bash -c "'$quillet' toggle >/dev/null 2>&1" && "$quillet" toggle
  wait_until not visible
  check "the log says the desktop's GlobalShortcuts portal carries the shortcut" \
    grep -q "Global shortcut: through the desktop's GlobalShortcuts portal" "$WORK/quillet-portal.log"
fi
if [ "$kind" = kwin ] && [ -n "$portals" ]; then
  # KDE binds without asking a shortcut the user allowed before (run-in-root.sh gives it KDE's
  # shortcut settings with that one), and kglobalaccel presses it as the keys would.
  component=/component/io_github_quillet_Quillet
  name='shortcut-SHIFT+LOGO+t'
  bound() {
    gdbus call --session --dest org.kde.kglobalaccel --object-path "$component" \
      --method org.kde.kglobalaccel.Component.shortcutNames 2>/dev/null | grep -qF "'$name'"
  }
  check "KDE's global shortcuts bind Super+Shift+T for the program" \
    wait_until grep -q 'Global shortcut: the desktop bound it' "$WORK/quillet-portal.log"
  check "kglobalaccel has it" bound
  gdbus call --session --dest org.kde.kglobalaccel --object-path "$component" \
    --method org.kde.kglobalaccel.Component.invokeShortcut "$name" default >/dev/null
  check "the portal's press opens the strip" wait_until visible
  visible && "$quillet" toggle
  wait_until not visible
elif [ "$kind" = gnome ] && [ -n "$portals" ]; then
  # GNOME asks the user before it binds, in a dialog that names the shortcut. It does not take
  # the keyboard here (a window had it a moment ago), so the lane leaves it open.
  sleep 4
  shot "portal-dialog-$COMPOSITOR.png"
elif [ "$kind" = sway ]; then
  check "the log says that sway passes the X11 key grab only to X11 windows" \
    grep -q 'Global shortcut: an X11 key grab, which this Wayland desktop passes only while' \
    "$WORK/quillet.log"
fi

if [ "$failures" -ne 0 ]; then
  cat "$WORK/quillet.log"
  [ -f "$WORK/quillet-portal.log" ] && cat "$WORK/quillet-portal.log"
fi
exit "$failures"
