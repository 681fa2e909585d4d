#!/usr/bin/env bash
# The whole local stack: the database (localbase-db.sh) and the server on loopback.
#
#   localbase.sh start DIR [access-token-lifetime]   prints the server's JSON line {"url",
#                                  "anon_key","service_key","publishable_key","secret_key"}
#   localbase.sh stop DIR
#   localbase.sh stop-server DIR                     stops the server, not the database
#   localbase.sh start-server DIR [lifetime]         starts it again on the same port
#
# Started again on the same DIR, the stack keeps its data, users and keys.
# QUILLET_LOCALBASE_PORT: the server's port (default: any free one).
# QUILLET_LOCALBASE_UPLOAD_LIMIT: the largest object an upload may carry, in bytes (default 50 MB,
# as on the free plan).
# QUILLET_LOCALBASE: the server program; QUILLET_SETUP_SQL: see localbase-db.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=${1:?start or stop}
dir=${2:?data folder}
start_server() {
  local lifetime=$1 port=$2 listen=${3:-${QUILLET_LOCALBASE_PORT:-0}}
  server=${QUILLET_LOCALBASE:-quillet_localbase}
  rm -f "$dir/server.json"
  "$server" --db "host=$dir/socket port=$port user=postgres dbname=postgres" \
    --jwt-secret-file "$dir/jwt_secret" --access-token-lifetime "$lifetime" \
    --storage-dir "$dir/storage" --port "$listen" \
    --upload-limit "${QUILLET_LOCALBASE_UPLOAD_LIMIT:-52428800}" \
    >"$dir/server.json" 2>>"$dir/server.log" &
  echo $! >"$dir/server.pid"
  echo "$lifetime" >"$dir/lifetime"
  for _ in $(seq 1 100); do [ -s "$dir/server.json" ] && break; sleep 0.05; done
  [ -s "$dir/server.json" ] || { cat "$dir/server.log" >&2; exit 1; }
  sed -n 's/.*"url":"http:[/][/][^:]*:\([0-9]*\).*/\1/p' "$dir/server.json" >"$dir/server_port"
  cat "$dir/server.json"
}

stop_server() {
  if [ -f "$dir/server.pid" ]; then
    pid=$(cat "$dir/server.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    rm -f "$dir/server.pid"
  fi
}

case "$cmd" in
start)
  lifetime=${3:-3600}
  # A stack whose server does not come up leaves no database running either.
  trap 'stop_server; "$here/localbase-db.sh" stop "$dir" >/dev/null 2>&1 || true' EXIT
  port=$("$here/localbase-db.sh" start "$dir" | sed 's/^port=//')
  if [ ! -f "$dir/jwt_secret" ]; then
    (umask 077; head -c 48 /dev/urandom | base64 | tr -d '\n/+=' >"$dir/jwt_secret")
  fi
  start_server "$lifetime" "$port"
  trap - EXIT
  ;;
stop)
  stop_server
  "$here/localbase-db.sh" stop "$dir" || true
  ;;
stop-server)
  # The server alone, as an outage of the service while its database keeps running.
  stop_server
  ;;
start-server)
  start_server "${3:-$(cat "$dir/lifetime")}" "$(cat "$dir/port")" \
    "${QUILLET_LOCALBASE_PORT:-$(cat "$dir/server_port")}"
  ;;
*)
  echo "unknown command: $cmd" >&2
  exit 2
  ;;
esac
