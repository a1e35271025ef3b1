#!/usr/bin/env bash
# Installs everything the builds and the tests need on a fresh Debian machine (run as root, or with
# sudo available). Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ python3 libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format clang-tidy clang-tools
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    wine wine32 wine64 xvfb xdotool xclip x11-utils imagemagick fontconfig locales
    fonts-ipafont-gothic
)
# wine32 runs the 32-bit prefix; wine64 beside it makes the 64-bit prefix, where Cascato runs under
# WOW64 as it does on 64-bit Windows (the conformance and end-to-end suites run in both).

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
    missing+=(wine32)
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

# Wine hands the program code page 932 only under a Japanese locale; the end-to-end suite also
# shows what a PC set to English for non-Unicode programs shows (code page 1252).
for wanted in ja_JP en_US; do
    if ! locale -a 2>/dev/null | grep -qi "^$wanted.utf8$"; then
        as_root sed -i "s/^# *$wanted.UTF-8 UTF-8/$wanted.UTF-8 UTF-8/" /etc/locale.gen
        grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen || echo "$wanted.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
        as_root locale-gen >/dev/null
    fi
done
