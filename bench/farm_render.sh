#!/usr/bin/env bash
# Farm render against one corvane, whole-process times with /usr/bin/time:
# the example scene's 48 frames at 2048 pixels wide, once through a private
# local Slurm cluster (scripts/slurm-local.sh) as a job array with one CPU per
# task, and once by one corvane using every core. Run as root, by hand:
#
#   bash bench/farm_render.sh [build_folder] [chunk_size]
#
# The chunk size defaults to the frames divided by the CPUs (rounded up), so
# every CPU gets one task. Prints both times, their ratio and the CPU count.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
cpus=$(nproc)
frames=48
chunk=${2:-$(((frames + cpus - 1) / cpus))}

work=$(mktemp -d "${TMPDIR:-/tmp}/celvan-farm-bench.XXXXXX")
cleanup() {
  bash "$here/scripts/slurm-local.sh" stop "$work/slurm" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bash "$here/scripts/slurm-local.sh" start "$work/slurm"
export SLURM_CONF=$work/slurm/slurm.conf
export CELVAN_HOME=$work/home
export CELVAN_PLUGIN_PATH=$build/lib/celvan/plugins-farm
mkdir -p "$CELVAN_HOME"
"$build/bin/make_example_scene" "$work/example" >/dev/null
scene=$work/example/ball.scene

# Submits through the plug-in and waits until the check job, which starts
# after every task, has ended (not for Slurm's clean-up after it).
cat >"$work/farm.sh" <<'EOF'
set -eu
"$1" "$2" 1 "$3" >/dev/null
check=$(sed -n 's/.*check job \([0-9]*\)$/\1/p' "$2.frames.log" | tail -n 1)
while :; do
  state=$(scontrol show job -o "$check" | sed -n 's/.* JobState=\([A-Z_]*\) .*/\1/p')
  case $state in
    "" | PENDING | CONFIGURING | RUNNING | SUSPENDED | REQUEUED) sleep 0.05 ;;
    *) break ;;
  esac
done
EOF

cat >"$CELVAN_HOME/Celvan.settings" <<EOF
SlurmCorvaneOptions=-width 2048 -silent
SlurmCpusPerTask=1
SlurmChunkSize=$chunk
EOF

/usr/bin/time -f %e -o "$work/local.time" \
  "$build/bin/corvane" image -silent -width 2048 -o "$work/local" "$scene"
/usr/bin/time -f %e -o "$work/farm.time" \
  sh "$work/farm.sh" "$build/bin/farm_submit_scene" "$scene" "$frames"

local_s=$(tail -n 1 "$work/local.time")
farm_s=$(tail -n 1 "$work/farm.time")
rendered=$(grep -c . <(ls "$scene.frames"))
grep -q "$frames of $frames frames rendered" "$scene.frames.log" ||
  { echo "the farm render did not finish:"; tail -n 20 "$scene.frames.log"; exit 1; }
echo "CPUs: $cpus, chunk: $chunk frames, $rendered frames at 2048 wide"
echo "one corvane (every core):      $local_s s"
echo "farm (one CPU per task):       $farm_s s"
awk -v f="$farm_s" -v l="$local_s" 'BEGIN { printf "farm / one corvane:            %.2f\n", f / l }'
