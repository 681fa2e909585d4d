#!/usr/bin/env bash
# Two real Quillet programs, each with its own HOME, keyring and X display, signed in to one
# local stack with one passphrase: a copy made with xclip on display A shows in
# `quillet history` on B, and `quillet sync --json` on both reads "synced" with two devices.
# Device A starts with a stored history, is killed with SIGKILL during its first bulk push and
# started again: every entry must end up in the backend.
# Usage: sync-e2e.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
set -uo pipefail
. "$(dirname "$0")/sync-e2e-lib.sh"
scenario_begin two-devices@example.org "$@"
run_devices sync-e2e-device.sh
devices_passed
