#!/usr/bin/env bash
# Writes the application server into client settings: the [Server Information] section of the file is
# replaced by one naming HOST:PORT, or removed (the server then runs in the client's own process) when
# no server is given. The file's other sections stay as they are.
#
#   scripts/set-server.sh client/TrivaneC.ini localhost:2110
#   scripts/set-server.sh client/TrivaneC.ini
set -euo pipefail
file="${1:?usage: set-server.sh SETTINGS_FILE [HOST:PORT]}"
server="${2:-}"
if [ -n "$server" ] && ! [[ "$server" =~ ^[^:[:space:]]+:[0-9]+$ ]]; then
  echo "set-server.sh: the server is HOST:PORT (for example localhost:2110), not \"$server\"" >&2
  exit 2
fi
touch "$file"
awk -v server="$server" '
  /^\[/ { skip = ($0 == "[Server Information]") }
  !skip { print }
  END { if (server != "") { print "[Server Information]"; print "ComputerName=" server } }
' "$file" >"$file.new"
mv "$file.new" "$file"
