#!/usr/bin/env bash
# Pins and boards reach the other device, with two real Quillet programs (each with its own
# HOME, keyring and X display) on one local stack: B copies a text; A pins it from the keyboard
# to a new board (Menu, Enter, the board's name, Enter) and renames the board from its chip's
# menu; both reach B. B is stopped; A unpins the entry and renames the board again; B, started
# again, has both. The service holds the board with its last name.
# Usage: sync-pins-e2e.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
set -uo pipefail
. "$(dirname "$0")/sync-e2e-lib.sh"
scenario_begin pin-devices@example.org "$@"
run_devices sync-pins-device.sh

failures=0
last=$(cat "$shared/label2" 2>/dev/null)
row=$(sql "select label || '|' || (erased_at is null)::text from public.boards")
if [ -n "$last" ] && [ "$row" = "$last|true" ]; then
  echo "ok   - service: the board is held with its last name"
else
  echo "FAIL - service: the boards read '$row'"; failures=$((failures + 1))
fi
devices_passed && [ $failures = 0 ]
