#!/usr/bin/env bash
# The database of the local stack: a private PostgreSQL (the newest installed server with
# wal2json, for realtime), run as the unprivileged postgres user in a folder of its own. It
# listens on no network address, only on a socket in that folder that no other local user may
# open (its superuser needs no password). SQL reaches psql on its standard input, so the checkout
# may lie where the postgres user cannot read (a home folder of mode 700).
#
#   localbase-db.sh start DIR    creates DIR (first time: initdb, bootstrap, the app's setup SQL)
#                                or starts it again with its data; prints "port=N"
#   localbase-db.sh stop DIR
#   localbase-db.sh psql DIR ... runs psql as the superuser on it
#
# QUILLET_SETUP_SQL: the program printing the app's setup SQL (default: next to this build).
# QUILLET_SETUP_SQL_FILE: a file of setup SQL applied instead (tests of other setups).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# QUILLET_PG_BIN: the server's bin folder (default: the newest /usr/lib/postgresql/N with
# wal2json).
pg_bin() {
  local lib
  for lib in $(ls -d /usr/lib/postgresql/*/ 2>/dev/null | sort -V -r); do
    if [ -x "$lib/bin/pg_ctl" ] && [ -e "$lib/lib/wal2json.so" ]; then
      echo "${lib%/}/bin"
      return
    fi
  done
  echo "localbase-db: no PostgreSQL server with wal2json under /usr/lib/postgresql" >&2
  return 1
}
bin=${QUILLET_PG_BIN:-$(pg_bin)}
cmd=${1:?start, stop or psql}
dir=${2:?data folder}
[ "$cmd" = start ] && mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# From /, since the postgres user may not enter the folder this runs in.
as_pg() { if [ "$(id -u)" = 0 ]; then (cd / && exec runuser -u postgres -- "$@"); else "$@"; fi; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

psql_on() {
  local port
  port=$(cat "$dir/port")
  PGOPTIONS="-c client_min_messages=warning" as_pg "$bin/psql" -X -q -h "$dir/socket" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 "$@"
}

case "$cmd" in
start)
  first=0
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    first=1
    mkdir -p "$dir/data" "$dir/socket"
    [ "$(id -u)" = 0 ] && chown -R postgres:postgres "$dir"
    chmod 700 "$dir/data"
    as_pg "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    free_port >"$dir/port"
  fi
  port=$(cat "$dir/port")
  # Servers since 17.11 take as decoding plugins only those listed (the built-in ones by default).
  plugins=
  if "$bin/postgres" --describe-config 2>/dev/null |
    awk '$1 == "output_plugin_libraries" {found = 1} END {exit !found}'; then
    plugins="-c output_plugin_libraries=pgoutput,test_decoding,wal2json"
  fi
  as_pg "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w start -o \
    "-p $port -k $dir/socket -c listen_addresses= -c unix_socket_permissions=0700 \
     -c wal_level=logical $plugins \
     -c max_replication_slots=8 -c max_wal_senders=8 -c fsync=off -c timezone=UTC" >/dev/null
  if [ "$first" = 1 ]; then
    # A server left half set up would hold its folder and socket: it is stopped when this fails.
    trap 'as_pg "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true' EXIT
    psql_on <"$here/bootstrap.sql"
    if [ -n "${QUILLET_SETUP_SQL_FILE:-}" ]; then
      psql_on <"$QUILLET_SETUP_SQL_FILE"
    else
      setup=${QUILLET_SETUP_SQL:-quillet_setup_sql}
      "$setup" | psql_on
    fi
    trap - EXIT
  fi
  echo "port=$port"
  ;;
stop)
  as_pg "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  ;;
psql)
  shift 2
  psql_on "$@"
  ;;
*)
  echo "unknown command: $cmd" >&2
  exit 2
  ;;
esac
