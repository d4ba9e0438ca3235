#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Called by run.sh, test.sh (--e2e: the end-to-end tools; --cluster: Slurm), fuzz.sh (--fuzz:
# clang and libFuzzer) and scripts/check-style.sh (--style: clang-format and clang-tidy); does
# nothing slow when everything is present.
set -euo pipefail
want=(cmake g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev
      qt6-svg-dev librsvg2-bin desktop-file-utils appstream qt6-charts-dev libqt6opengl6-dev
      parallel lintian dpkg-dev libflint-dev)
# qt6-svg-dev: the window icon drawn from the SVG, the pictures saved as SVG; librsvg2-bin: the
# PNG icons drawn at build time; desktop-file-utils and appstream: the tests validating the
# desktop entry and metainfo; qt6-charts-dev: the chart windows (libqt6opengl6-dev: its CMake
# package asks for Qt's OpenGL module, which Debian's qt6-charts-dev does not bring); parallel:
# GNU parallel, through which the test of vorlo-cli's --chunk runs its slices; lintian: Debian's
# own checker of packages, which the test of the .deb runs on what cpack makes; dpkg-dev:
# dpkg-shlibdeps, through which cpack finds the package's dependencies; libflint-dev:
# FLINT's primality proof (fmpz_is_prime) for the values beyond what the program's own strong
# tests to the first 13 primes decide (3,317,044,064,679,887,385,961,981 on).
for option in "$@"; do
    case "$option" in
        --e2e) want+=(xvfb xdotool xclip imagemagick) ;;
        --fuzz) want+=(clang libclang-rt-14-dev) ;;  # libFuzzer and the sanitizers' run time
        --style) want+=(clang-format clang-tidy) ;;  # scripts/check-style.sh
        # The test of scripts/slurm-count.sh starts a one-node Slurm cluster of its own:
        # slurmctld, slurmd and the client commands (slurm-wlm), authenticated by munge. The
        # test runs them on its own configuration and key; nothing here configures or starts
        # them system-wide.
        --cluster) want+=(slurm-wlm munge) ;;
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
