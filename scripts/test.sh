#!/usr/bin/env bash
# Builds and runs every test: a normal build, then an AddressSanitizer/UBSan
# build. Starts a throw-away PostgreSQL server on loopback for the database
# tests and stops it afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/deps.sh

JOBS=$(nproc)
PGDIR=$(mktemp -d /tmp/kelvora-pg.XXXXXX)
cleanup() {
  if [ -f "$PGDIR/data/postmaster.pid" ]; then
    runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PGDIR"
}
trap cleanup EXIT

PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
chown postgres "$PGDIR"
runuser -u postgres -- "$PGBIN/initdb" -D "$PGDIR/data" -A trust -U kelvora -E UTF8 >/dev/null
export KELVORA_PG_PORT=${KELVORA_PG_PORT:-54329}
runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $KELVORA_PG_PORT -k $PGDIR" start >/dev/null
export KELVORA_PG_HOST=127.0.0.1 KELVORA_PG_USER=kelvora KELVORA_PG_DB=postgres

export QT_QPA_PLATFORM=offscreen
status=0
for preset in dev asan; do
  dir=build; [ "$preset" = asan ] && dir=build-asan
  echo "== $preset build =="
  cmake --preset "$preset" >/dev/null
  cmake --build "$dir" -j"$JOBS"
  (cd "$dir" && ctest --output-on-failure -j"$JOBS") || status=1
done
exit $status
