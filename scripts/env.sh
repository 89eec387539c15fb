# Sourced by the build scripts: shared build settings.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# PELLTIDE_JOBS caps the parallel jobs on a machine shared by several builds.
jobs="${PELLTIDE_JOBS:-$(nproc)}"
# Lets ccache hit across clones in other folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
