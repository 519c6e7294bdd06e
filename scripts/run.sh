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

# Ports below 1024 need root: 211 (the system's own port) as root, else QZ_PORT or 2110.
if [[ $(id -u) -eq 0 ]]; then
  port=211
  echo "Server port: 211 (running as root)"
else
  port=${QZ_PORT:-2110}
  echo "Server port: $port (QZ_PORT, default 2110; port 211 needs root)"
fi
server_args=(--data "$data_dir" --port "$port")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  server_args+=(--headless)
fi

server_pid=
stop_server() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then
    echo "Stopping the server"
    kill -TERM "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=
}
trap stop_server EXIT
trap 'exit 130' INT TERM

if [[ -x "$server" ]]; then
  echo "Starting $server ${server_args[*]}"
  "$server" "${server_args[@]}" &
  server_pid=$!
  sleep 1
  if ! kill -0 "$server_pid" 2>/dev/null; then
    server_pid=
    echo "The server did not start (see its message above)." >&2
    exit 1
  fi
else
  echo "The server (qzserver) is not built yet; the client will find no server."
fi

if [[ ! -x "$client" ]]; then
  echo "The client (qzclient) is not built yet; Ctrl+C stops the server."
  wait "$server_pid" || true
  server_pid=
  exit 0
fi

echo "Starting $client"
"$client"
