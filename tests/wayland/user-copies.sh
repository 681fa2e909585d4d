# shellcheck shell=bash
# Sourced (as root) by run-compositor.sh and run-in-root.sh, which run a command as the
# unprivileged $user with a scratch folder $work: that user may not reach into the checkout
# (under /root, say), so programs and scripts it cannot read run from copies in $work/bin, and
# the folder $writable (when one is named) is $work/out for it, copied out afterwards.

reachable() { runuser -u "$user" -- test -r "$1" 2>/dev/null; }

# Sets the array args to the arguments, each made reachable for the user.
reachable_args() {
  local a
  args=()
  for a in "$@"; do
    if [ -n "$writable" ] && [ "$a" = "$writable" ]; then
      a=$work/out
    elif [ -f "$a" ] && ! reachable "$a"; then
      mkdir -p "$work/bin"
      cp "$a" "$work/bin/" && chmod 755 "$work/bin/$(basename "$a")"
      a=$work/bin/$(basename "$a")
    fi
    args+=("$a")
  done
}

# What the user wrote into $work/out, copied to $writable.
copy_out() {
  if [ -n "$writable" ]; then mkdir -p "$writable" && cp -r "$work/out/." "$writable/"; fi
}
