#!/usr/bin/env bash
# Installs the Debian packages Pasture builds and runs with. Safe to run again:
# it only calls apt-get when something is missing, and says nothing then.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libssl-dev libgmp-dev libsqlite3-dev
  libcurl4-openssl-dev libcpp-httplib-dev libre2-dev libicu-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcairo2-dev libpixman-1-dev librapidcheck-dev
  fonts-dejavu-core fonts-comfortaa fonts-wqy-microhei fonts-motoya-l-maruberi fonts-nanum fonts-thai-tlwg
  xvfb xauth sqlite3 python3
  libhiredis-dev redis-server haproxy
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
