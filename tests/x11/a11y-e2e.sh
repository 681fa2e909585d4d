#!/usr/bin/env bash
# The real program read through a real AT-SPI registry, as a screen reader reads it: the strip's
# cards with a text, a link and an image, the focus moving with Right, a card's preview, the
# settings window, and a pause and a resume made from the command line announced once each.
# Usage: a11y-e2e.sh <quillet binary>   (inside run-with-display.sh, with a fresh HOME)
set -uo pipefail
quillet=$1
here=$(cd "$(dirname "$0")" && pwd)
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
failures=0
check() { # description, then a command that must succeed
  local what=$1; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
visible() { xdotool search --onlyvisible --name '^Quillet$' >/dev/null 2>&1; }
wait_until() { for _ in $(seq 1 100); do "$@" && return 0; sleep 0.1; done; return 1; }
entries() { [ "$("$quillet" history --json | grep -c '"id"')" -ge "$1" ]; }

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
check "the accessibility bus is up" wait_until bash -c \
  "dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1"

"$quillet" >"$HOME/quillet.log" 2>&1 &
pid=$!
cleanup() { kill "$pid" "$bus" 2>/dev/null; wait "$pid" 2>/dev/null; }
trap cleanup EXIT
check "the program starts" wait_until bash -c "'$quillet' toggle >/dev/null 2>&1"
wait_until visible && "$quillet" toggle

convert -size 640x480 xc:'#3366aa' "$HOME/picture.png"
xclip -selection clipboard -t image/png -i "$HOME/picture.png"
check "an image is kept" wait_until entries 1
printf 'https://example.org/page' | xclip -selection clipboard
check "a link is kept" wait_until entries 2
printf 'entry number 3 for the screen reader' | xclip -selection clipboard
check "a text is kept" wait_until entries 3

"$quillet" toggle
check "the strip shows" wait_until visible
sleep 0.5
check "the strip reads as a screen reader needs" /usr/bin/python3 "$here/a11y_tree.py" strip
# Right has moved the selection to the link's card.
check "the link's preview reads as a screen reader needs" /usr/bin/python3 "$here/a11y_tree.py" preview

"$quillet" settings
sleep 1
check "the settings window reads as a screen reader needs" \
  /usr/bin/python3 "$here/a11y_tree.py" settings

check "capture paused and resumed are announced once each" \
  /usr/bin/python3 "$here/a11y_tree.py" announce "$quillet"

if [ "$failures" -ne 0 ]; then cat "$HOME/quillet.log"; fi
[ "$failures" -eq 0 ]
