#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the recorder needs.
# Idempotent: when everything is present it does nothing and prints nothing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ pkg-config mold
  qtbase5-dev libqt5opengl5-dev
  libtinyxml-dev libminizip-dev zlib1g-dev libogg-dev libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
  libasio-dev libpulse-dev
  libass-dev
  libpng-dev
  # benchmarks (compiled with the tests): watching and driving the X display, and the tag
  # library the tag benchmark compares with (linked into that benchmark only)
  libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev libtag1-dev
  # tests: independent oracles, offscreen and software OpenGL, one fixed font
  libxml2-utils ffmpeg python3 python3-mutagen vorbis-tools flac openssl zip file
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core imagemagick xdotool strace
  pngcheck
  # tests: a window manager on the virtual display, which activates and focuses windows itself
  openbox
  # the language list names Chinese and Japanese in their own scripts, which DejaVu lacks: the
  # smallest font with their ideographs
  fonts-wqy-microhei
  # tests: a private sound server and its tools
  pulseaudio pulseaudio-utils
  # tests: a German locale (decimal comma) under which effect text must keep its points
  locales
  # tests: polygon areas for the motion engine's rotated rectangles
  python3-shapely
  # tests: the setting files' second reader
  xmlstarlet
  # tests: loopback in the private networks of the tests that use the capture channel's ports
  iproute2
  # tests: reference masks for the region drawing tools
  python3-pil
)

# One query for all packages: a start with nothing to install must stay quick.
declare -A installed=()
while read -r state name; do
  if [ "$state" = "installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi
