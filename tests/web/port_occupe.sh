#!/bin/sh
# tools/web.sh on a port that is taken, or that is no port: one line that says so and how to
# choose another, a non-zero exit, and nothing built (the check comes first).
# Usage: port_occupe.sh RACINE
set -u
racine=$1
command -v python3 >/dev/null 2>&1 || { echo "skipped: no python3 on PATH"; exit 77; }
sortie=$(mktemp -d)
trap 'kill "$occupant" 2>/dev/null; rm -rf "$sortie"' EXIT
# A listener on a free port of the loopback, which tools/web.sh then finds taken.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(60)' >"$sortie/port" &
occupant=$!
i=0
while [ ! -s "$sortie/port" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
port=$(cat "$sortie/port")
echec=0
verifie() {  # verifie ARGUMENTS MOTIF: one line on standard error matching MOTIF, exit non-zero
  "$racine/tools/web.sh" $1 >"$sortie/out" 2>"$sortie/err"
  code=$?
  if [ $code -eq 0 ] || [ -s "$sortie/out" ] || [ "$(wc -l <"$sortie/err")" -ne 1 ] || ! grep -qE "$2" "$sortie/err"; then
    echo "FAIL tools/web.sh $1 (exit $code):"; cat "$sortie/out" "$sortie/err"; echec=1
  else
    echo "ok   tools/web.sh $1: $(cat "$sortie/err")"
  fi
}
verifie "serve $port" "port $port cannot be opened \(.*\): choose another with tools/web.sh serve PORT"
verifie "serve 70000" "'70000' is no port"
verifie "serve abc" "'abc' is no port"
exit $echec
