#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Called by run.sh and test.sh; does nothing slow when everything is present.
set -euo pipefail
want=(cmake g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev)
if [ "${1:-}" = "--e2e" ]; then want+=(xvfb xdotool xclip imagemagick); fi
missing=()
for p in "${want[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
