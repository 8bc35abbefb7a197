#!/usr/bin/env bash
# Installs what is missing, builds the ranking server and starts it on 127.0.0.1:7480 with
# the embedded store (admin listener on 127.0.0.1:7481). Its data (the SQLite file and the
# secret the device ids are hashed with) lives in ${ROLLRUN_RANKS_DATA:-~/.local/share/rollrun/ranks}.
# Extra arguments go to the server (see rollrun-ranks --help); Ctrl-C or SIGTERM stops it cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target rollrun-ranks -j "$(nproc 2>/dev/null || echo 2)"
data="${ROLLRUN_RANKS_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/rollrun/ranks}"
mkdir -p "$data"
exec ./build/release/server/rollrun-ranks --listen 127.0.0.1:7480 --admin 127.0.0.1:7481 \
  --data-dir "$data" --names assets/Config/RankingNameConfig.csv "$@"
