#!/usr/bin/env bash
# The demo scripts in assets/Scripts still play through: every click finds its button and
# every step succeeds. They run headless here with their screenshot lines left out, each from
# a fresh save, with the seed their headers name.
#   demo_scripts_test.sh PROGRAM SCRIPTS_DIR
set -euo pipefail
program=$1
scripts=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for script in "$scripts"/*.txt; do
  name=$(basename "$script" .txt)
  grep -v '^screenshot ' "$script" > "$work/$name.txt"
  mkdir -p "$work/$name-data"
  if (cd "$work" && "$program" --headless --quiet --seed 1 --data-dir "$work/$name-data" --ranking-url "" \
        --script "$work/$name.txt" > "$work/$name.log" 2>&1); then
    echo "ok   $name"
  else
    echo "FAIL $name:"; cat "$work/$name.log"; failed=1
  fi
done
exit $failed
