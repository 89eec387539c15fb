#!/usr/bin/env bash
# Renders the built-in texture font "Sys_default" from DejaVu Sans (Debian's
# fonts-dejavu-core) and rewrites map_renderer/pipeline/default_texture_font.cpp.
# The output is checked in; run this only to change the font's pixels.
#   bash scripts/render_default_texture_font.sh [font.ttf]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
font="${1:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -O2 -o "$work/render" "$root/scripts/default_texture_font/render_default_texture_font.cpp" \
    $(pkg-config --cflags --libs freetype2 libpng)
"$work/render" "$font" "$root/map_renderer/pipeline/default_texture_font.cpp"
