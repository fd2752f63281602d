#!/usr/bin/env bash
# Installs the Debian packages Voidcarver needs to build, test and run.
# Safe to run again: apt skips what is already there. Waits for the package lock
# instead of failing when another apt is running.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev lld
  libsdl2-dev libepoxy-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles-dev
  libbox2d-dev libglm-dev
  libopenal-dev libvorbis-dev
  libraqm-dev libfreetype-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev
  fonts-noto-core fonts-noto-cjk
  libsqlite3-dev nlohmann-json3-dev zlib1g-dev libpng-dev
  libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-graph-dev
  xvfb xdotool xauth
  # The spelling check of the localisation tables.
  python3 hunspell hunspell-en-us hunspell-de-de hunspell-fr hunspell-es hunspell-it hunspell-pt-br hunspell-nl
  hunspell-sv hunspell-pl hunspell-tr hunspell-id hunspell-ru hunspell-el hunspell-ar hunspell-he hunspell-ko
  hunspell-th hunspell-vi
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

APT_OPTS=(-o DPkg::Lock::Timeout=600 -y -q)
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get "${APT_OPTS[@]}" update
$SUDO apt-get "${APT_OPTS[@]}" install --no-install-recommends "${missing[@]}"
