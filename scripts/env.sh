# Sourced by the build scripts: shared build settings.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# PELLTIDE_JOBS caps the parallel jobs on a machine shared by several builds.
jobs="${PELLTIDE_JOBS:-$(nproc)}"
# Lets ccache hit across clones in other folders.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

# pelltide_phase NAME COMMAND...: runs COMMAND. With PELLTIDE_PHASES naming a
# file (.ci/run sets it), appends a line "NAME WALL CPU" to it: the seconds
# the command took and the CPU seconds (user + system) that it and every
# process it waited for spent, a figure that holds across core counts.
pelltide_phase() {
  local name=$1 start rc=0
  shift
  if [[ -z ${PELLTIDE_PHASES:-} ]]; then
    "$@"
    return
  fi
  start=$EPOCHREALTIME
  # The shell's own `times`, not a subshell's: its second line is what the
  # waited-for processes spent.
  times > "$PELLTIDE_PHASES.cpu"
  "$@" || rc=$?
  times >> "$PELLTIDE_PHASES.cpu"
  awk -v n="$name" -v w0="$start" -v w1="$EPOCHREALTIME" '
    function s(t) { split(t, p, /[ms]/); return p[1] * 60 + p[2] }
    NR == 2 { c0 = s($1) + s($2) } NR == 4 { c1 = s($1) + s($2) }
    END { printf "%s %.0f %.0f\n", n, w1 - w0, c1 - c0 }' "$PELLTIDE_PHASES.cpu" >> "$PELLTIDE_PHASES"
  rm -f "$PELLTIDE_PHASES.cpu"
  return "$rc"
}
