#!/usr/bin/env bash
# Installs the Debian packages a step needs, when they are missing, with
# apt-get (as root, or through sudo). Every script that needs packages calls
# this one with the packages of its step:
#
#   scripts/install-deps.sh            the native build's set: the library,
#                                      its tests, tools and benchmarks
#   scripts/install-deps.sh [--no-install-recommends] PACKAGE ...
#                                      those packages only (with the option,
#                                      without the packages they recommend)
#
# A package of another architecture (wine32:i386) has that architecture
# added to dpkg first. Installed packages are left as they are: when nothing
# is missing, nothing runs, not even apt-get update. Prints the packages it
# installs; apt-get's own output is kept quiet.
set -euo pipefail

usage() {
  echo "usage: $0 [--no-install-recommends] [PACKAGE ...]" >&2
  exit 2
}

apt_options=()
while [ $# -gt 0 ]; do
  case "$1" in
    --no-install-recommends) apt_options+=("$1"); shift ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done

if [ $# -gt 0 ]; then
  packages=("$@")
else
  packages=(cmake ninja-build g++ pkg-config googletest libgtest-dev libbenchmark-dev
            nlohmann-json3-dev libcli11-dev libical-dev libfreetype-dev libpng-dev libx11-dev fonts-wine xvfb
            xdotool x11-utils openbox abigail-tools iproute2 calcurse tzdata
            libmosquitto-dev libsodium-dev mosquitto mosquitto-clients faketime openssl)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Foreign architectures the missing packages name (wine32:i386 needs i386).
native_arch=$(dpkg --print-architecture)
for p in "${missing[@]}"; do
  case "$p" in
    *:*) arch=${p##*:} ;;
    *) continue ;;
  esac
  case "$arch" in
    all | any | native | "$native_arch") continue ;;
  esac
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding the architecture $arch"
    "${sudo_cmd[@]}" dpkg --add-architecture "$arch"
  fi
done

# Two steps may install at once (a test run beside a Windows build): the
# second waits for the first's lock instead of failing.
lock_wait=(-o DPkg::Lock::Timeout=900)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -qq "${apt_options[@]}" \
  "${missing[@]}" >/dev/null
