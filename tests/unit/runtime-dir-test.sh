#!/usr/bin/env bash
# Without a usable private runtime folder the program refuses to start with a clear error and a
# non-zero exit, rather than claiming another instance runs.
set -euo pipefail
quillet=${1:?quillet program}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Qt's fallback for an unset XDG_RUNTIME_DIR is $TMPDIR/runtime-<user>: make it unusable.
touch "$tmp/runtime-$(id -un)"
status=0
out=$(env -u XDG_RUNTIME_DIR TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen HOME="$tmp" \
  timeout 20 "$quillet" 2>&1) || status=$?
echo "$out"
[ "$status" -ne 0 ] || { echo "exit status 0"; exit 1; }
grep -q "no private runtime folder" <<<"$out" || { echo "no clear error"; exit 1; }
! grep -q "already running" <<<"$out"
[ ! -e /quillet.lock ] || { echo "a lock at /quillet.lock"; exit 1; }
echo "ok: refused with status $status"
