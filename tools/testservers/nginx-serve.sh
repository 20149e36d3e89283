#!/usr/bin/env bash
# Serves a folder over HTTP on a free loopback port with a private nginx (no root needed,
# nothing outside its own state folder is touched). A file with a pre-compressed sibling
# (NAME.gz) is answered with that sibling, gzip-encoded, whatever the client accepts.
#
#   nginx-serve.sh start ROOT   prints "PORT <port>" and "DIR <state folder>"
#   nginx-serve.sh stop DIR     stops the server started with that state folder
set -euo pipefail

nginx_bin=${NGINX:-$(command -v nginx || echo /usr/sbin/nginx)}

start() {
  local root
  root=$(realpath "$1")
  local dir
  dir=$(mktemp -d "${TMPDIR:-/tmp}/rhymes-nginx.XXXXXX")
  mkdir -p "$dir/logs" "$dir/tmp"
  for attempt in $(seq 1 20); do
    local port=$((20000 + RANDOM % 40000))
    # A refused connection means nobody listens there.
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then continue; fi
    cat >"$dir/nginx.conf" <<CONF
worker_processes 1;
daemon on;
pid $dir/nginx.pid;
error_log $dir/logs/error.log warn;
user $(id -un) $(id -gn);
events { worker_connections 256; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  default_type application/octet-stream;
  client_body_temp_path $dir/tmp/body;
  proxy_temp_path $dir/tmp/proxy;
  fastcgi_temp_path $dir/tmp/fastcgi;
  uwsgi_temp_path $dir/tmp/uwsgi;
  scgi_temp_path $dir/tmp/scgi;
  server {
    listen 127.0.0.1:$port;
    root $root;
    gzip_static always;
  }
}
CONF
    if "$nginx_bin" -p "$dir" -e "$dir/logs/error.log" -c "$dir/nginx.conf" 2>>"$dir/logs/start.log"; then
      echo "PORT $port"
      echo "DIR $dir"
      return 0
    fi
  done
  echo "nginx-serve.sh: could not start nginx (see $dir/logs)" >&2
  return 1
}

stop() {
  local dir=$1
  [ -f "$dir/nginx.conf" ] || { echo "nginx-serve.sh: no server in $dir" >&2; return 1; }
  if [ -f "$dir/nginx.pid" ]; then
    "$nginx_bin" -p "$dir" -e "$dir/logs/error.log" -c "$dir/nginx.conf" -s stop 2>/dev/null || true
    for _ in $(seq 1 100); do [ -f "$dir/nginx.pid" ] || break; sleep 0.05; done
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start "${2:?root folder}" ;;
  stop) stop "${2:?state folder}" ;;
  *) echo "usage: $0 start ROOT | stop DIR" >&2; exit 2 ;;
esac
