#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Called by run.sh, test.sh (--e2e: the end-to-end tools) and fuzz.sh (--fuzz: clang and
# libFuzzer); does nothing slow when everything is present.
set -euo pipefail
want=(cmake g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
    parallel)  # GNU parallel: the test of vorlo-cli's --chunk runs its slices through it
for option in "$@"; do
    case "$option" in
        --e2e) want+=(xvfb xdotool xclip imagemagick) ;;
        --fuzz) want+=(clang libclang-rt-14-dev) ;;  # libFuzzer and the sanitizers' run time
    esac
done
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
