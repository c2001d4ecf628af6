#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the demo need; only those missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    juce-modules-source fst-dev
    libasound2-dev libcurl4-openssl-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libgl-dev libpng-dev libjpeg-dev zlib1g-dev
    libflac-dev libvorbis-dev
    fonts-lato
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    # The benchmark's side-by-side run: Calf's Transient Designer, loaded through lilv.
    liblilv-dev calf-plugins
    clang libclang-rt-14-dev
    xvfb xauth openbox xdotool x11-utils imagemagick
    openssl python3
    # The Windows cross build (libpng, libjpeg and libcurl come from Debian source packages) and Wine.
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 dpkg-dev xz-utils debian-archive-keyring
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: every package is installed"
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
