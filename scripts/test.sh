#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DVIDORKA_BUILD_TESTS=ON -DVIDORKA_WERROR=ON
cd build
ctest --output-on-failure -j "$(nproc)"
