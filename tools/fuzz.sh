#!/usr/bin/env bash
# Builds the fuzz targets under the address and undefined-behaviour sanitizers in a build
# folder of their own (only the engine's libraries) and runs each for a bounded number of
# inputs from a fixed seed: the inputs that once crashed or hung the program, the checked-in
# seeds, then mutations of them. Any sanitizer report or crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${TABRIX_FUZZ_BUILD_DIR:-build-fuzz}
runs=${TABRIX_FUZZ_RUNS:-200}
# Line tables are all a sanitizer report needs of the debug information, at a fifth less compile time.
compilers=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
if command -v clang++ >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
             -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTABRIX_FUZZ=ON -DTABRIX_TESTS=OFF \
  "-DTABRIX_FOLDERS=platform;app;db;crypto;records;pdf;barcode;templates" "${compilers[@]}" >/dev/null
cmake --build "$build" --target template_fuzz import_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC

# The inputs of the reports that made this check: a template 500,000 elements deep (closed and
# not), and sibling-product files that are empty, one byte, without tables, foreign, with a
# column the copy reads renamed, or whole but with a customer the new business refuses.
mkdir -p "$scratch/issue-template" "$scratch/issue-import"
python3 - "$scratch/issue-template" <<'PY'
import sys
deep = 500000
open(sys.argv[1] + "/deep-closed.xml", "w").write("<a>" * deep + "</a>" * deep)
open(sys.argv[1] + "/deep-open.xml", "w").write("<a>" * deep)
PY
make_db() {
  sqlite3 "$scratch/issue-import/$1" < tests/records/import/wexlor_business.sql
  if [[ -n ${2:-} ]]; then sqlite3 "$scratch/issue-import/$1" "$2"; fi
}
make_db good.db
make_db street.db "ALTER TABLE customer RENAME COLUMN street TO stseet;"
make_db type.db "ALTER TABLE entries RENAME COLUMN type TO tyqe;"
make_db null-name.db "UPDATE customer SET businessname = NULL WHERE rowid = 2;"
: > "$scratch/issue-import/empty.db"
printf x > "$scratch/issue-import/one-byte.db"
sqlite3 "$scratch/issue-import/no-tables.db" "PRAGMA user_version = 1;"
sqlite3 "$scratch/issue-import/foreign.db" "CREATE TABLE invoice (id, total);"
# Customers without end: a recursive view in place of the table, read no further than the file holds.
make_db endless.db "DROP TABLE customer; CREATE VIEW customer AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL
  SELECT i + 1 FROM n) SELECT 'Cust ' || i AS businessname, '' AS notes, '' AS cardtype, '' AS cardnum, '' AS cardexp,
  '' AS username, 'N' AS billbyemail, '0' AS discount, '' AS street, '' AS street2, '' AS city, '' AS state,
  '' AS zipcode, '' AS country, '' AS contactname, '' AS phone, '' AS fax, '' AS email, '' AS webpage FROM n;"

run() {  # target, number of mutated inputs, corpus folders...
  local target=$1 count=$2
  shift 2
  local program=$build/fuzz/$target log=$scratch/$target.log found=$scratch/found-$target
  local inputs=()
  for folder in "$@"; do inputs+=("$folder"/*); done
  mkdir -p "$found"
  # Each seed alone, whole, first; then the mutations. New finds go to the scratch folder,
  # never into the checked-in corpus.
  "$program" -artifact_prefix="$scratch/" "${inputs[@]}" >"$log" 2>&1 || { tail -60 "$log"; return 1; }
  if grep -q "Fuzz driver:" "$log"; then
    "$program" -runs="$count" "$@" >"$log" 2>&1 || { tail -60 "$log"; return 1; }
  else
    "$program" -runs="$count" -seed=1 -max_len=65536 -timeout=60 -rss_limit_mb=4096 -artifact_prefix="$scratch/" \
      "$found" "$@" \
      >"$log" 2>&1 || { tail -60 "$log"; return 1; }
  fi
  echo "$target: $(tail -1 "$log")"
}
# The two side by side: each runs on one core.
run template_fuzz "$runs" "$scratch/issue-template" fuzz/corpus/template &
template=$!
run import_fuzz "$((runs / 3))" "$scratch/issue-import" &
import=$!
failed=0
wait "$template" || failed=1
wait "$import" || failed=1
[[ $failed == 0 ]] || exit 1
echo "fuzz: no sanitizer report"
