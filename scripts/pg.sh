#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests.
#
#   scripts/pg.sh start   initdb + pg_ctl start on a free port of 127.0.0.1 (unix sockets in the cluster's
#                         own folder), creates the database "ztrq" and the daemon's roles ztrq_app and
#                         ztrq_reader (scripts/pg-roles.sql), prints the export line
#   scripts/pg.sh env     prints the export line of a running cluster:
#                           export ZTRQ_PG_CONNINFO='host=127.0.0.1 port=... user=postgres dbname=ztrq'
#                         so that `eval "$(scripts/pg.sh env)"` sets it for the tests
#   scripts/pg.sh stop    stops the cluster and removes its folder
#   scripts/pg.sh status  exit 0 when the cluster answers
#
# The cluster lives in $ZTRQ_PG_DIR (default /tmp/ztrq-pg-<user>): data/, the socket folder, the log and
# the file "conninfo" holding the connection string. Several callers can keep separate clusters by
# giving different folders. As root the server runs as the "postgres" user (initdb refuses root).
set -euo pipefail

PG_BIN="${PG_BIN:-/usr/lib/postgresql/15/bin}"
DIR="${ZTRQ_PG_DIR:-/tmp/ztrq-pg-$(id -un)}"
DB_NAME="ztrq"
DB_USER="postgres"

as_owner() {
  if [ "$(id -u)" = 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

is_running() {
  [ -f "$DIR/data/postmaster.pid" ] && as_owner "$PG_BIN/pg_ctl" -D "$DIR/data" status >/dev/null 2>&1
}

print_env() {
  echo "export ZTRQ_PG_CONNINFO='$(cat "$DIR/conninfo")'"
}

# The daemon's roles and what they may call (scripts/pg-roles.sql), applied anew on every start: a
# cluster made before the script changed gets what it says now.
apply_roles() {
  # Read here and handed over on standard input: the server's user may not see the checkout's folder.
  as_owner "$PG_BIN/psql" -h 127.0.0.1 -p "$1" -U "$DB_USER" -d "$DB_NAME" -qAt -f - \
    <"$(cd "$(dirname "$0")" && pwd)/pg-roles.sql" >/dev/null
}

start() {
  if is_running; then
    apply_roles "$(sed -n 's/.*port=\([0-9]*\).*/\1/p' "$DIR/conninfo")"
    print_env
    return 0
  fi
  rm -rf "$DIR"
  mkdir -p "$DIR"
  chmod 700 "$DIR"
  if [ "$(id -u)" = 0 ]; then
    chown postgres:postgres "$DIR"
  fi
  as_owner "$PG_BIN/initdb" -D "$DIR/data" -U "$DB_USER" -A trust -E UTF8 --locale=C.UTF-8 \
    >"$DIR/initdb.log" 2>&1 || { cat "$DIR/initdb.log" >&2; exit 1; }

  # A free port: probe from a pseudo-random start; a port taken between the probe and the start makes
  # pg_ctl fail, and the next candidate is tried.
  local base=$((20000 + (RANDOM * 7 + $$) % 30000)) port started=0
  for i in $(seq 0 40); do
    port=$((base + i))
    port_in_use "$port" && continue
    if as_owner "$PG_BIN/pg_ctl" -D "$DIR/data" -l "$DIR/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $DIR -c fsync=off -c max_connections=200" \
        start >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ "$started" != 1 ]; then
    echo "pg.sh: the PostgreSQL server did not start; see $DIR/server.log" >&2
    tail -n 20 "$DIR/server.log" >&2 || true
    exit 1
  fi
  as_owner "$PG_BIN/psql" -h 127.0.0.1 -p "$port" -U "$DB_USER" -d postgres -qAt \
    -c "CREATE DATABASE $DB_NAME ENCODING 'UTF8' TEMPLATE template0" >/dev/null
  apply_roles "$port"
  echo "host=127.0.0.1 port=$port user=$DB_USER dbname=$DB_NAME" >"$DIR/conninfo"
  print_env
}

stop() {
  if [ -d "$DIR/data" ]; then
    as_owner "$PG_BIN/pg_ctl" -D "$DIR/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$DIR"
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  env)
    if ! is_running; then
      echo "pg.sh: no cluster is running in $DIR (run: scripts/pg.sh start)" >&2
      exit 1
    fi
    print_env
    ;;
  status) is_running ;;
  *)
    echo "usage: $0 start|stop|env|status" >&2
    exit 2
    ;;
esac
