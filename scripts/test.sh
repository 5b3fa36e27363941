#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with warnings as errors and runs
# every test; then builds the logic alone (no window code, which proves the layers) under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs its tests there too, among them the replay
# of every fuzz target's seeds and regression inputs (ctest label "fuzz"; fuzzing itself is
# scripts/fuzz.sh, with clang).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/check-format.sh
bash scripts/build.sh -DVIDORKA_BUILD_TESTS=ON -DVIDORKA_WERROR=ON
(cd build && ctest --output-on-failure -j "$(nproc)")
# The tested build as Debian packages, checked by lintian and the validators, installed and removed.
bash scripts/package.sh --from build --install-test

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVIDORKA_BUILD_UI=OFF \
  -DVIDORKA_BUILD_BENCH=OFF -DVIDORKA_BUILD_TESTS=ON -DVIDORKA_WERROR=ON -DVIDORKA_SANITIZE=ON
# Test discovery at build time runs the test programs too.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build-sanitize -j "$(nproc)"
cd build-sanitize
ctest --output-on-failure -j "$(nproc)"
