#!/usr/bin/env bash
# Makes a self-signed certificate and its key for a test install of the appserver daemon:
#
#   scripts/make-cert.sh FOLDER [NAME_OR_ADDRESS]...
#
# writes FOLDER/server.crt and FOLDER/server.key (readable by their owner only), valid for ten years,
# for the names and addresses given (default: this machine's name, localhost, 127.0.0.1 and ::1).
# Start the daemon with --tls-cert FOLDER/server.crt --tls-key FOLDER/server.key, and give the clients
# the certificate to trust: ZTRQ_TLS_CA_FILE=FOLDER/server.crt. A real install takes a certificate from
# its own authority instead.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 FOLDER [NAME_OR_ADDRESS]..." >&2
  exit 2
fi
folder="$1"
shift
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  names=("$(hostname)" localhost 127.0.0.1 ::1)
fi
alt=""
for n in "${names[@]}"; do
  if [[ "$n" =~ ^[0-9.]+$ || "$n" == *:* ]]; then
    alt+="${alt:+,}IP:$n"
  else
    alt+="${alt:+,}DNS:$n"
  fi
done
mkdir -p "$folder"
umask 077
openssl req -x509 -newkey rsa:2048 -sha256 -days 3650 -nodes \
  -keyout "$folder/server.key" -out "$folder/server.crt" \
  -subj "/CN=${names[0]}" -addext "subjectAltName=$alt" >/dev/null 2>&1
chmod 644 "$folder/server.crt"
echo "$folder/server.crt"
echo "$folder/server.key"
