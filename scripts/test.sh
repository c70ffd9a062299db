#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test: the unit tests under AddressSanitizer
# and UBSan, then the program with warnings as errors and all tests, end-to-end ones included,
# then the Windows build and its unit tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --workflow --preset asan
cmake --workflow --preset ci
cmake --workflow --preset windows
