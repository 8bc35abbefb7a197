#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game.
# Extra arguments go to the game (for example --headless --frames 600 --dump out.json).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target rollrun -j "$(nproc 2>/dev/null || echo 2)"
exec ./build/release/rollrun "$@"
