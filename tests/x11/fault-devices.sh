#!/usr/bin/env bash
# Two real Quillet programs, each with its own HOME, keyring and X display (fault-device.sh),
# reach one local stack through the loopback fault proxy (quillet_fault_proxy). Scenarios: the
# service away for 30 s while both copy; a reset in the middle of an image upload; a login
# refresh answered 503, then 200; device B's clock an hour ahead; the project paused for a minute;
# the account's key, made by a device of an earlier version, strengthened from A's Privacy
# settings. After each one: every copy is on the other device, the entry erased on A has not come
# back, both are signed in and `quillet sync --json` reads "synced" with nothing pending.
# Usage: fault-devices.sh <quillet> <sync_device> <quillet_localbase> <quillet_setup_sql>
#                         <quillet_fault_proxy> [screenshot folder]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
quillet=$1 device_setup=$2 fault_proxy=$5 shots=${6:-}
export QUILLET_LOCALBASE=$3 QUILLET_SETUP_SQL=$4
stack=$(mktemp -d)
shared=$(mktemp -d)
chmod 777 "$shared"
proxy_pid=""
declare -A sent=([A]=0 [B]=0)
failures=0
started=$SECONDS

# A command for a device's shell (the functions of fault-device.sh); its output, its status.
# Never inside $(...): the numbering of the commands lives in this shell.
on() {
  local role=$1 base
  shift
  sent[$role]=$((sent[$role] + 1))
  base="$shared/$role.${sent[$role]}"
  printf '%s\n' "$*" >"$base.part"
  mv "$base.part" "$base.cmd"
  local end=$((SECONDS + 240))
  while [ ! -e "$base.rc" ]; do
    if [ $SECONDS -ge $end ] || [ -e "$shared/$role.status" ]; then
      echo "$role did not answer: $*"
      return 124
    fi
    sleep 0.1
  done
  cat "$base.out"
  return "$(cat "$base.rc")"
}
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then
    echo "ok   - $what"
  else
    echo "FAIL - $what"
    failures=$((failures + 1))
  fi
}
# The proxy's control port: one command, one answer.
proxy() {
  local fd reply
  exec {fd}<>"/dev/tcp/127.0.0.1/$control"
  printf '%s\n' "$*" >&"$fd"
  IFS= read -r reply <&"$fd"
  exec {fd}>&-
  printf '%s\n' "$reply"
}
equal() { [ "$1" = "$2" ]; }
at_most() { [ "$1" -le "$2" ]; }
same_file() { cmp -s "$1" "$2"; }
# What every scenario ends with: the copies on the other device, the erased entry still gone,
# both devices in step.
in_step() { # scenario, then "A:text" or "B:text" for each copy made
  local scenario=$1 copy role other
  shift
  for copy in "$@"; do
    role=${copy%%:*}
    other=A
    [ "$role" = A ] && other=B
    check "$scenario: \"${copy#*:}\" from $role reached $other" \
      on "$other" "wait_until 120 has '${copy#*:}'"
  done
  for role in A B; do
    check "$scenario: $role reads synced with nothing pending, signed in" \
      on "$role" "wait_until 90 in_step"
  done
  check "$scenario: the entry erased on A has not come back" on A "lacks 'erased on A'"
  echo "# $scenario: done at $((SECONDS - started)) s"
}

# Both devices told to quit once, and gone: also one still starting (it reads the command once
# it is ready), or the wait for it would never end.
finish() {
  local role
  for role in A B; do
    if [ ! -e "$shared/$role.status" ] && [ ! -e "$shared/$role.quit" ]; then
      touch "$shared/$role.quit"
      on "$role" quit >/dev/null
    fi
  done
  [ ${#devices[@]} -gt 0 ] && wait "${devices[@]}"
  devices=()
}
devices=()
cleanup() {
  finish
  [ -n "$proxy_pid" ] && kill "$proxy_pid" 2>/dev/null
  "$root/tools/localbase/localbase.sh" stop "$stack" >/dev/null 2>&1
  rm -rf "$stack" "$shared"
}
trap cleanup EXIT

# Logins live 30 s, so that they are refreshed during the scenarios.
info=$("$root/tools/localbase/localbase.sh" start "$stack" 30 | tail -n1) || { echo "no stack"; exit 1; }
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }
url=$(field "$info" url)
anon=$(field "$info" publishable_key)
service=$(field "$info" service_key)
email=fault-devices@example.org
password=device-password
python3 "$here/sync_rest.py" create-user "$url" "$service" "$email" "$password" || exit 1
# The account predates workspace records: a device of an earlier version wrote one record.
earlier="written by an earlier version"
QUILLET_EARLIER_RECORD=$earlier "$root/tests/securestore/run-with-keyring.sh" "$device_setup" \
  "$url" "$anon" "$email" "$password" "one passphrase" || { echo "no earlier record"; exit 1; }
# The project's state, as its owner pauses and restores it in the dashboard.
project() {
  curl -sf -X POST -H "apikey: $service" -H "Authorization: Bearer $service" \
    -H 'Content-Type: application/json' -d "{\"paused\": $1}" "$url/localbase/v1/control" >/dev/null
}
"$fault_proxy" "$url" >"$shared/proxy.json" 2>"$shared/proxy.log" &
proxy_pid=$!
for _ in $(seq 1 100); do [ -s "$shared/proxy.json" ] && break; sleep 0.1; done
proxied=$(field "$(cat "$shared/proxy.json")" url) || { echo "no proxy"; exit 1; }
control=$(field "$(cat "$shared/proxy.json")" control)

device() {
  "$root/tests/securestore/run-with-keyring.sh" "$here/run-with-display.sh" \
    "$here/fault-device.sh" "$1" "$quillet" "$device_setup" "$proxied" "$anon" "$email" \
    "$password" "one passphrase" "$shared" >"$shared/$1.log" 2>&1
  echo $? >"$shared/$1.status"
}
device A &
devices+=($!)
device B &
devices+=($!)
for _ in $(seq 1 600); do
  [ -e "$shared/A.ready" ] && [ -e "$shared/B.ready" ] && break
  [ -e "$shared/A.status" ] || [ -e "$shared/B.status" ] && break
  sleep 0.2
done
if [ ! -e "$shared/A.ready" ] || [ ! -e "$shared/B.ready" ]; then
  echo "the devices did not start"
  cat "$shared/A.log" "$shared/B.log"
  exit 1
fi
check "both devices connected" on A "wait_until 60 in_step"
check "both devices connected" on B "wait_until 60 in_step"
for role in A B; do
  check "$role reads the earlier version's record" on $role "wait_until 30 has '$earlier'"
  check "$role keeps the account's passphrase-only key" on $role "encryption passphrase"
done
echo "# set up at $((SECONDS - started)) s"

# 1. The service away for 30 s while both devices copy. Before it, A erases one of its copies.
on A "copy 'erased on A'"
check "A's copy reached B before it was erased" on B "wait_until 60 has 'erased on A'"
check "A erased the entry from the strip" on A "erase_newest && wait_until 10 lacks 'erased on A'"
outage=$SECONDS
proxy down >/dev/null
copies=()
for i in 1 2 3; do
  on A "copy 'A during the outage $i'"
  on B "copy 'B during the outage $i'"
  copies+=("A:A during the outage $i" "B:B during the outage $i")
  if [ "$i" = 2 ] && [ -n "$shots" ]; then
    mkdir -p "$shots"
    on A "'$quillet' settings; sleep 2; screenshot '$shots/fault-devices-offline.png'" >/dev/null
  fi
  sleep 10
done
check "A reads offline with a try planned" on A "wait_until 20 offline"
check "A counts its three copies as pending" \
  on A "wait_until 15 ask 'r[\"pending\"] == 3 and r[\"nextRetryAt\"]'"
proxy up >/dev/null
echo "# the service was away for $((SECONDS - outage)) s"
back=$SECONDS
in_step "service away" "${copies[@]}"
echo "# in step $((SECONDS - back)) s after the service came back"

# 2. A connection reset in the middle of an image upload.
picture="$shared/picture.png"
convert -size 400x300 xc: +noise Random "$picture"
chmod 644 "$picture"
upload=$(proxy rule storage POST - reset 1 1000)
on A "copy_image '$picture'"
on A "wait_until 30 newest_image" >"$shared/answer"
read -r id sent_file <"$shared/answer"
check "the image reached B" on B "wait_until 120 image_of '$id'"
on B "image_of '$id'" >"$shared/answer"
received=$(cat "$shared/answer")
check "the upload was reset once" equal "$(proxy hits "$upload")" 1
check "B's image is A's" same_file "$sent_file" "$received"
in_step "reset during an upload"

# 3. A login refresh answered 503, the next one 200.
refusal=$(proxy rule auth - grant_type=refresh_token answer 1 503)
for _ in $(seq 1 300); do [ "$(proxy hits "$refusal")" = 1 ] && break; sleep 0.2; done
check "a refresh was answered 503" equal "$(proxy hits "$refusal")" 1
seen=$(proxy requests auth)
for _ in $(seq 1 300); do [ "$(proxy requests auth)" -gt "$seen" ] && break; sleep 0.2; done
check "a later refresh went through" at_most "$((seen + 1))" "$(proxy requests auth)"
on A "copy 'A after the refused refresh'"
on B "copy 'B after the refused refresh'"
in_step "refresh answered 503" "A:A after the refused refresh" "B:B after the refused refresh"

# 4. B's clock an hour ahead of the service's and of A's.
check "B started again an hour ahead" on B "restart +1h && wait_until 60 in_step"
seen=$(proxy requests auth)
sleep 15
logins=$(($(proxy requests auth) - seen))
echo "# $logins login requests in 15 s with B an hour ahead"
check "no refresh storm (at most 6 login requests in 15 s)" at_most "$logins" 6
on A "copy 'A while B is ahead'"
on B "copy 'B from an hour ahead'"
in_step "clock an hour ahead" "A:A while B is ahead" "B:B from an hour ahead"

# 5. The project paused for a minute under both devices: a status of its own, the login kept
# (it expires meanwhile), and once the owner restores it every copy is delivered. The paused
# project is tried again every five minutes; each device is told to try now, as its user would
# after restoring it (the engine's own retry after the pause is tested on its own).
check "the project is paused" project true
paused=()
for i in 1 2 3; do
  on A "copy 'A while the project is paused $i'"
  on B "copy 'B while the project is paused $i'"
  paused+=("A:A while the project is paused $i" "B:B while the project is paused $i")
  sleep 20
done
check "A reads the paused project, signed in" on A "wait_until 30 project_paused"
check "B reads the paused project, signed in" on B "wait_until 30 project_paused"
check "the project is restored" project false
for role in A B; do on $role '"$QUILLET" sync --now >/dev/null'; done
in_step "project paused for a minute" "${paused[@]}"

# 6. The key strengthened from A's Privacy settings, the button pressed through the
# accessibility bus: A encrypts every record again, B, connected all along, follows by itself,
# and nothing is lost on either.
check "A started again with the accessibility bus" on A "restart_accessible && wait_until 60 in_step"
check "A's Privacy settings strengthen the key" on A strengthen
check "A's key is Argon2id" on A "wait_until 60 encryption argon2id"
[ -n "$shots" ] && on A "sleep 1; screenshot '$shots/fault-devices-strengthened.png'" >/dev/null
check "B follows by itself" on B "wait_until 60 encryption argon2id"
on A "copy 'A with the strong key'"
on B "copy 'B with the strong key'"
in_step "key strengthened" "A:A with the strong key" "B:B with the strong key"
for role in A B; do
  check "$role still reads the earlier version's record" on $role "has '$earlier'"
  check "$role still reads the copies made during the outage" on $role "has 'A during the outage 1' && has 'B during the outage 3'"
done
encrypted=$("$root/tools/localbase/localbase-db.sh" psql "$stack" -tA -c \
  "select count(*) filter (where ciphertext not like 'v2:%'), count(*) from public.clips where erased_at is null")
echo "# records not in the strong format, of all: $encrypted"
check "every record on the service is in the strong format" equal "${encrypted%%|*}" 0

check "A keeps no password, passphrase or login token in its log or files" on A no_secrets
check "B keeps no password, passphrase or login token in its log or files" on B no_secrets

echo "# $((SECONDS - started)) s in all"
if [ $failures -gt 0 ]; then
  finish
  cat "$shared/A.log" "$shared/B.log"
fi
[ $failures -eq 0 ]
