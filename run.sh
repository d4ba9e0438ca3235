#!/usr/bin/env bash
# Installs what is missing, builds Vorlo and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vorlo -j"$(nproc)"
exec build/src/vorlo "$@"
