#!/usr/bin/env bash
# Installs what is missing, builds Vorlo (the window, vorlo-cli and every file `cmake --install`
# installs, so the README's install step works after it) and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vorlo_installable -j"$(nproc)"
exec build/src/vorlo "$@"
