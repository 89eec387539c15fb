# Sourced by the build scripts: shared build settings.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
# Lets ccache hit across clones in other folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
