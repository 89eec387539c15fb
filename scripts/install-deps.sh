#!/usr/bin/env bash
# Installs every Debian package the engine's build, tests and benchmarks need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # toolchain
  g++ clang lld cmake ninja-build pkg-config ccache mold
  # libraries the engine calls
  libsqlite3-dev libicu-dev libglu1-mesa-dev libexpat1-dev
  libboost-dev libboost-filesystem-dev libboost-system-dev
  libharfbuzz-dev libcairo2-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg-dev zlib1g-dev libgif-dev
  # headless OpenGL ES 2 and EGL (Mesa)
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # JNI headers and the JVM that runs the Java tests
  default-jdk-headless
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # peers: independent oracles in the tests and yardsticks in bench/peers/,
  # never linked into the deliverables
  libgeos-dev libproj-dev proj-bin proj-data libgeographiclib-dev geographiclib-tools
  rapidjson-dev libsimdjson-dev
  # shortest paths: Boost Graph (header-only) and networkx, the route search's oracle
  libboost-graph-dev python3-networkx
  # GeoPackages written and read back by an independent implementation
  libgdal-dev gdal-bin
  # a feature drawer reading the same SQLite file: the feature layer's yardstick
  libmapnik-dev
  # libFuzzer runtime for the fuzz targets of tests/fuzz/
  libclang-rt-14-dev
  # fonts the text tests name explicitly
  fonts-dejavu-core fonts-noto-core
)

# A machine that has them all (set up before) needs neither the package
# lists' update, which is most of this script's time, nor apt.
if installed=$(dpkg-query -W -f='${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null) &&
   [ "$(grep -c '^ii' <<<"$installed")" -eq "${#packages[@]}" ]; then
  echo "install-deps.sh: all ${#packages[@]} packages are already installed; nothing to do"
  exit 0
fi

sudo_=""
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
echo "install-deps.sh: installing ${#packages[@]} Debian packages with apt-get (sudo when not root)"
$sudo_ apt-get update
DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y --no-install-recommends "${packages[@]}"
