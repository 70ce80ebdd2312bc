#!/usr/bin/env bash
# Builds everything and runs every test. Usage: bash scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=${PM_BUILD_DIR:-build}
cmake -S . -B "$dir" -DPM_TESTS=ON -DPM_WERROR="${PM_WERROR:-OFF}" -DPM_SANITIZE="${PM_SANITIZE:-OFF}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
