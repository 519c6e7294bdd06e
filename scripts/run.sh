#!/usr/bin/env bash
# Starts the application server on the prepared data folder and the client beside it, as far as
# they are built; the server stops when the client ends.
# usage: run.sh BUILD_DIR DATA_DIR
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR DATA_DIR" >&2
  exit 2
fi
build_dir=$1
data_dir=$2
server="$build_dir/bin/qzserver"
client="$build_dir/bin/qzclient"

echo "Data folder: $data_dir"
for f in "$data_dir/QzSys.mdb" "$data_dir/QzData.mdb" "$data_dir"/*/QzData.mdb; do
  [[ -e "$f" ]] && echo "  $f"
done

if [[ ! -x "$server" && ! -x "$client" ]]; then
  echo "The server (qzserver) and the client (qzclient) are not built yet; only the data is prepared."
  echo "Try a statement on the demo account set:"
  echo "  $build_dir/bin/jetsql --db $data_dir/001/QzData.mdb -e \"select count(*) from HP\""
  exit 0
fi

if [[ -x "$server" && ! -x "$client" ]]; then
  echo "Starting $server (the client is not built yet; Ctrl+C stops the server)"
  exec "$server" --data "$data_dir"
fi

server_pid=
if [[ -x "$server" ]]; then
  echo "Starting $server"
  "$server" --data "$data_dir" &
  server_pid=$!
  trap '[[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null || true' EXIT
  sleep 1
else
  echo "The server (qzserver) is not built yet; the client will find no server."
fi

echo "Starting $client"
"$client"
