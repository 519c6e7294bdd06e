#!/usr/bin/env bash
# Runs every benchmark program (BUILD_DIR/bin/bench_*) and prints its output.
# usage: run-bench.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
shopt -s nullglob
benches=("$1"/bin/bench_*)
if [[ ${#benches[@]} -eq 0 ]]; then
  echo "run-bench: no benchmark programs in $1/bin (is Google Benchmark installed?)"
  exit 0
fi

status=0
for b in "${benches[@]}"; do
  [[ -x "$b" && -f "$b" ]] || continue
  echo "=== $(basename "$b")"
  "$b" || { echo "run-bench: $(basename "$b") failed" >&2; status=1; }
  echo
done
exit $status
