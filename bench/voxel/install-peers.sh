#!/bin/sh
# The libraries the peer comparison runs against; CI does not need them.
set -e
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get install -y --no-install-recommends python3-numpy python3-skimage python3-contourpy python3-opencv
