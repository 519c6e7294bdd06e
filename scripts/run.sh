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

# The client finds the server through SysConfig.ini in its folder: [login] hostname is written when
# missing (the user confirms it in the first dialog), [login] port is this server's port.
client_home=$(dirname "$client")
sysconfig="$client_home/SysConfig.ini"
[[ -e "$sysconfig" ]] || : > "$sysconfig"
awk -v port="$port" '
  function emit_missing() {
    if (!host_seen) printf "hostname=127.0.0.1\r\n"
    if (!port_seen) printf "port=%s\r\n", port
    host_seen = port_seen = 1
  }
  {
    line = $0; sub(/\r$/, "", line)
    if (line ~ /^\[.*\]$/) {
      if (in_login) emit_missing()
      in_login = (tolower(line) == "[login]" && !login_seen)
      if (in_login) login_seen = 1
    } else if (in_login) {
      key = line; sub(/=.*/, "", key); gsub(/^[ \t]+|[ \t]+$/, "", key); key = tolower(key)
      if (key == "hostname") host_seen = 1
      if (key == "port" && !port_seen) { printf "port=%s\r\n", port; port_seen = 1; next }
    }
    printf "%s\r\n", line
  }
  END {
    if (in_login) emit_missing()
    if (!login_seen) { printf "[login]\r\n"; emit_missing() }
  }' "$sysconfig" > "$sysconfig.tmp"
mv "$sysconfig.tmp" "$sysconfig"
echo "Client settings: $sysconfig ([login] port=$port)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display: the client (qzclient) needs one. The server keeps running; Ctrl+C stops it."
  [[ -n "$server_pid" ]] && { wait "$server_pid" || true; }
  server_pid=
  exit 0
fi

echo "Starting $client"
"$client"
