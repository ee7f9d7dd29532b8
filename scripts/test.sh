#!/usr/bin/env bash
# Builds and runs every test: a normal build, then an AddressSanitizer/UBSan
# build, then a bounded fuzzing run of the profile library. Starts a
# throw-away PostgreSQL server on loopback for the database tests and stops it
# afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/deps.sh

JOBS=$(nproc)
PGDIR=$(mktemp -d /tmp/kelvora-pg.XXXXXX)
FUZZDIR=""
cleanup() {
  if [ -n "$FUZZDIR" ]; then rm -rf "$FUZZDIR"; fi
  if [ -f "$PGDIR/data/postmaster.pid" ]; then
    runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGDIR/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$PGDIR" "${FUZZDIR:-}"
}
trap cleanup EXIT

PGBIN=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
chown postgres "$PGDIR"
runuser -u postgres -- "$PGBIN/initdb" -D "$PGDIR/data" -A trust -U kelvora -E UTF8 >/dev/null
export KELVORA_PG_PORT=${KELVORA_PG_PORT:-54329}
runuser -u postgres -- "$PGBIN/pg_ctl" -D "$PGDIR/data" -l "$PGDIR/log" -w \
  -o "-c listen_addresses=127.0.0.1 -p $KELVORA_PG_PORT -k $PGDIR" start >/dev/null
export KELVORA_PG_HOST=127.0.0.1 KELVORA_PG_USER=kelvora KELVORA_PG_DB=postgres

status=0

# Formatting: the C++ files a change touches (since KELVORA_FORMAT_BASE when
# set, otherwise every tracked one) must be as clang-format writes them.
echo "== format =="
if [ -n "${KELVORA_FORMAT_BASE:-}" ]; then
  mapfile -t sources < <(git diff --name-only --diff-filter=d "$KELVORA_FORMAT_BASE" -- '*.cpp' '*.h')
else
  mapfile -t sources < <(git ls-files -- '*.cpp' '*.h')
fi
if [ ${#sources[@]} -gt 0 ] && ! clang-format --dry-run -Werror "${sources[@]}"; then
  echo "clang-format: the files above are not formatted (clang-format -i FILE)"
  status=1
fi

# Texts: every Chinese text the operator sees is marked for translation, and
# every marked text has its English translation.
echo "== texts =="
if ! python3 tools/texts.py check; then
  echo "texts: mark the texts above (kvTr, KV_T) or translate them (python3 tools/texts.py update)"
  status=1
fi

# A bounded fuzzing run of the profile library from its seed corpus; the
# corpus grows in a throw-away copy.
echo "== fuzz =="
FUZZ_SECONDS=${KELVORA_FUZZ_SECONDS:-60}
FUZZDIR=$(mktemp -d /tmp/kelvora-fuzz.XXXXXX)
mkdir -p "$FUZZDIR/corpus" "$FUZZDIR/tmp"
cp cardex/tests/fuzz-corpus/* "$FUZZDIR/corpus/"
if CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
     -DKELVORA_FUZZ=ON -DKELVORA_TESTS=OFF -DKELVORA_BENCH=OFF >/dev/null &&
   cmake --build build-fuzz -j"$JOBS" --target cardex_fuzz; then
  if (cd "$FUZZDIR" && TMPDIR="$FUZZDIR/tmp" "$ROOT/build-fuzz/bin/cardex_fuzz" \
        -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 \
        -artifact_prefix="$ROOT/build-fuzz/" corpus) > build-fuzz/fuzz.log 2>&1; then
    grep -E '^Done [0-9]+ runs' build-fuzz/fuzz.log || true
  else
    tail -n 40 build-fuzz/fuzz.log
    status=1
  fi
else
  status=1
fi

export QT_QPA_PLATFORM=offscreen
for preset in dev asan; do
  dir=build; [ "$preset" = asan ] && dir=build-asan
  echo "== $preset build =="
  cmake --preset "$preset" >/dev/null
  cmake --build "$dir" -j"$JOBS"
  (cd "$dir" && ctest --output-on-failure -j"$JOBS") || status=1
done

exit $status
