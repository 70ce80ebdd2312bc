#!/usr/bin/env bash
# Builds the programs and runs one of them: on $DISPLAY, or in this terminal when there
# is no display. Usage: bash scripts/run.sh tarvel|zolm
set -euo pipefail
cd "$(dirname "$0")/.."
prog=${1:-tarvel}
case "$prog" in tarvel|zolm) ;; *) echo "usage: $0 tarvel|zolm" >&2; exit 2 ;; esac
bash scripts/deps.sh
cmake -S . -B build -DPM_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target "$prog"
exec ./build/"$prog"
