#!/usr/bin/env bash
# Installs what is missing, builds and starts Vidorka. Arguments go to the program (a list ".xls").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DVIDORKA_BUILD_TESTS=OFF
exec build/src/app/vidorka "$@"
